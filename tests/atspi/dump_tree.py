#!/usr/bin/python3
# Prints the accessible tree of one running application as screen readers
# read it over AT-SPI: one JSON object per node (depth, role, name, states,
# child count), for the tests that start the real programs.
# Usage: dump_tree.py APPLICATION_NAME [TIMEOUT_SECONDS]
import json
import sys

import pyatspi
from gi.repository import GLib


def running_application(name):
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == name and app.childCount > 0:
            return app
    return None


# Waits for the application's first window: looks again on each event that
# can show it (an application joining the desktop, a window made), until the
# timeout; no polling.
def find_application(name, timeout):
    found = running_application(name)
    if found is not None:
        return found
    result = []

    def look(_event=None):
        app = running_application(name)
        if app is not None and not result:
            result.append(app)
            pyatspi.Registry.stop()

    def give_up():
        pyatspi.Registry.stop()
        return False

    events = ("object:children-changed", "window:create", "window:activate")
    pyatspi.Registry.registerEventListener(look, *events)
    GLib.timeout_add(int(timeout * 1000), give_up)
    GLib.idle_add(lambda: look() or False)  # it may have come before the listener
    pyatspi.Registry.start()
    pyatspi.Registry.deregisterEventListener(look, *events)
    return result[0] if result else None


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
