"""The layout checker on small trees of its own: each breach of a rule, under
each spelling, must fail it, and the clean tree must pass, so a pass on the
real tree means something.

    /usr/bin/python3 tests/layout/layout_test.py BUILD_DIR
"""

import json
import shlex
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
CHECKER = ROOT / "tools" / "check-layout"
BUILD = Path(sys.argv.pop(1) if len(sys.argv) > 1 else ROOT / "build").resolve()


def check(*args):
    run = subprocess.run([sys.executable, str(CHECKER), *map(str, args)], capture_output=True, text=True)
    return run.returncode, run.stdout + run.stderr


def core_command():
    """A real compile command of the core: its flags, include paths and defines."""
    for e in json.loads((BUILD / "compile_commands.json").read_text()):
        if "CMakeFiles/varnel_core.dir/" in e["command"] and e["file"].endswith("base/Clock.cpp"):
            return e["command"]
    raise AssertionError("no compile command for base/Clock.cpp in " + str(BUILD))


def qt_include_root(command):
    for a in shlex.split(command):
        if a.endswith("/qt6") and Path(a, "QtWidgets").is_dir():
            return a
    raise AssertionError("no Qt include folder with QtWidgets in the core's command")


class WidgetGuard(unittest.TestCase):
    def run_on(self, files):
        """The checker over one core source, main.cpp, beside the given files."""
        with tempfile.TemporaryDirectory() as d:
            for name, text in files.items():
                Path(d, name).write_text(text)
            command = core_command()
            args = shlex.split(command)
            args[args.index("-c") + 1] = str(Path(d, "main.cpp"))
            args[args.index("-o") + 1] = "CMakeFiles/varnel_core.dir/main.cpp.o"
            Path(d, "compile_commands.json").write_text(json.dumps(
                [{"directory": d, "command": shlex.join(args), "file": str(Path(d, "main.cpp"))}]))
            return check("widgets", d)

    def test_every_spelling_of_a_widget_header_fails(self):
        qt = qt_include_root(core_command())
        spellings = {
            "module path": "#include <QtWidgets/QWidget>\n",
            "the whole module": "#include <QtWidgets>\n",
            "lower-case file": "#include <QtWidgets/qpushbutton.h>\n",
            "absolute path": f"#include <{qt}/QtWidgets/qlabel.h>\n",
            "roundabout path": f'#include "{qt}/QtCore/../QtWidgets/qwidget.h"\n',
            "through a header": '#include "Indirect.h"\n',
            "class name only": "#include <QWidget>\n",  # not on the core's path: must not pass either
        }
        for name, line in spellings.items():
            with self.subTest(name):
                code, out = self.run_on({"main.cpp": line + "int main() {}\n",
                                         "Indirect.h": "#pragma once\n#include <QtWidgets/QDialog>\n"})
                self.assertEqual(code, 1, out)
                self.assertIn("main.cpp", out)

    def test_a_core_source_without_widgets_passes(self):
        code, out = self.run_on({"main.cpp": '#include "meter/Frame.h"\n#include <QtGui/QColor>\n'
                                             "#include <QtSerialPort/QSerialPort>\nint main() {}\n"})
        self.assertEqual(code, 0, out)

    def test_a_build_without_the_target_fails(self):
        code, out = check("widgets", BUILD, "no_such_target")
        self.assertEqual(code, 1, out)


class FolderRules(unittest.TestCase):
    CLEAN = {
        "base/Clock.h": "#pragma once\n#include <QDateTime>\n",
        "meter/Frame.h": '#pragma once\n#include "meter/Layout.h"\n',
        "meter/Layout.h": "#pragma once\n",
        "acquisition/Tick.h": '#include "base/Clock.h"\n#include "meter/Frame.h"\n',
        "chart/Chart.cpp": '#include "acquisition/Tick.h"\n#include "../base/Clock.h"\n',
        "viewer/Runs.cpp": '#include "chart/Chart.cpp"\n#include "base/Clock.h"\n',
        "shell/Form1.cpp": '#include "chart/Chart.cpp"\n#include "viewer/Runs.cpp"\n#include "Form1.moc"\n',
        "tests/support/Fake.h": '#include "base/Clock.h"\n',
        "tests/chart/ChartTest.cpp": '#include "support/Fake.h"\n#include "chart/Chart.cpp"\n',
    }

    def run_on(self, changes):
        with tempfile.TemporaryDirectory() as d:
            for name, text in {**self.CLEAN, **changes}.items():
                Path(d, name).parent.mkdir(parents=True, exist_ok=True)
                Path(d, name).write_text(text)
            return check("folders", d)

    def test_the_clean_tree_passes(self):
        code, out = self.run_on({})
        self.assertEqual(code, 0, out)

    def test_each_breach_fails_and_is_named(self):
        breaches = {
            "base includes the window": ({"base/Clock.h": '#include "shell/Form1.cpp"\n'}, "base/Clock.h"),
            "base includes the meter": ({"base/Clock.h": '#include <meter/Frame.h>\n'}, "base/Clock.h"),
            "meter includes the log": ({"meter/Layout.h": '#include "../acquisition/Tick.h"\n'}, "meter/Layout.h"),
            "the viewer includes the window": ({"viewer/Runs.cpp": '#include "shell/Form1.cpp"\n'},
                                               "viewer/Runs.cpp"),
            "a cycle": ({"acquisition/Tick.h": '#include "chart/Chart.cpp"\n'}, "acquisition -> chart"),
            "a cycle, spelled relative": ({"acquisition/Sub/Hook.h": '#include "../../chart/Chart.cpp"\n'},
                                          "acquisition -> chart"),
            "a cycle through the tests": ({"chart/Chart.cpp": '#include "support/Fake.h"\n'}, "chart -> tests"),
        }
        for name, (change, named) in breaches.items():
            with self.subTest(name):
                code, out = self.run_on(change)
                self.assertEqual(code, 1, out)
                self.assertIn(named, out)


if __name__ == "__main__":
    unittest.main()
