#!/usr/bin/python3
"""The real Varnel program on a real desktop, fed by a pseudo-terminal, read
back through the accessibility interface as a screen reader would."""

import os
import re
import subprocess
import sys
import tempfile
import time
import tty
import unittest

import pyatspi
from gi.repository import GLib

VARNEL = sys.argv.pop(1) if len(sys.argv) > 1 else "build/varnel"
PH700 = b"<6A8C08FA>"   # 7.00 pH, 25.0 C, ATC
PH41 = b"<47F940FA>"    # 4.1 pH, 77.0 F, MTC
MV150 = b"<073A08FA>"   # -150 mV


class Line:
    """A pseudo-terminal: the program opens the slave, the test writes to the master."""

    def __init__(self):
        self.master, self.slave = os.openpty()
        tty.setraw(self.master)
        self.path = os.ttyname(self.slave)

    def send(self, frame):
        os.write(self.master, frame)

    def pull(self):
        os.close(self.master)
        os.close(self.slave)


class NotYet(Exception):
    """The accessibility tree does not show the thing asked for (yet)."""


def require(node, what):
    if node is None:
        raise NotYet("no " + what)
    return node


# A program built with the sanitizers, on a machine running the whole suite beside
# it, takes a good deal longer to come up and to answer.
SLOWER = 3.0 if os.environ.get("ASAN_OPTIONS") else 1.0


def wait_for(what, timeout=15.0, step=0.05):
    """Polls until what() gives something true; fails the test after timeout seconds.
    Only a tree that does not show the thing yet, or changes under the call while
    the window updates, counts as not yet; any other error is the test's own and
    goes through at once."""
    end = time.monotonic() + timeout * SLOWER
    last = None
    while True:
        try:
            got = what()
        except (NotYet, GLib.GError) as e:
            got, last = None, e
        if got:
            return got
        if time.monotonic() >= end:
            raise AssertionError("timed out waiting for " + getattr(what, "__name__", "a condition")
                                 + (" (last: %s)" % last if last else ""))
        time.sleep(step)


def open_files(pid):
    """What the process has open, by path."""
    paths = set()
    for fd in os.listdir("/proc/%d/fd" % pid):
        try:
            paths.add(os.readlink("/proc/%d/fd/%s" % (pid, fd)))
        except FileNotFoundError:  # closed while we looked
            pass
    return paths


def find(node, role, name=None):
    if node is None:
        return None
    if node.getRoleName() == role and (name is None or node.name == name):
        return node
    for child in node:
        hit = find(child, role, name)
        if hit:
            return hit
    return None


class Varnel:
    def __init__(self, ports):
        self.tmp = tempfile.TemporaryDirectory()
        env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb",
                   XDG_DATA_HOME=self.tmp.name, HOME=self.tmp.name)
        for n in range(1, 10):
            env["VARNEL_COM%d" % n] = ports.get(n, "/nonexistent/tty%d" % n)
        self.home = self.tmp.name
        self.proc = subprocess.Popen([VARNEL], env=env)
        self.app = wait_for(self._app)

    def _app(self):
        for app in pyatspi.Registry.getDesktop(0):
            if app and app.get_process_id() == self.proc.pid and find(app, "table"):
                return app
        return None

    def close(self):
        if self.proc.poll() is None:
            self.proc.kill()
        self.proc.wait(10)
        self.tmp.cleanup()

    def table(self):
        return require(find(self.app, "table", "Reading log"), "reading log").queryTable()

    def row(self, r):
        t = self.table()
        return [require(t.getAccessibleAt(r, c), "cell").name for c in range(t.nColumns)]

    def headings(self):
        t = self.table()
        return [require(t.getColumnHeader(c), "heading").name for c in range(t.nColumns)]

    def rows_logged(self):
        t = self.table()
        return sum(1 for r in range(t.nRows) if require(t.getAccessibleAt(r, 0), "cell").name)

    def has_open(self, path):
        return os.path.realpath(path) in open_files(self.proc.pid)

    def log_next(self, line, frame):
        """Sends a frame and waits until the log holds one more row."""
        before = self.rows_logged()
        line.send(frame)
        wait_for(lambda: self.rows_logged() > before, timeout=8)

    def key(self, widget, *keys):
        # No window manager here: give the window the keyboard, then the control.
        window = subprocess.run(["xdotool", "search", "--sync", "--pid", str(self.proc.pid),
                                 "--name", "Korvan PC-Link"], check=True, capture_output=True, text=True)
        subprocess.run(["xdotool", "windowfocus", "--sync", window.stdout.split()[0]], check=True)
        widget.queryComponent().grabFocus()
        wait_for(lambda: widget.getState().contains(pyatspi.STATE_FOCUSED))
        subprocess.run(["xdotool", "key", "--clearmodifiers", *keys], check=True)

    def set_interval(self, h, m, s):
        for name, text in (("Interval hours", h), ("Interval minutes", m), ("Interval seconds", s)):
            box = find(self.app, "text", name)
            box.queryEditableText().setTextContents(text)
        self.key(find(self.app, "text", "Interval seconds"), "Return")

    def click(self, node, dx=None):
        """A mouse click in the middle of node (or dx pixels from its left edge)."""
        x, y, w, h = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        subprocess.run(["xdotool", "mousemove", str(x + (w // 2 if dx is None else dx)), str(y + h // 2),
                        "click", "1"], check=True)

    def choose_port(self, name):
        """Opens the port list with its arrow and clicks the entry."""
        combo = find(self.app, "combo box")
        x, y, w, h = combo.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        self.click(combo, dx=w - 8)
        item = wait_for(lambda: (lambda i: i if i and i.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)[2] > 0
                                 and i.getState().contains(pyatspi.STATE_SHOWING) else None)(
                                     find(combo, "list item", name)))
        self.click(item)


class WindowEndToEnd(unittest.TestCase):
    def setUp(self):
        self.lines = {1: Line(), 3: Line()}
        self.links = tempfile.TemporaryDirectory()
        # Serial lock files are named after the device's base name: keep it unique.
        self.link = os.path.join(self.links.name, "meter-" + os.path.basename(self.links.name))
        os.symlink(self.lines[1].path, self.link)
        self.varnel = Varnel({1: self.link, 3: self.lines[3].path})

    def tearDown(self):
        self.varnel.close()
        self.links.cleanup()

    def test_readings_fill_the_log_scroll_and_survive_a_pulled_cable(self):
        v = self.varnel
        self.assertEqual(v.headings(), ["SN", "Date", "Time", "Measure", "Temp"])
        v.set_interval("0", "0", "1")
        self.lines[1].send(PH700)
        wait_for(lambda: v.row(0)[0] == "1", timeout=8)
        self.assertEqual(v.row(0)[3:], ["7.00 pH", "25.0\u00b0C(ATC)"])

        for _ in range(11):
            v.log_next(self.lines[1], PH41)
        self.assertGreaterEqual(v.rows_logged(), 12)
        self.assertGreaterEqual(v.table().nRows, v.rows_logged() + 2, "the grid grows ahead of the readings")
        self.assertEqual(v.row(1)[3:], ["4.1 pH", "77.0\u00b0F(MTC)"])

        gone = self.lines[1].path
        self.lines[1].pull()  # the line goes and so does the device's name
        os.remove(self.link)
        wait_for(lambda: not v.has_open(gone))  # the program let the dead device go
        self.assertIsNone(v.proc.poll(), "a pulled cable does not end the program")
        logged = v.rows_logged()
        replugged = Line()
        os.symlink(replugged.path, self.link)
        wait_for(lambda: v.has_open(replugged.path))  # found again under the same name
        replugged.send(MV150)
        wait_for(lambda: v.headings() == ["SN", "Date", "Time", "Measure"])
        wait_for(lambda: v.row(0)[3] == "-150 mV")
        self.assertLess(v.rows_logged(), logged, "the mode change started a new run")

    def test_a_missing_port_is_reported_and_the_link_falls_back(self):
        v = self.varnel
        v.set_interval("0", "0", "1")
        v.choose_port("COM7")
        box = wait_for(lambda: find(v.app, "alert") or find(v.app, "dialog"))
        self.assertIn("The commport number isn't valid,please select again!",
                      [n.name for n in box] + [box.name, box.description] +
                      [c.name for c in (find(box, "label"),) if c])
        # Back on COM1 and sampling while the message waits for the operator.
        self.assertEqual(find(v.app, "combo box").name, "COM1")
        self.lines[1].send(PH700)
        wait_for(lambda: v.row(0)[3] == "7.00 pH", timeout=8)
        v.click(find(box, "push button"))
        wait_for(lambda: not (find(v.app, "alert") or find(v.app, "dialog")))
        v.log_next(self.lines[1], PH41)

    def test_a_port_from_which_nothing_arrives_is_told_until_frames_come(self):
        v = self.varnel
        self.lines[1].send(b"line noise, no frame")

        def notice():
            for box in (find(v.app, "alert"), find(v.app, "dialog")):
                texts = [n.name for n in box] + [box.name, box.description] if box else []
                if any("nothing arrives" in t for t in texts):
                    return box
            return None

        started = time.monotonic()
        wait_for(notice, timeout=45)
        self.assertGreaterEqual(time.monotonic() - started, 25, "told after 30 s of quiet, not before")
        self.lines[1].send(PH700)
        wait_for(lambda: not notice(), timeout=5)
        wait_for(lambda: v.row(0)[3] == "7.00 pH", timeout=8)


class ExportEndToEnd(unittest.TestCase):
    def setUp(self):
        self.line = Line()
        self.varnel = Varnel({1: self.line.path})

    def tearDown(self):
        self.varnel.close()

    def test_the_log_goes_to_a_workbook_through_the_save_dialog(self):
        import openpyxl

        v = self.varnel
        v.set_interval("0", "0", "1")
        v.log_next(self.line, PH700)

        v.click(find(v.app, "push button", "Export"))
        dialog = wait_for(lambda: find(v.app, "dialog", "Export Data"))
        v.log_next(self.line, PH41)  # sampling goes on while the dialog waits
        logged = v.rows_logged()
        shown = [v.headings()] + [v.row(r) for r in range(logged)]
        name = find(dialog, "text", "File name:")
        self.assertRegex(name.queryText().getText(0, -1), r"^\d{8}\.xlsx$", "the preset name: month, day, hour, minute")
        types = [c for c in dialog if c.getRoleName() == "combo box" and c.name == "EXCEL(*.xlsx)"]
        self.assertEqual(len(types), 1, "the file types start with the workbook's")
        self.assertEqual([i.name for i in find(types[0], "list")], ["EXCEL(*.xlsx)", "All File(*.*)"])
        name.queryEditableText().setTextContents("run")  # no ending: the dialog adds .xlsx
        v.click(find(dialog, "push button", "Save"))

        path = os.path.join(v.home, "run.xlsx")
        wait_for(lambda: os.path.exists(path))
        sheet = openpyxl.load_workbook(path).worksheets[0]
        cells = [[c if c is not None else "" for c in row] for row in sheet.iter_rows(values_only=True)]
        self.assertEqual(cells[:logged + 1], shown[:logged + 1])

        self.line.send(PH700)
        wait_for(lambda: v.rows_logged() > logged, timeout=8)  # sampling resumed


if __name__ == "__main__":
    outcome = unittest.main(verbosity=2, exit=False).result
    sys.stdout.flush()
    sys.stderr.flush()
    # The tests' verdict, whatever the accessibility bindings' threads do as the interpreter ends.
    os._exit(0 if outcome.wasSuccessful() else 1)
