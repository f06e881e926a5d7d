"""Drives an engine program inside the virtual X server: waits for its
window, presses F12 until a screenshot passes the checks, then asks the
program to end and checks the exit status.

Usage: drive_window.py <program> [--setting key=value ...] [--close-window]
                       [--unit-box <image>]
       drive_window.py <program> --replay <recording> --golden <image>
                       [--timeout <seconds>]

Each --setting is written to saves/config.ini before the program starts.

The program is ended by SIGTERM (SDL turns it into a window close), or with
--close-window by the window manager's close request sent to its window
through the X server. With --unit-box the picture must show that image's
frame (its top and bottom rows and left column) at the top-left corner.

With --replay the program is given the recording to play and presses F12
itself on its last frame: the driver waits for that one screenshot, which
must equal the golden image pixel for pixel."""

import argparse
import ctypes
import glob
import os
import shutil
import signal
import struct
import subprocess
import sys
import time
import zlib

XK_F12 = 0xFFC9
XK_Z = 0x7A  # BACK
# How long the window and a good picture may take in all, how long one F12
# may take to leave a file, and how long the program may take to end.
TIMEOUT_S = 180
SHOT_WAIT_S = 10
END_TIMEOUT_S = 60


def press_key(x11, xtst, display, pointer=(320, 240), keysym=XK_F12):
    # The server gives the keyboard to the window under the pointer; the
    # pointer moves in from one pixel off, so the window sees it move.
    xtst.XTestFakeMotionEvent(display, -1, pointer[0] + 1, pointer[1] + 1, 0)
    x11.XFlush(display)
    time.sleep(0.05)
    xtst.XTestFakeMotionEvent(display, -1, pointer[0], pointer[1], 0)
    keycode = x11.XKeysymToKeycode(display, keysym)
    xtst.XTestFakeKeyEvent(display, keycode, 1, 0)
    x11.XFlush(display)
    time.sleep(0.1)
    xtst.XTestFakeKeyEvent(display, keycode, 0, 0)
    x11.XFlush(display)


def png_pixels(path):
    """The decoded pixel rows of an 8-bit RGB or RGBA PNG."""
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, idat, width, height, channels, kind = 8, b"", 0, 0, 0, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and colour in (2, 6), "unexpected PNG format"
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
        pos += 12 + length
    # A file still being written has no end chunk yet.
    assert kind == b"IEND", "PNG cut short"
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + b) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 0xFF
        rows.append(bytes(line))
        prev = line
    return width, height, channels, rows


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class XEvent(ctypes.Union):
    _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]


CLIENT_MESSAGE = 33
XA_CARDINAL = 6


# Xlib's own error handler ends the process. The program may replace its
# first window while it starts, so a request about a window that is gone is
# normal here: the handler lets the call fail and the driver looks again.
X_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
ignore_x_error = X_ERROR_HANDLER(lambda display, event: 0)


def declare_window_calls(x11):
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                               ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                               ctypes.POINTER(ctypes.c_uint)]
    x11.XGetWindowProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long,
                                       ctypes.c_long, ctypes.c_int, ctypes.c_ulong,
                                       ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int),
                                       ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong),
                                       ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong))]
    x11.XFree.argtypes = [ctypes.c_void_p]
    x11.XGetGeometry.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                 ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int),
                                 ctypes.POINTER(ctypes.c_uint), ctypes.POINTER(ctypes.c_uint),
                                 ctypes.POINTER(ctypes.c_uint), ctypes.POINTER(ctypes.c_uint)]
    x11.XTranslateCoordinates.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int,
                                          ctypes.c_int, ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int),
                                          ctypes.POINTER(ctypes.c_ulong)]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                               ctypes.POINTER(XEvent)]
    x11.XSetErrorHandler.argtypes = [X_ERROR_HANDLER]


def window_pid(x11, display, window):
    """The _NET_WM_PID of the window, or None."""
    actual_type, actual_format = ctypes.c_ulong(), ctypes.c_int()
    count, after = ctypes.c_ulong(), ctypes.c_ulong()
    value = ctypes.POINTER(ctypes.c_ulong)()
    atom = x11.XInternAtom(display, b"_NET_WM_PID", 0)
    status = x11.XGetWindowProperty(display, window, atom, 0, 1, 0, XA_CARDINAL, ctypes.byref(actual_type),
                                    ctypes.byref(actual_format), ctypes.byref(count), ctypes.byref(after),
                                    ctypes.byref(value))
    if status != 0 or not value:
        return None
    pid = value[0] if count.value == 1 else None
    x11.XFree(value)
    return pid


def find_window(x11, display, pid):
    """The top-level window of the process, or None."""
    pending = [x11.XDefaultRootWindow(display)]
    while pending:
        window = pending.pop()
        if window_pid(x11, display, window) == pid:
            return window
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        if x11.XQueryTree(display, window, ctypes.byref(root), ctypes.byref(parent), ctypes.byref(children),
                          ctypes.byref(count)):
            pending.extend(children[i] for i in range(count.value))
            if children:
                x11.XFree(children)
    return None


def window_centre(x11, display, window):
    """The screen point at the middle of the window, or None when the window
    is gone."""
    root, x, y = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_int()
    width, height, border, depth = ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint()
    if not x11.XGetGeometry(display, window, ctypes.byref(root), ctypes.byref(x), ctypes.byref(y),
                            ctypes.byref(width), ctypes.byref(height), ctypes.byref(border), ctypes.byref(depth)):
        return None
    screen_x, screen_y, child = ctypes.c_int(), ctypes.c_int(), ctypes.c_ulong()
    if not x11.XTranslateCoordinates(display, window, root, width.value // 2, height.value // 2,
                                     ctypes.byref(screen_x), ctypes.byref(screen_y), ctypes.byref(child)):
        return None
    return screen_x.value, screen_y.value


def close_window(x11, display, window):
    """Sends the window manager's close request, as the title bar's close
    button does."""
    event = XEvent()
    event.xclient.type = CLIENT_MESSAGE
    event.xclient.window = window
    event.xclient.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
    event.xclient.format = 32
    event.xclient.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    x11.XSendEvent(display, window, 0, 0, ctypes.byref(event))
    x11.XFlush(display)


def frame_mismatches(shot_rows, shot_channels, image_path):
    """The pixels of the image's top and bottom rows and left column (opaque
    ones) that the screenshot's top-left corner does not show. The right
    column is left out: the box's numbers are right-aligned against it."""
    width, height, channels, rows = png_pixels(image_path)
    wrong = []
    for y in range(height):
        for x in range(width):
            if 1 <= x and 1 <= y < height - 1:
                continue
            pixel = rows[y][x * channels:x * channels + channels]
            if channels == 4 and pixel[3] != 255:
                continue
            shown = shot_rows[y][x * shot_channels:x * shot_channels + 3]
            if shown != pixel[:3]:
                wrong.append((x, y, tuple(pixel[:3]), tuple(shown)))
    return wrong


def logo_mismatches(shot_rows, shot_channels, image_path):
    """The opaque pixels of the title logo that the screenshot does not show
    where the title draws it: centred at x 120 and at y 40 (half its height
    when that is more, at most 80), left of, right of, above and below the
    "press start" strip drawn over it (128 x 16 centred at (120, 32))."""
    width, height, channels, rows = png_pixels(image_path)
    centre_y = min(max(40, height // 2), 80)
    left, top = 120 - width // 2, centre_y - height // 2
    wrong = []
    for y in range(height):
        for x in range(width):
            sx, sy = left + x, top + y
            if 56 <= sx < 184 and 24 <= sy < 40:
                continue
            pixel = rows[y][x * channels:x * channels + channels]
            if channels == 4 and pixel[3] != 255:
                continue
            shown = shot_rows[sy][sx * shot_channels:sx * shot_channels + 3]
            if shown != pixel[:3]:
                wrong.append((sx, sy, tuple(pixel[:3]), tuple(shown)))
    return wrong


def golden_mismatches(shot_rows, shot_channels, image_path):
    """The pixels whose colour differs between the screenshot and the image."""
    width, height, channels, rows = png_pixels(image_path)
    wrong = []
    for y in range(height):
        for x in range(width):
            pixel = rows[y][x * channels:x * channels + 3]
            shown = shot_rows[y][x * shot_channels:x * shot_channels + 3]
            if shown != pixel:
                wrong.append((x, y, tuple(pixel), tuple(shown)))
    return wrong


def wait_until(found, deadline, still_running):
    """Polls found() every tenth of a second until it answers something,
    the deadline passes or still_running() turns false; its last answer."""
    while True:
        value = found()
        if value or time.time() >= deadline or not still_running():
            return value
        time.sleep(0.1)


def read_shot(path):
    """The screenshot's pixels, or None while the program is still writing
    it."""
    try:
        return png_pixels(path)
    except (AssertionError, struct.error, zlib.error, IndexError, OSError):
        return None


def shot_problem(shot, unit_box, logo=None):
    """What is wrong with the picture, or None."""
    width, height, channels, rows = shot
    if (width, height) != (240, 160):
        return f"screenshot is {width}x{height}, not 240x160"
    colours = {row[i:i + 3] for row in rows for i in range(0, len(row), channels)}
    if len(colours) < 3:
        return f"screenshot is blank ({len(colours)} colours)"
    if unit_box:
        wrong = frame_mismatches(rows, channels, unit_box)
        if wrong:
            return f"{len(wrong)} unit-box frame pixels differ, first (x, y, image, shown): {wrong[0]}"
    if logo:
        wrong = logo_mismatches(rows, channels, logo)
        if wrong:
            return f"{len(wrong)} title logo pixels differ, first (x, y, image, shown): {wrong[0]}"
    return None


def replayed_shot(golden, deadline, running):
    """The screenshot the replay saves on its last frame, when it equals the
    golden image, else None; and what is wrong."""
    paths = wait_until(lambda: sorted(glob.glob("screenshots/QV_*.png")), deadline, running)
    if not paths:
        return None, "the replay saved no screenshot in time"
    shot = wait_until(lambda: read_shot(paths[0]), min(deadline, time.time() + SHOT_WAIT_S), running)
    if shot is None:
        return None, f"{paths[0]} is no readable PNG"
    width, height, channels, rows = shot
    if (width, height) != (240, 160):
        return None, f"screenshot is {width}x{height}, not 240x160"
    wrong = golden_mismatches(rows, channels, golden)
    if wrong:
        return None, f"{len(wrong)} pixels differ from {golden}, first (x, y, golden, shown): {wrong[0]}"
    return paths[0], None


def report_stuck(program):
    """Prints where each thread of a program that stopped answering waits,
    before it is killed: each thread's name, kernel wait channel and system
    call, then the stacks when gdb is at hand and may attach."""
    if program.poll() is not None:
        return
    print(f"the program (pid {program.pid}) is stuck; its threads (name | wait channel | system call):",
          file=sys.stderr)
    for task in sorted(glob.glob(f"/proc/{program.pid}/task/*")):
        fields = []
        for name in ("comm", "wchan", "syscall"):
            try:
                with open(os.path.join(task, name)) as entry:
                    fields.append(entry.read().strip())
            except OSError:
                fields.append("?")
        print(f"  {os.path.basename(task)}: {' | '.join(fields)}", file=sys.stderr)
    if shutil.which("gdb"):
        sys.stderr.flush()
        subprocess.run(["gdb", "-p", str(program.pid), "-batch", "-nx", "-ex", "thread apply all bt 40"],
                       stdout=sys.stderr, stderr=subprocess.STDOUT, timeout=120, check=False)


def end_program(x11, display, program, window, by_window_close):
    """Asks the program to end and checks it ended cleanly."""
    if program.poll() is None:
        if by_window_close:
            # The window the program shows now, should it have replaced it.
            close_window(x11, display, find_window(x11, display, program.pid) or window)
        else:
            program.send_signal(signal.SIGTERM)
    try:
        status = program.wait(timeout=END_TIMEOUT_S)
    except subprocess.TimeoutExpired:
        report_stuck(program)
        program.kill()
        sys.exit(f"the program did not end within {END_TIMEOUT_S} s of the close request")
    if status != 0:
        sys.exit(f"the program ended with status {status}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("--setting", action="append", default=[])
    parser.add_argument("--close-window", action="store_true")
    parser.add_argument("--unit-box")
    # The title's logo image: its pixels must show where the title draws it.
    parser.add_argument("--logo")
    # BACK pressed before each screenshot: skips the level's opening event,
    # and on the free cursor that follows it does nothing.
    parser.add_argument("--skip-event-between-shots", action="store_true")
    # A recorded play the program replays, and the picture of its last frame.
    parser.add_argument("--replay")
    parser.add_argument("--golden")
    parser.add_argument("--timeout", type=float, default=TIMEOUT_S)
    args = parser.parse_args()

    x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
    xtst = ctypes.cdll.LoadLibrary("libXtst.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
    xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                          ctypes.c_ulong]
    declare_window_calls(x11)
    x11.XSetErrorHandler(ignore_x_error)
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("cannot open the X display")

    if args.setting:
        with open("saves/config.ini", "w") as config:
            config.write("".join(line + "\n" for line in args.setting))
    program = subprocess.Popen([args.program] + ([args.replay] if args.replay else []))
    running = lambda: program.poll() is None
    # Every wait polls against one generous deadline: on a loaded machine
    # the start, the first level and each picture only come later.
    deadline = time.time() + args.timeout
    # F12 waits for the window, so the picture is of what the window shows.
    window = wait_until(lambda: find_window(x11, display, program.pid), deadline, running)
    if window is None and running():
        report_stuck(program)
        program.kill()
        sys.exit(f"the program's window did not appear within {args.timeout} s")
    if args.replay:
        accepted, problem = replayed_shot(args.golden, deadline, running)
        end_program(x11, display, program, window, args.close_window)
        if accepted is None:
            sys.exit(problem)
        print(f"replay passed: {accepted} equals {args.golden}")
        return
    # A picture taken while the level still loads or its banner still shows
    # lacks what is checked; F12 is pressed again until one has it.
    seen, accepted, problem = set(), None, "no screenshot was written"
    while accepted is None and time.time() < deadline and running():
        # Over the window's middle, away from the first unit: a pointer
        # that moved the cursor there would take the unit box away.
        centre = window_centre(x11, display, window)
        if centre is None:
            window = wait_until(lambda: find_window(x11, display, program.pid), deadline, running) or window
            continue
        if args.skip_event_between_shots:
            press_key(x11, xtst, display, centre, XK_Z)
        press_key(x11, xtst, display, centre)
        new = wait_until(lambda: sorted(set(glob.glob("screenshots/QV_*.png")) - seen),
                         min(deadline, time.time() + SHOT_WAIT_S), running)
        for path in new:
            shot = wait_until(lambda: read_shot(path), min(deadline, time.time() + SHOT_WAIT_S), running)
            seen.add(path)
            if shot is None:
                problem = f"{path} is no readable PNG"
                continue
            problem = shot_problem(shot, args.unit_box, args.logo)
            if problem is None:
                accepted = (path, shot)
                break
    end_program(x11, display, program, window, args.close_window)
    if accepted is None:
        sys.exit(problem)
    path, (_, _, channels, rows) = accepted
    colours = {row[i:i + 3] for row in rows for i in range(0, len(row), channels)}
    print(f"smoke test passed: {path} has {len(colours)} colours")


if __name__ == "__main__":
    main()
