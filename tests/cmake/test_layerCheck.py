#!/usr/bin/env python3
"""The layer check (cmake/layerCheck.py) fails on planted wrong includes and names them: in a small
made-up tree, and in a copy of the real tree with the real target graph."""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "cmake", "layerCheck.py")
REAL = argparse.Namespace(graph=None, root=None)


def runCheck(root, graph):
    done = subprocess.run([sys.executable, CHECK, "--graph", graph, "--root", root], capture_output=True, text=True)
    return done.returncode, done.stdout + done.stderr


# The made-up tree: base below kit below app; kit's ui part lies above app in kit's folder; other
# declares only base (through a generator expression, as whole-archive links are written).
TARGETS = {
    "trevix_base": ("trevix/base", [], {"base.h": [], "base.cpp": ["trevix/base/base.h"]}),
    "trevix_kit": ("trevix/kit", ["trevix_base"], {"kit.h": ["trevix/base/base.h"], "kit.cpp": ["trevix/kit/kit.h"]}),
    "trevix_app": ("trevix/app", ["trevix_kit"],
                   {"app.h": [], "app.cpp": ["trevix/app/app.h", "trevix/base/base.h", "trevix/kit/kit.h"]}),
    "trevix_kit_ui": ("trevix/kit/ui", ["trevix_kit", "trevix_app"], {"kitUi.cpp": ["trevix/kit/kit.h"]}),
    "trevix_other": ("trevix/other", ["$<LINK_LIBRARY:WHOLE_ARCHIVE,trevix_base>"],
                     {"other.cpp": ["trevix/base/base.h"]}),
}


class MadeUpTree(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="layerCheck")
        self.addCleanup(shutil.rmtree, self.root)
        self.graph = os.path.join(self.root, "targetGraph.txt")
        lines = []
        for target, (folder, deps, files) in TARGETS.items():
            os.makedirs(os.path.join(self.root, folder), exist_ok=True)
            lines.append("target\t%s\tSTATIC_LIBRARY" % target)
            lines.extend("dep\t%s\t%s" % (target, dep) for dep in deps)
            for name, includes in files.items():
                self.write(folder + "/" + name, includes)
                if name.endswith(".cpp"):
                    lines.append("source\t%s\t%s/%s" % (target, folder, name))
        with open(self.graph, "w") as out:
            out.write("\n".join(lines) + "\n")

    def write(self, path, includes):
        with open(os.path.join(self.root, path), "w") as out:
            out.write("#pragma once\n" if path.endswith(".h") else "")
            out.write("".join('#include "%s"\n' % include for include in includes))

    def plant(self, path, include):
        with open(os.path.join(self.root, path), "a") as out:
            out.write('#include "%s"\n' % include)

    def failingOutput(self, path, include):
        """The check's output once path includes include, the check having failed."""
        self.plant(path, include)
        code, out = runCheck(self.root, self.graph)
        self.assertEqual(code, 1)
        return out

    def test_layeredTreePasses(self):
        self.assertEqual(runCheck(self.root, self.graph), (0, ""))

    def test_wrongIncludeIsNamedWithItsTargetsAndCircle(self):
        out = self.failingOutput("trevix/base/base.cpp", "trevix/app/app.h")
        self.assertIn('trevix/base/base.cpp:2: includes "trevix/app/app.h" of trevix_app, which trevix_base does not '
                      "declare below itself", out)
        self.assertIn("folder circle: trevix/app -> trevix/base -> trevix/app", out)

    def test_undeclaredIncludeWithoutCircle(self):
        out = self.failingOutput("trevix/other/other.cpp", "trevix/kit/kit.h")
        self.assertIn('trevix/other/other.cpp:2: includes "trevix/kit/kit.h" of trevix_kit, which trevix_other', out)
        self.assertNotIn("folder circle", out)

    def test_headerIsCheckedForTheTargetOfItsFolder(self):
        out = self.failingOutput("trevix/kit/kit.h", "trevix/app/app.h")
        self.assertIn('trevix/kit/kit.h:3: includes "trevix/app/app.h" of trevix_app, which trevix_kit', out)

    def test_folderCircleOfDeclaredIncludes(self):
        # The ui part may use the app, but its folder then includes from a folder that includes from it.
        out = self.failingOutput("trevix/kit/ui/kitUi.cpp", "trevix/app/app.h")
        self.assertNotIn("does not declare", out)
        self.assertIn("folder circle: trevix/app -> trevix/kit -> trevix/app", out)
        self.assertIn('trevix/kit/ui/kitUi.cpp:2: includes "trevix/app/app.h"', out)


class RealTree(unittest.TestCase):
    def test_plantedIncludeInTheFoundationFails(self):
        if not REAL.graph:
            self.skipTest("needs --graph and --root of a configured tree")
        copy = tempfile.mkdtemp(prefix="layerCheckTree")
        self.addCleanup(shutil.rmtree, copy)
        keep = shutil.ignore_patterns("*.png", "*.bmp", "*.ico", "*.txt", "*.emf", "*.svg")
        for top in ("trevix", "vorx", "platform", "hiresglyphs"):
            shutil.copytree(os.path.join(REAL.root, top), os.path.join(copy, top), ignore=keep)
        planted = "trevix/foundation/vxStream.cpp"
        with open(os.path.join(copy, planted), "a") as out:
            out.write('#include "trevix/charts/vxChart.h"\n')
        code, out = runCheck(copy, REAL.graph)
        self.assertEqual(code, 1)
        self.assertRegex(out, r'trevix/foundation/vxStream.cpp:\d+: includes "trevix/charts/vxChart.h" of '
                              r"trevix_charts, which trevix_foundation does not declare below itself")
        self.assertIn("folder circle: ", out)
        self.assertRegex(out, r'trevix/foundation/vxStream.cpp:\d+: includes "trevix/charts/vxChart.h"\n')


if __name__ == "__main__":
    parser = argparse.ArgumentParser(add_help=False)
    parser.add_argument("--graph")
    parser.add_argument("--root")
    known, rest = parser.parse_known_args()
    REAL.graph, REAL.root = known.graph, known.root
    unittest.main(argv=[sys.argv[0]] + rest)
