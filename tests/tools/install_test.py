#!/usr/bin/python3
"""`cmake --install` into a prefix: the files a desktop and a packager expect, valid for Debian's validators, and an
installed copy that still plays with sound once its prefix is moved elsewhere.

Usage: install_test.py CMAKE BUILD_DIR (CTest passes both).
"""

import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

CMAKE, BUILD = sys.argv[1], sys.argv[2]
APP_ID = "org.housemouse.HouseMouse"
ICON_SIZES = [48, 64, 128, 256, 512]
SOURCE_ASSETS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")
TO_MAIN_MENU = "until scene MainMenu 12\nframes 2\nquit\n"


def png_header(path):
    """(width, height, colour type) from a PNG's IHDR."""
    with open(path, "rb") as f:
        head = f.read(26)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        return None
    width, height = struct.unpack(">II", head[16:24])
    return width, height, head[25]


def run_game(binary, work, script):
    """Runs the installed binary headless on `script`; (exit code, stderr, trace records)."""
    with open(os.path.join(work, "run.script"), "w") as f:
        f.write(script)
    env = {k: v for k, v in os.environ.items() if k != "HOUSEMOUSE_ASSETS"}
    env["SDL_AUDIODRIVER"] = "dummy"
    trace = os.path.join(work, "trace.jsonl")
    proc = subprocess.run([binary, "--headless", "--quiet", "--data-dir", os.path.join(work, "data"), "--script",
                           os.path.join(work, "run.script"), "--trace", trace],
                          env=env, cwd=work, capture_output=True, text=True, timeout=60)
    records = []
    if os.path.exists(trace):
        with open(trace) as f:
            records = [json.loads(line) for line in f if line.strip()]
    return proc.returncode, proc.stderr, records


class InstallTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        cls.prefix = os.path.join(cls.tmp.name, "first", "usr")
        proc = subprocess.run([CMAKE, "--install", BUILD, "--prefix", cls.prefix], capture_output=True, text=True)
        if proc.returncode != 0:
            raise AssertionError("cmake --install failed:\n" + proc.stdout + proc.stderr)

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def path(self, *parts):
        return os.path.join(self.prefix, *parts)

    def test_the_binary_assets_and_documents_are_in_place(self):
        self.assertTrue(os.access(self.path("bin", "housemouse"), os.X_OK))
        data = self.path("share", "housemouse")
        self.assertTrue(os.path.isfile(os.path.join(data, "levels", "levels.json")))
        self.assertEqual(sorted(os.listdir(os.path.join(data, "audio"))),
                         sorted(os.listdir(os.path.join(SOURCE_ASSETS, "audio"))))
        self.assertTrue(os.path.isfile(self.path("share", "doc", "housemouse", "README.md")))
        modules = [os.path.join(d, f) for d, _, files in os.walk(self.path("lib")) for f in files
                   if f == "libhousemouse-window.so"]
        self.assertEqual([os.path.basename(os.path.dirname(m)) for m in modules], ["housemouse"])
        # The manual page is installed once the build writes one.
        if os.path.exists(os.path.join(BUILD, "housemouse.6")):
            self.assertTrue(os.path.isfile(self.path("share", "man", "man6", "housemouse.6")))

    def test_the_icons_are_transparent_pngs_of_every_size(self):
        for size in ICON_SIZES:
            icon = self.path("share", "icons", "hicolor", f"{size}x{size}", "apps", APP_ID + ".png")
            self.assertEqual(png_header(icon), (size, size, 6), icon)  # 6: RGBA

    def test_the_desktop_entry_launches_the_binary_with_the_icon(self):
        entry = self.path("share", "applications", APP_ID + ".desktop")
        with open(entry) as f:
            lines = f.read().splitlines()
        self.assertIn("Exec=housemouse", lines)
        self.assertIn("Icon=" + APP_ID, lines)
        validator = shutil.which("desktop-file-validate")
        if not validator:
            self.skipTest("desktop-file-validate is not installed (Debian: desktop-file-utils)")
        proc = subprocess.run([validator, entry], capture_output=True, text=True)
        self.assertEqual(proc.returncode, 0, proc.stdout + proc.stderr)
        self.assertEqual(proc.stdout.strip(), "", "no warnings either")

    def test_the_appstream_file_is_valid_and_names_the_desktop_entry(self):
        metainfo = self.path("share", "metainfo", APP_ID + ".metainfo.xml")
        with open(metainfo) as f:
            text = f.read()
        self.assertIn(f"<id>{APP_ID}</id>", text)
        self.assertIn(f'<launchable type="desktop-id">{APP_ID}.desktop</launchable>', text)
        validator = shutil.which("appstreamcli")
        if not validator:
            self.skipTest("appstreamcli is not installed (Debian: appstream)")
        proc = subprocess.run([validator, "validate", "--no-net", metainfo], capture_output=True, text=True)
        self.assertEqual(proc.returncode, 0, proc.stdout + proc.stderr)

    def test_a_moved_prefix_plays_to_the_main_menu_with_its_clips_and_refuses_a_copy_without_them(self):
        moved = os.path.join(self.tmp.name, "moved", "opt", "hm")
        os.makedirs(os.path.dirname(moved))
        work = os.path.join(self.tmp.name, "run")
        os.makedirs(work)
        os.rename(self.prefix, moved)
        try:
            code, err, records = run_game(os.path.join(moved, "bin", "housemouse"), work, TO_MAIN_MENU)
            silent_prefix = os.path.join(self.tmp.name, "silent-prefix")
            shutil.copytree(moved, silent_prefix, symlinks=True)
        finally:
            os.rename(moved, self.prefix)
        self.assertEqual(code, 0, err)
        self.assertIn("MainMenu", [r.get("name") for r in records if r["kind"] == "scene"])
        # The menu's music starts from its clip: a clip that did not load would be played as "".
        played = [r["clip"] for r in records if r["kind"] == "audio" and r["action"] == "play"]
        self.assertIn("MainMenuClip", played)
        clip_warnings = [r["text"] for r in records if r["kind"] == "log" and "AudioClips" in r["text"]]
        self.assertEqual(clip_warnings, [])

        # The window module comes along with the prefix: a window opens and draws.
        shot = os.path.join(work, "first.png")
        env = {k: v for k, v in os.environ.items() if k != "HOUSEMOUSE_ASSETS"}
        env.update(SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
        env["ASAN_OPTIONS"] = env.get("ASAN_OPTIONS", "") + ":detect_leaks=0"
        window = subprocess.run([os.path.join(silent_prefix, "bin", "housemouse"), "--quiet", "--data-dir",
                                 os.path.join(work, "window-data"), "--screenshot", shot, "--screenshot-at", "0",
                                 "--quit-after", "0.2"], env=env, cwd=work, capture_output=True, text=True,
                                timeout=120)
        if window.returncode != 0 and not os.environ.get("HM_REQUIRE_GL") and "OpenGL" in window.stderr:
            pass  # no GL here: nothing to tell about the module
        else:
            self.assertEqual(window.returncode, 0, window.stderr)
            self.assertTrue(os.path.isfile(shot), "no picture of the first frame")

        shutil.rmtree(os.path.join(silent_prefix, "share", "housemouse", "audio"))
        silent = os.path.join(self.tmp.name, "silent")
        os.makedirs(silent)
        code, err, records = run_game(os.path.join(silent_prefix, "bin", "housemouse"), silent, TO_MAIN_MENU)
        self.assertEqual(code, 2, err)
        self.assertIn(f"'{os.path.join(silent_prefix, 'share', 'housemouse')}' (missing audio/)", err)
        self.assertFalse(os.path.exists(os.path.join(silent, "data")), "nothing ran")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
