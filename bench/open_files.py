#!/usr/bin/env python3
"""Opens generated files in the real program under a private Xvfb and reports,
per file, the time from launch to a settled window and the peak memory.

    bench/open_files.py [--runs N] [--files a,b] [EDITOR ...]

EDITOR defaults to build/orvane; other editors given here run on the same
files in the same X server, for comparison. Every run has a fresh HOME and
XDG folders. A run is "settled" once the window has not changed for a second
(a blinking caret does not count) and the process used under 5 % of a CPU
meanwhile. Needs Xvfb and libX11 (both installed by scripts/setup).
"""

import argparse
import ctypes
import ctypes.util
import os
import random
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

QUIET_S = 1.0
SAMPLE_S = 0.1
IDLE_CPU = 0.05
TIMEOUT_S = 120
CARET_MAX = (4, 48)  # a change within this many columns x rows is the caret

# ---------------------------------------------------------------- files

WORDS = ("the of and to in is that for it as with was on be by at this "
         "from or an are not have which one all were when there can more "
         "release group cracked supplied greetings nfo info date size").split()


def text_lines(rng):
    while True:
        n = rng.randint(4, 20)
        yield " ".join(rng.choice(WORDS) for _ in range(n)) + "\r\n"


def write_text(path, size, rng):
    with open(path, "w", encoding="ascii", newline="") as f:
        written = 0
        for line in text_lines(rng):
            f.write(line)
            written += len(line)
            if written >= size:
                break


NFO_ART = bytes([0xDB, 0xDC, 0xDF, 0xB0, 0xB1, 0xB2, 0x20, 0x20])
# With the bytes Qt's layout would hide (arrows, smileys, the undefined 0x81),
# drawn from the NFO font's stand-ins.
NFO_HIDDEN = bytes([0xDB, 0xDC, 0xB0, 0x20, 0x10, 0x11, 0x01, 0x81, 0x1A, 0x7F])


def write_nfo(path, size, rng, art=NFO_ART):
    # 80-column block art in code page 437 bytes, as scene files are drawn.
    with open(path, "wb") as f:
        written = 0
        while written < size:
            row = bytes(rng.choice(art) for _ in range(78)) + b"\r\n"
            f.write(row)
            written += len(row)


def write_long_nfo_line(path, size, rng):
    art = bytes([0xDB, 0xDC, 0xB0, 0x20, 0x10, 0x11, 0x81])
    with open(path, "wb") as f:
        f.write(bytes(rng.choice(art) for _ in range(size)))


def write_long_line(path, size, rng):
    line = "".join(next(text_lines(rng)).rstrip("\r\n") + " " for _ in range(size // 60))
    with open(path, "w", encoding="ascii", newline="") as f:
        f.write(line[:size])


FILES = {
    "nfo_1m.nfo": lambda p, r: write_nfo(p, 1 << 20, r),
    "text_10m.txt": lambda p, r: write_text(p, 10 << 20, r),
    "text_50m.txt": lambda p, r: write_text(p, 50 << 20, r),
    "longline_2m.txt": lambda p, r: write_long_line(p, 2 << 20, r),
    "nfo_controls_1m.nfo": lambda p, r: write_nfo(p, 1 << 20, r, NFO_HIDDEN),
    "longline_2m.nfo": lambda p, r: write_long_nfo_line(p, 2 << 20, r),
}

# ---------------------------------------------------------------- Xlib


class XImageFuncs(ctypes.Structure):
    _fields_ = [("create_image", ctypes.c_void_p),
                ("destroy_image", ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p)),
                ("get_pixel", ctypes.c_void_p), ("put_pixel", ctypes.c_void_p),
                ("sub_image", ctypes.c_void_p), ("add_pixel", ctypes.c_void_p)]


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int),
                ("xoffset", ctypes.c_int), ("format", ctypes.c_int),
                ("data", ctypes.POINTER(ctypes.c_char)),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int),
                ("red_mask", ctypes.c_ulong), ("green_mask", ctypes.c_ulong),
                ("blue_mask", ctypes.c_ulong), ("obdata", ctypes.c_void_p),
                ("f", XImageFuncs)]


class XWindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int),
                ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int),
                ("visual", ctypes.c_void_p), ("root", ctypes.c_ulong),
                ("class_", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int),
                ("backing_planes", ctypes.c_ulong), ("backing_pixel", ctypes.c_ulong),
                ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong),
                ("map_installed", ctypes.c_int), ("map_state", ctypes.c_int),
                ("all_event_masks", ctypes.c_long), ("your_event_mask", ctypes.c_long),
                ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


class X:
    def __init__(self, display):
        self.lib = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        lib = self.lib
        lib.XOpenDisplay.restype = ctypes.c_void_p
        lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        lib.XDefaultRootWindow.restype = ctypes.c_ulong
        lib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        lib.XInternAtom.restype = ctypes.c_ulong
        lib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        lib.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                   ctypes.POINTER(ctypes.c_ulong),
                                   ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                                   ctypes.POINTER(ctypes.c_uint)]
        lib.XGetWindowProperty.argtypes = [
            ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long, ctypes.c_long,
            ctypes.c_int, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
            ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong),
            ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_void_p)]
        lib.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong,
                                             ctypes.POINTER(XWindowAttributes)]
        lib.XGetImage.restype = ctypes.POINTER(XImage)
        lib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                  ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        lib.XFree.argtypes = [ctypes.c_void_p]
        lib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        lib.XSetErrorHandler.argtypes = [ctypes.c_void_p]
        # Windows come and go while they are looked at: errors are expected.
        self._handler = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(
            lambda d, e: 0)
        lib.XSetErrorHandler(self._handler)
        self.dpy = lib.XOpenDisplay(display.encode())
        if not self.dpy:
            raise RuntimeError("cannot open display " + display)
        self.root = lib.XDefaultRootWindow(self.dpy)
        self.pid_atom = lib.XInternAtom(self.dpy, b"_NET_WM_PID", 0)
        self.name_atom = lib.XInternAtom(self.dpy, b"_NET_WM_NAME", 0)
        self.wm_name_atom = lib.XInternAtom(self.dpy, b"WM_NAME", 0)

    def children(self, window):
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        kids, n = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        if not self.lib.XQueryTree(self.dpy, window, ctypes.byref(root), ctypes.byref(parent),
                                   ctypes.byref(kids), ctypes.byref(n)):
            return []
        out = [kids[i] for i in range(n.value)]
        if kids:
            self.lib.XFree(kids)
        return out

    def prop(self, window, atom):
        actual, fmt = ctypes.c_ulong(), ctypes.c_int()
        count, after, data = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p()
        if self.lib.XGetWindowProperty(self.dpy, window, atom, 0, 1024, 0, 0, ctypes.byref(actual),
                                       ctypes.byref(fmt), ctypes.byref(count), ctypes.byref(after),
                                       ctypes.byref(data)) != 0 or not data.value:
            return None
        try:
            if fmt.value == 32:
                return ctypes.cast(data, ctypes.POINTER(ctypes.c_ulong))[0]
            return ctypes.string_at(data, count.value).decode("utf-8", "replace")
        finally:
            self.lib.XFree(data)

    def attributes(self, window):
        a = XWindowAttributes()
        if not self.lib.XGetWindowAttributes(self.dpy, window, ctypes.byref(a)):
            return None
        return a

    def find(self, pid, name):
        for w in self.children(self.root):
            a = self.attributes(w)
            if not a or a.map_state != 2 or self.prop(w, self.pid_atom) != pid:
                continue
            title = self.prop(w, self.name_atom) or self.prop(w, self.wm_name_atom) or ""
            if name in title:
                return w
        return None

    def grab(self, window):
        a = self.attributes(window)
        if not a or a.map_state != 2:
            return None
        img = self.lib.XGetImage(self.dpy, window, 0, 0, a.width, a.height, 0xFFFFFFFF, 2)
        if not img:
            return None
        try:
            stride = img.contents.bytes_per_line
            data = ctypes.string_at(img.contents.data, stride * img.contents.height)
            return (stride, img.contents.bits_per_pixel // 8, data)
        finally:
            img.contents.f.destroy_image(img)


def small_change(a, b):
    """True when two grabs differ at most in a caret-sized spot."""
    if a is None or b is None or a[0] != b[0] or len(a[2]) != len(b[2]):
        return False
    stride, bpp = a[0], a[1]
    rows = [r for r in range(len(a[2]) // stride)
            if a[2][r * stride:(r + 1) * stride] != b[2][r * stride:(r + 1) * stride]]
    if not rows or rows[-1] - rows[0] >= CARET_MAX[1]:
        return not rows
    left, right = stride, 0
    for r in rows:
        x = int.from_bytes(a[2][r * stride:(r + 1) * stride], "little") ^ \
            int.from_bytes(b[2][r * stride:(r + 1) * stride], "little")
        low = (x & -x).bit_length() - 1
        left = min(left, low // 8)
        right = max(right, (x.bit_length() - 1) // 8)
    return (right - left) // max(1, bpp) < CARET_MAX[0]


# ---------------------------------------------------------------- runs

def cpu_seconds(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
    except OSError:
        return None


def peak_kb(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def run_once(x, command, path, display, work):
    home = tempfile.mkdtemp(prefix="home-", dir=work)
    env = dict(os.environ, DISPLAY=display, HOME=home, XDG_CONFIG_HOME=home + "/.config",
               XDG_DATA_HOME=home + "/.local/share", XDG_CACHE_HOME=home + "/.cache",
               XDG_RUNTIME_DIR=home, TMPDIR=home, LANG="C.UTF-8", LC_ALL="C.UTF-8")
    env.pop("QT_QPA_PLATFORM", None)
    start = time.monotonic()
    proc = subprocess.Popen(command + [path], env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    result = {"window": None, "settled": None, "peak_mb": None, "cpu": None}
    try:
        name = os.path.basename(path)
        window = None
        while window is None and time.monotonic() - start < TIMEOUT_S:
            if proc.poll() is not None:
                return result
            window = x.find(proc.pid, name)
            if window is None:
                time.sleep(0.005)
        if window is None:
            return result
        result["window"] = time.monotonic() - start
        last = x.grab(window)
        last_change = time.monotonic()
        quiet_cpu = cpu_seconds(proc.pid)
        while time.monotonic() - start < TIMEOUT_S:
            time.sleep(SAMPLE_S)
            now = time.monotonic()
            image = x.grab(window)
            if image is not None and image != last and not small_change(image, last):
                last_change, quiet_cpu = now, cpu_seconds(proc.pid)
                last = image
                continue
            if now - last_change >= QUIET_S:
                used = (cpu_seconds(proc.pid) or 0) - (quiet_cpu or 0)
                if used <= IDLE_CPU * (now - last_change):
                    result["settled"] = last_change - start
                    break
                last_change, quiet_cpu = now, cpu_seconds(proc.pid)
        result["peak_mb"] = (peak_kb(proc.pid) or 0) / 1024
        result["cpu"] = cpu_seconds(proc.pid)
        return result
    finally:
        proc.send_signal(signal.SIGKILL)
        proc.wait()
        shutil.rmtree(home, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--files", default=",".join(FILES))
    parser.add_argument("--work", default=None, help="folder for the generated files")
    parser.add_argument("editors", nargs="*")
    args = parser.parse_args()
    here = os.path.dirname(os.path.abspath(__file__))
    editors = args.editors or [os.path.join(os.path.dirname(here), "build", "orvane")]

    work = args.work or tempfile.mkdtemp(prefix="orvane-open-bench-")
    os.makedirs(work, exist_ok=True)
    rng = random.Random(20261215)
    paths = []
    for name in args.files.split(","):
        path = os.path.join(work, name)
        if not os.path.exists(path):
            FILES[name](path, rng)
        paths.append(path)

    xvfb = subprocess.Popen(["Xvfb", "-displayfd", "1", "-screen", "0", "1600x1200x24",
                             "-nolisten", "tcp"], stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL)
    display = ":" + xvfb.stdout.readline().decode().strip()
    try:
        x = X(display)
        print(f"{'editor':<14} {'file':<16} {'window s':>9} {'settled s':>10} "
              f"{'peak MB':>8} {'cpu s':>6}")
        for editor in editors:
            command = editor.split()
            for path in paths:
                run_once(x, command, path, display, work)  # warm-up: caches
                runs = [run_once(x, command, path, display, work) for _ in range(args.runs)]
                done = [r for r in runs if r["settled"] is not None]
                label = os.path.basename(command[0])
                if not done:
                    print(f"{label:<14} {os.path.basename(path):<16} {'timeout':>9}")
                    continue
                med = lambda key: statistics.median(r[key] for r in done)
                print(f"{label:<14} {os.path.basename(path):<16} {med('window'):9.2f} "
                      f"{med('settled'):10.2f} {max(r['peak_mb'] for r in done):8.0f} "
                      f"{med('cpu'):6.2f}", flush=True)
    finally:
        xvfb.terminate()
        xvfb.wait()
        if not args.work:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
