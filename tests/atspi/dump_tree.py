#!/usr/bin/python3
# Prints the accessible tree of one running application as screen readers
# read it over AT-SPI: one JSON object per node (depth, role, name, states,
# child count), for the tests that start the real programs.
# Usage: dump_tree.py APPLICATION_NAME [TIMEOUT_SECONDS]
import json
import sys
import time

import pyatspi


def find_application(name, timeout):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.name == name and app.childCount > 0:
                return app
        time.sleep(0.2)
    return None


def walk(node, depth, out):
    if node is None or depth > 40:
        return
    try:
        states = node.getState().getStates()
        out.append({
            "depth": depth,
            "role": node.getRoleName(),
            "name": node.name,
            "states": sorted(pyatspi.stateToString(s) for s in states),
            "children": node.childCount,
        })
        for child in node:
            walk(child, depth + 1, out)
    except Exception as error:  # a node that went away while read
        out.append({"depth": depth, "error": str(error)})


def main():
    name = sys.argv[1]
    timeout = float(sys.argv[2]) if len(sys.argv) > 2 else 30
    app = find_application(name, timeout)
    if app is None:
        print(json.dumps({"error": "no application " + name}))
        return 1
    nodes = []
    walk(app, 0, nodes)
    for node in nodes:
        print(json.dumps(node, ensure_ascii=False))
    return 0


if __name__ == "__main__":
    sys.exit(main())
