#!/usr/bin/env python3
"""scripts/check-layers against copies of the tree with a fault planted in each: an upward
include that climbs with "..", one named from the top folder, a platform library including
another it has no business with, and upward links. The clean copy passes."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SOURCE = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else
                         os.path.join(os.path.dirname(__file__), "..", ".."))


def ignored(folder, names):
    top = os.path.abspath(folder) == SOURCE
    return [n for n in names if n == ".git" or (top and (n.startswith("build") or n == "demo-data"))]


class CheckLayers(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.mkdtemp(prefix="check-layers-")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.scratch)

    def copy(self, name):
        root = os.path.join(self.scratch, name)
        shutil.copytree(SOURCE, root, ignore=ignored, symlinks=True)
        return root

    def plant(self, root, path, text):
        with open(os.path.join(root, path), "a", encoding="utf-8") as f:
            f.write(text)

    def check(self, root, *options):
        return subprocess.run([sys.executable, os.path.join(root, "scripts", "check-layers"),
                               "--root", root, *options],
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)

    def test_the_tree_as_it_is_passes_includes_and_links(self):
        run = self.check(self.copy("clean"))
        self.assertEqual(run.returncode, 0, run.stdout)
        self.assertIn("every include and every link points down", run.stdout)

    def test_planted_includes_are_caught(self):
        cases = [
            ("platform/value/Value.cpp", '#include "../../adjust/frmAdjustCount.h"\n',
             'climbs with ".."'),
            ("platform/value/Value.cpp", '#include "counting/EntryRules.h"\n',
             "of the layer counting"),
            ("platform/gs1/ElementString.cpp", '#include "platform/reportengine/Report.h"\n',
             "of the layer platform/reportengine"),
            ("stocktake/CountCheck.cpp", '#include "adjust/GroupSeparatorKey.h"\n',
             "of the layer adjust"),
            ("adjust/CountQuestions.cpp", '#include "stocktake/CountFile.h"\n',
             "of the layer stocktake"),
        ]
        for number, (path, line, said) in enumerate(cases):
            with self.subTest(path=path, include=line.strip()):
                root = self.copy(f"include-{number}")
                self.plant(root, path, line)
                run = self.check(root, "--includes-only")
                self.assertEqual(run.returncode, 1, run.stdout)
                self.assertIn(path, run.stdout)
                self.assertIn(said, run.stdout)

    def test_planted_upward_links_are_caught(self):
        cases = [
            ("platform/gs1/CMakeLists.txt", "cw_gs1", "cw_reportengine",
             "target cw_gs1 (platform/gs1, level 6) links or depends on cw_reportengine"),
            ("records/CMakeLists.txt", "cw_records", "cw_counting",
             "target cw_records (records, level 12) links or depends on cw_counting"),
        ]
        for number, (path, target, linked, said) in enumerate(cases):
            with self.subTest(target=target, linked=linked):
                root = self.copy(f"link-{number}")
                self.plant(root, path, f"target_link_libraries({target} PUBLIC {linked})\n")
                run = self.check(root)
                self.assertEqual(run.returncode, 1, run.stdout)
                self.assertIn(said, run.stdout)

if __name__ == "__main__":
    unittest.main(verbosity=2)
