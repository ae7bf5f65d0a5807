#!/usr/bin/python3
"""The real Varnel on the screens labs have (VARNEL_E2E_SCREEN, QT_SCALE_FACTOR),
under a window manager where one runs: every control inside the screen and
usable, the design unchanged where it fits, the notice of a missing meter above
the window at start-up, and one Varnel a session. Read back through the
accessibility interface, as tests/e2e/window_e2e.py does."""

import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

import pyatspi

import window_e2e  # takes the program's path off the command line
from window_e2e import Line, Varnel, find, wait_for

SCREEN = tuple(int(n) for n in os.environ.get("VARNEL_E2E_SCREEN", "1280x1024").split("x"))
SCALE = float(os.environ.get("QT_SCALE_FACTOR", "1"))
WINDOW_MANAGER = os.environ.get("VARNEL_E2E_WM")
# The screen as the program lays itself out on it, in logical pixels.
LOGICAL = (SCREEN[0] / SCALE, SCREEN[1] / SCALE)
HERE = os.path.dirname(os.path.abspath(__file__))

# What a person sees and uses of the window; table cells come and go as it scrolls.
CONTROLS = {"push button", "text", "combo box", "table", "label", "filler", "panel", "table column header"}


def extents(node):
    return node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)


def has_place(node):
    try:
        node.queryComponent()
        return True
    except NotImplementedError:
        return False


def controls(node):
    for child in node:
        if child is None:
            continue
        if (child.getRoleName() in CONTROLS and child.getState().contains(pyatspi.STATE_SHOWING)
                and has_place(child)):
            yield child
        yield from controls(child)


def window_ids(pid, name):
    found = subprocess.run(["xdotool", "search", "--all", "--pid", str(pid), "--name", name],
                           capture_output=True, text=True)
    return [int(w) for w in found.stdout.split()]


def frame_extents(window):
    """The window manager's frame around a window: left, right, top, bottom, in screen pixels."""
    out = subprocess.run(["xprop", "-id", str(window), "_NET_FRAME_EXTENTS"], capture_output=True, text=True).stdout
    if "=" not in out:
        return (0, 0, 0, 0)
    return tuple(int(n) for n in out.split("=")[1].split(","))


def stacking():
    """The managed windows from bottom to top."""
    out = subprocess.run(["xprop", "-root", "_NET_CLIENT_LIST_STACKING"], capture_output=True, text=True).stdout
    return [int(w, 16) for w in out.split("#")[1].split(",") if w.strip()] if "#" in out else []


class Screens(unittest.TestCase):
    def setUp(self):
        self.line = Line()
        self.varnel = Varnel({1: self.line.path})

    def tearDown(self):
        self.varnel.close()

    def main_window(self):
        return wait_for(lambda: find(self.varnel.app, "filler", "Korvan PC-Link")
                        or find(self.varnel.app, "frame", "Korvan PC-Link"))

    def test_every_control_lies_inside_the_screen_and_works(self):
        v = self.varnel
        window = self.main_window()
        if WINDOW_MANAGER:
            # Framed: the frame is known once the window manager has taken the window.
            wait_for(lambda: frame_extents(window_ids(v.proc.pid, "Korvan PC-Link")[0])[2] > 0)
        # The window settles once framed (it may fit itself to the frame then);
        # then every control lies inside it and the screen.
        def settled():
            before = extents(window)
            time.sleep(0.3)
            return before if before[2] > 0 and extents(window) == before else None

        x, y, w, h = wait_for(settled)
        # The frame, title bar and all, inside the screen; at a scale of 1.5 a
        # logical pixel is a pixel and a half, which rounding may cut.
        slack = 0 if SCALE == int(SCALE) else 1
        left, right, top, bottom = (e / SCALE for e in frame_extents(window_ids(v.proc.pid, "Korvan PC-Link")[0]))
        self.assertGreaterEqual(x - left, -slack)
        self.assertGreaterEqual(y - top, -slack, "the title bar is on the screen")
        self.assertLessEqual(x + w + right, LOGICAL[0] + slack)
        self.assertLessEqual(y + h + bottom, LOGICAL[1] + slack)
        seen = 0
        for c in controls(window):
            cx, cy, cw, ch = extents(c)
            name = "%s %r at %s" % (c.getRoleName(), c.name, (cx, cy, cw, ch))
            self.assertGreater(cw, 0, name)
            self.assertGreater(ch, 0, name)
            self.assertGreaterEqual(cx, x, name)
            self.assertGreaterEqual(cy, y, name)
            self.assertLessEqual(cx + cw, x + w, name)
            self.assertLessEqual(cy + ch, y + h, name)
            seen += 1
        self.assertGreater(seen, 30, "the chart's labels, the log, the boxes, the list and the buttons")

        # Usable: the interval typed and entered, a reading a second, and Exit ends the program.
        v.set_interval("0", "0", "1")
        v.log_next(self.line, window_e2e.PH700)
        v.log_next(self.line, window_e2e.PH41)
        # The pointer moves in the screen's own pixels, the accessibility
        # interface tells logical ones.
        bx, by, bw, bh = extents(find(v.app, "push button", "Exit"))
        subprocess.run(["xdotool", "mousemove", str(round((bx + bw / 2) * SCALE)), str(round((by + bh / 2) * SCALE)),
                        "click", "1"], check=True)
        v.proc.wait(10)
        self.assertEqual(v.proc.returncode, 0)

    @unittest.skipUnless(SCREEN == (1280, 1024) and SCALE == 1, "the design's own size")
    def test_where_it_fits_the_design_is_drawn_as_it_is(self):
        window = self.main_window()
        x, y, w, h = extents(window)
        self.assertEqual((w, h), (895, 847))
        design = {("push button", "Export"): (584, 752, 129, 41), ("push button", "Exit"): (720, 752, 129, 41),
                  ("table", "Reading log"): (16, 632, 513, 201), ("filler", "Trend chart"): (16, 8, 867, 619)}
        for (role, name), place in design.items():
            cx, cy, cw, ch = extents(find(window, role, name))
            self.assertEqual((cx - x, cy - y, cw, ch), place, name)


class NoticeInFront(unittest.TestCase):
    @unittest.skipUnless(WINDOW_MANAGER, "stacking is a window manager's")
    def test_the_notice_of_a_missing_meter_opens_above_the_window(self):
        v = Varnel({})  # no meter on any port
        try:
            wait_for(lambda: find(v.app, "dialog") or find(v.app, "alert"))
            def managed():
                order = stacking()
                main = [w for w in window_ids(v.proc.pid, "Korvan PC-Link") if w in order]
                notice = [w for w in window_ids(v.proc.pid, "^Varnel$") if w in order]
                return (order, main[0], notice[0]) if main and notice else None

            order, main, notice = wait_for(managed)
            self.assertGreater(order.index(notice), order.index(main), "the notice stacks above the window")
        finally:
            v.close()


class OneVarnel(unittest.TestCase):
    def setUp(self):
        self.line = Line()
        self.varnel = Varnel({1: self.line.path})
        # The same session and journal folder as the running one.
        self.env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb",
                        XDG_DATA_HOME=self.varnel.home, HOME=self.varnel.home)
        for n in range(1, 10):
            self.env["VARNEL_COM%d" % n] = self.line.path if n == 1 else "/nonexistent/tty%d" % n

    def tearDown(self):
        self.varnel.close()

    def start_again(self, *arguments):
        second = subprocess.run([window_e2e.VARNEL, *arguments], env=self.env, timeout=20, capture_output=True)
        self.assertEqual(second.returncode, 0, second.stderr)

    def main_windows(self):
        return sum(1 for app in pyatspi.Registry.getDesktop(0) if app and find(app, "table", "Reading log"))

    def test_a_second_start_opens_the_runs_window_of_the_running_one(self):
        v = self.varnel
        self.start_again("--runs")
        wait_for(lambda: find(v.app, "list", "Runs") or find(v.app, "table", "Runs") or find(v.app, "tree", "Runs"))
        self.assertEqual(self.main_windows(), 1, "one main window")
        self.assertIsNone(v.proc.poll())

        # A file handed over by name reaches the running one's Runs window,
        # which says that this one is no journal, naming it.
        folder = tempfile.mkdtemp()
        try:
            relative = os.path.join(os.path.basename(folder), "not-a-journal.csv")
            with open(os.path.join(folder, "not-a-journal.csv"), "w") as f:
                f.write("just some text\n")
            second = subprocess.run([window_e2e.VARNEL, relative], env=self.env, timeout=20,
                                    cwd=os.path.dirname(folder), capture_output=True)
            self.assertEqual(second.returncode, 0, second.stderr)

            def refusal():
                for box in (find(v.app, "alert"), find(v.app, "dialog")):
                    texts = [n.name for n in box] + [box.name, box.description] if box else []
                    if any("not-a-journal.csv" in t for t in texts):
                        return box
                return None

            wait_for(refusal)
            self.assertEqual(self.main_windows(), 1)
        finally:
            shutil.rmtree(folder)



if __name__ == "__main__":
    outcome = unittest.main(verbosity=2, exit=False).result
    sys.stdout.flush()
    sys.stderr.flush()
    # The tests' verdict, whatever the accessibility bindings' threads do as the interpreter ends.
    os._exit(0 if outcome.wasSuccessful() else 1)
