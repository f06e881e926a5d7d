"""Drives the quorvane program inside the virtual X server: presses F12
until a screenshot appears, then asks the program to end (SDL turns SIGTERM
into a window close) and checks the exit status and the picture."""

import ctypes
import glob
import signal
import struct
import subprocess
import sys
import time
import zlib

XK_F12 = 0xFFC9
TIMEOUT_S = 60


def press_f12(x11, xtst, display):
    # The server gives the keyboard to the window under the pointer.
    xtst.XTestFakeMotionEvent(display, -1, 320, 240, 0)
    keycode = x11.XKeysymToKeycode(display, XK_F12)
    xtst.XTestFakeKeyEvent(display, keycode, 1, 0)
    x11.XFlush(display)
    time.sleep(0.1)
    xtst.XTestFakeKeyEvent(display, keycode, 0, 0)
    x11.XFlush(display)


def png_pixels(path):
    """The decoded pixel rows of an 8-bit RGB or RGBA PNG."""
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, idat, width, height, channels = 8, b"", 0, 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and colour in (2, 6), "unexpected PNG format"
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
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


def main():
    x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
    xtst = ctypes.cdll.LoadLibrary("libXtst.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
    xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                          ctypes.c_ulong]
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("cannot open the X display")

    program = subprocess.Popen([sys.argv[1]])
    deadline = time.time() + TIMEOUT_S
    shots = []
    while not shots and time.time() < deadline and program.poll() is None:
        time.sleep(1.0)
        press_f12(x11, xtst, display)
        time.sleep(0.5)
        shots = glob.glob("screenshots/QV_*.png")
    if program.poll() is None:
        program.send_signal(signal.SIGTERM)
    try:
        status = program.wait(timeout=20)
    except subprocess.TimeoutExpired:
        program.kill()
        sys.exit("the program did not end on a window close")
    if status != 0:
        sys.exit(f"the program ended with status {status}")
    if not shots:
        sys.exit("no screenshot was written")

    width, height, channels, rows = png_pixels(shots[0])
    if (width, height) != (240, 160):
        sys.exit(f"screenshot is {width}x{height}, not 240x160")
    colours = {row[i:i + 3] for row in rows for i in range(0, len(row), channels)}
    if len(colours) < 3:
        sys.exit(f"screenshot is blank ({len(colours)} colours)")
    print(f"smoke test passed: {shots[0]} has {len(colours)} colours")


if __name__ == "__main__":
    main()
