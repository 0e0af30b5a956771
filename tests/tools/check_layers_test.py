#!/usr/bin/python3
"""The layer check: the tree passes, and each kind of back edge planted in a copy of the tree is named by file,
line and edge.

Usage: check_layers_test.py SOURCE_DIR (CTest passes it).
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SOURCE = sys.argv[1]
TOOL = os.path.join(SOURCE, "tools", "check-layers.py")


def check(root):
    r = subprocess.run([sys.executable, TOOL, "--root", root], capture_output=True, text=True, timeout=60)
    return r.returncode, r.stdout + r.stderr


class CheckLayersTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        cls.clean = os.path.join(cls.tmp.name, "clean")
        shutil.copytree(os.path.join(SOURCE, "src"), os.path.join(cls.clean, "src"))
        shutil.copy(os.path.join(SOURCE, "CMakeLists.txt"), cls.clean)

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def planted(self, file, include):
        """A copy of the tree with `include` added at the end of src/`file`; the tree and the added line's number."""
        root = tempfile.mkdtemp(dir=self.tmp.name)
        shutil.copytree(self.clean, root, dirs_exist_ok=True)
        path = os.path.join(root, "src", file)
        with open(path, encoding="utf-8") as f:
            lines = f.read().splitlines()
        lines.append(include)
        with open(path, "w", encoding="utf-8") as f:
            f.write("\n".join(lines) + "\n")
        return root, len(lines)

    def test_the_tree_holds(self):
        code, out = check(SOURCE)
        self.assertEqual(code, 0, out)
        self.assertIn("check-layers: the layers hold", out)

    def test_a_planted_back_edge_is_named_by_file_line_and_edge(self):
        cases = [
            # The hub reaching a screen: the cycle the ports broke.
            ("state/GameManager.cpp", '#include "menus/MainMenuHandler.h"', "state includes menus, a higher layer"),
            ("state/GameAssets.cpp", '#include "monetization/MonetizationData.h"',
             "state includes monetization, a higher layer"),
            ("monetization/ScreenAds.cpp", '#include "level/UIManager.h"',
             "monetization includes level, a higher layer"),
            ("menus/LevelHandler.cpp", '#include "scenes/GameScenes.h"', "menus includes scenes, a higher layer"),
            # Siblings of one layer.
            ("sound/SoundManager.cpp", '#include "analytics/GameAnalyticsManager.h"',
             "sound includes analytics, a folder of its own layer"),
            ("menus/MainMenuHandler.cpp", '#include "level/UIManager.h"',
             "menus includes level, a folder of its own layer"),
            ("actors/MouseController.cpp", '#include "menus/Eating.h"',
             "actors includes menus, a folder of its own layer"),
            # The rules that were there before the game's layers.
            ("scenes/GameScenes.cpp", '#include "qa/Autopilot.h"', "game code includes QA code"),
            ("level/UIManager.cpp", "#include <SDL2/SDL.h>", "game code includes a library header"),
            ("platform/core/Log.cpp", '#include "state/GameData.h"', "the engine layer includes state code"),
        ]
        for file, include, edge in cases:
            with self.subTest(file=file, include=include):
                root, line = self.planted(file, include)
                code, out = check(root)
                self.assertEqual(code, 1, out)
                self.assertIn(f"src/{file}:{line}: {edge}", out)
                self.assertIn("check-layers: 1 fault(s)", out, "only the planted edge is named")

    def test_allowed_edges_pass(self):
        cases = [
            ("level/TimeHandler.cpp", '#include "actors/MouseController.h"'),  # level and actors, both ways
            ("actors/PathFinder.cpp", '#include "level/UIManager.h"'),
            ("menus/LoadingHandler.cpp", '#include "monetization/MonetizationData.h"'),  # a lower layer
            ("scenes/LevelScene.cpp", '#include "actors/WayPoint.h"'),
            ("qa/PlayTally.cpp", '#include "scenes/GameScenes.h"'),
            ("main.cpp", '#include "qa/QaTools.h"'),
        ]
        for file, include in cases:
            with self.subTest(file=file, include=include):
                root, _ = self.planted(file, include)
                code, out = check(root)
                self.assertEqual(code, 0, out)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
