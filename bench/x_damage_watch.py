# Watches the X screen for changes of a region (the DAMAGE extension) and
# prints the seconds from a launch to the region's last change before it stays
# still: SETTLE X Y W H READY_FILE START_FILE. See first_screen_vs_gthumb.sh.
import ctypes, os, select, sys, time
from ctypes import byref, c_char, c_int, c_short, c_ulong, c_ushort, c_void_p
settle = float(sys.argv[1])
x, y, w, h = (int(v) for v in sys.argv[2:6])
ready_file, start_file = sys.argv[6:8]

x11 = ctypes.CDLL("libX11.so.6")
damage_lib = ctypes.CDLL("libXdamage.so.1")
x11.XOpenDisplay.restype = c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = c_ulong
x11.XDefaultRootWindow.argtypes = [c_void_p]
for name in ("XConnectionNumber", "XPending", "XFlush", "XSync"):
    getattr(x11, name).argtypes = [c_void_p] + ([c_int] if name == "XSync" else [])
x11.XNextEvent.argtypes = [c_void_p, c_void_p]
damage_lib.XDamageQueryExtension.argtypes = [c_void_p, c_void_p, c_void_p]
damage_lib.XDamageCreate.restype = c_ulong
damage_lib.XDamageCreate.argtypes = [c_void_p, c_ulong, c_int]

class DamageNotify(ctypes.Structure):
    _fields_ = [("type", c_int), ("serial", c_ulong), ("send_event", c_int),
                ("display", c_void_p), ("drawable", c_ulong), ("damage", c_ulong),
                ("level", c_int), ("more", c_int), ("timestamp", c_ulong),
                ("x", c_short), ("y", c_short), ("width", c_ushort), ("height", c_ushort)]

display = x11.XOpenDisplay(None)
if not display:
    sys.exit("cannot open the display")
event_base, error_base = c_int(), c_int()
if not damage_lib.XDamageQueryExtension(display, byref(event_base), byref(error_base)):
    sys.exit("the X server has no DAMAGE extension")
REPORT_RAW_RECTANGLES = 0
damage_lib.XDamageCreate(display, x11.XDefaultRootWindow(display), REPORT_RAW_RECTANGLES)
x11.XSync(display, 0)
connection = x11.XConnectionNumber(display)
event = (c_char * 192)()  # an XEvent
open(ready_file, "w").close()

def changed_region():
    """Reads the waiting events; whether one of them changed the region."""
    changed = False
    while x11.XPending(display):
        x11.XNextEvent(display, event)
        notify = DamageNotify.from_buffer(event)
        if notify.type != event_base.value:
            continue
        changed = changed or (notify.x < x + w and x < notify.x + notify.width and
                              notify.y < y + h and y < notify.y + notify.height)
    return changed

start = None
last = None
waited = time.time_ns()
while True:
    select.select([connection], [], [], 0.05)
    now = time.time_ns()
    changed = changed_region()
    if start is None:
        if os.path.exists(start_file):
            start = int(open(start_file).read())
        elif now - waited >= 60e9:
            sys.exit("the program was never launched")
        continue
    if changed and now >= start:
        last = now
    elif last is not None and now - last >= settle * 1e9:
        break
    if now - start >= 180e9:
        print("timed out", file=sys.stderr)
        break
print("%.3f" % (((last or now) - start) / 1e9))
