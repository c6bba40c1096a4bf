#!/usr/bin/env python3
"""The include check on a copy of the source tree: clean as it stands, and
failing, naming the file, for each kind of violation planted in the copy."""

import contextlib
import io
import os
import shutil
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
import check_includes  # noqa: E402

SOURCE = os.environ.get("LUMORA_SOURCE_DIR", os.path.join(HERE, "..", "..", ".."))
QT_INCLUDE_DIR = os.environ.get("LUMORA_QT_INCLUDE_DIR", "/usr/include/x86_64-linux-gnu/qt6")
LINKS = os.environ.get("LUMORA_LINK_GRAPH", "")


def copy_sources(source, target):
    for folder, dirs, files in os.walk(source):
        dirs[:] = [d for d in dirs if not d.startswith((".", "build"))]
        rel = os.path.relpath(folder, source)
        for name in files:
            if name.endswith((".cpp", ".h")):
                os.makedirs(os.path.join(target, rel), exist_ok=True)
                shutil.copy(os.path.join(folder, name), os.path.join(target, rel, name))


class IncludeCheck(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp()
        cls.tree = os.path.join(cls.work, "tree")
        copy_sources(SOURCE, cls.tree)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work)

    def run_check(self, links=None):
        """The exit status and what the check printed."""
        argv = ["--root", self.tree, "--qt-include-dir", QT_INCLUDE_DIR] + (["--links", links] if links else [])
        out = io.StringIO()
        with contextlib.redirect_stdout(out):
            status = check_includes.main(argv)
        return status, out.getvalue()

    def test_the_tree_as_it_stands_passes(self):
        status, printed = self.run_check(LINKS or None)
        self.assertEqual(status, 0, printed)

    def test_each_planted_violation_fails_naming_its_file(self):
        cases = [
            # A codec reaching up into the windows.
            ("formats/planted.cpp", '#include "platform/gui/window/form.h"\n', "formats does not build on platform_gui"),
            # Mail reaching into one program's folder.
            ("mail/planted.h", '#include "browser/mainform.h"\n', "mail does not build on browser_app"),
            # The viewer reaching into the browser.
            ("viewer/planted.cpp", '#include "browser/thumbs/thumbnails.h"\n', "viewer_app does not build on"),
            # Qt above the platform.
            ("ftp/planted.cpp", "#include <QString>\n", "Qt outside platform/"),
            # A widget header in a windowless room of the platform.
            ("platform/gui/drawing/planted.cpp", "#include <QWidget>\n", "a widget header in platform_guibase"),
            # The windowless room through a folder of its own library's reach is fine; a widget folder is not.
            ("imaging/io/planted.cpp", '#include "widgets/flatbutton.h"\n', "imaging_io does not build on widgets"),
        ]
        for path, line, fault in cases:
            with self.subTest(path=path):
                planted = os.path.join(self.tree, path)
                with open(planted, "w") as f:
                    f.write("// planted\n" + line)
                try:
                    status, printed = self.run_check()
                finally:
                    os.remove(planted)
                self.assertEqual(status, 1, printed)
                self.assertIn(f"{path}:2:", printed)
                self.assertIn(fault, printed)

    def test_tests_may_include_what_they_link(self):
        planted = os.path.join(self.tree, "formats/tests/planted_test.cpp")
        with open(planted, "w") as f:
            f.write('#include <QApplication>\n#include "imaging/views/rasterview.h"\n')
        try:
            status, printed = self.run_check()
        finally:
            os.remove(planted)
        self.assertEqual(status, 0, printed)

    def test_a_link_arrow_outside_the_layers_fails(self):
        links = os.path.join(self.work, "links.txt")
        with open(links, "w") as f:
            f.write("formats imaging_base JPEG::JPEG\nimaging_io imaging_base widgets\n")
        status, printed = self.run_check(links)
        self.assertEqual(status, 1, printed)
        self.assertIn("imaging_io links widgets", printed)
        self.assertNotIn("formats links", printed)


if __name__ == "__main__":
    unittest.main()
