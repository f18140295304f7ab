#!/usr/bin/python3
# Prints, one line each, the names of the accessible objects that gain the
# focus in one running application, as a screen reader hears them over
# AT-SPI ("object:state-changed:focused"). Prints "ready" once listening;
# ends after TIMEOUT_SECONDS.
# Usage: watch_focus.py APPLICATION_NAME [TIMEOUT_SECONDS]
import sys

import pyatspi
from gi.repository import GLib


def main():
    name = sys.argv[1]
    timeout = float(sys.argv[2]) if len(sys.argv) > 2 else 30

    def on_focus(event):
        try:
            if event.detail1 == 1 and event.host_application.name == name:
                print(event.source.name, flush=True)
        except Exception:  # an object that went away while read
            pass

    pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
    GLib.timeout_add(int(timeout * 1000), pyatspi.Registry.stop)
    GLib.idle_add(lambda: print("ready", flush=True) and False)
    pyatspi.Registry.start()
    return 0


if __name__ == "__main__":
    sys.exit(main())
