#!/usr/bin/python3
"""A headless run maps none of SDL's, GL's, the windowing systems' or the sound devices' libraries, from its
first scene to its end; a window run loads them with the window module and still opens and draws; a binary whose
window module is missing says so and exits non-zero when asked for a window, and plays headless all the same.

Usage: lazy_window_test.py GAME_BINARY SOURCE_DIR (CTest passes both).
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

BINARY, SOURCE = sys.argv[1], sys.argv[2]
ASSETS = os.path.join(SOURCE, "assets")
MODULE = "libhousemouse-window.so"
# What a headless run has no use for: SDL and its video, sound and input back-ends, SDL_ttf's font stack, GL.
DEVICE_LIBS = re.compile(r"lib(SDL2|epoxy|GL|EGL|GLX|gbm|drm|X11|Xext|Xcursor|Xi|Xrandr|Xss|xcb|xkbcommon|wayland|"
                         r"decor|asound|pulse|samplerate|freetype|harfbuzz|housemouse-window)[-._]")


def device_libs(names):
    return sorted({os.path.basename(n) for n in names if DEVICE_LIBS.match(os.path.basename(n))})


def loaded(ld_debug_text):
    """The objects the dynamic loader opened, from LD_DEBUG=files output."""
    return re.findall(r"file=(\S+) \[\d+\];\s+(?:generating link map|needed by)", ld_debug_text)


def environment(**extra):
    env = {k: v for k, v in os.environ.items() if not k.startswith("LD_DEBUG")}
    # Mesa keeps allocations the leak checker cannot name (the sanitizer build runs this too).
    env["ASAN_OPTIONS"] = env.get("ASAN_OPTIONS", "") + ":detect_leaks=0"
    env.update(extra)
    return env


class LazyWindowTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.dir = self.tmp.name

    def tearDown(self):
        self.tmp.cleanup()

    def test_a_headless_run_maps_no_device_library_at_its_first_scene_or_after(self):
        debug = os.path.join(self.dir, "ld")
        env = environment(LD_DEBUG="files", LD_DEBUG_OUTPUT=debug)
        proc = subprocess.Popen([BINARY, "--headless", "--quiet", "--data-dir", os.path.join(self.dir, "data"),
                                 "--drive"], stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                env=env)
        # --drive waits at its first scene for the next command: the maps are read there.
        for line in proc.stdout:
            if b'"kind":"scene"' in line:
                break
        else:
            self.fail("no first scene: " + proc.stderr.read().decode())
        with open(f"/proc/{proc.pid}/maps") as f:
            mapped = {line.split()[-1] for line in f if ".so" in line.split()[-1]}
        # A few seconds of the first loading scene, sounds and analytics included, then the quit.
        out, err = proc.communicate(b"wait 4\nquit\n", timeout=60)
        self.assertEqual(proc.returncode, 0, err.decode())
        self.assertTrue(any("libc.so" in m for m in mapped), "the maps were read from the wrong process")
        self.assertEqual(device_libs(mapped), [], "mapped at the first scene")
        opened = []
        for name in os.listdir(self.dir):
            if name.startswith("ld."):
                with open(os.path.join(self.dir, name)) as f:
                    opened += loaded(f.read())
        self.assertTrue(any("libsqlite3" in o for o in opened), "LD_DEBUG wrote nothing to read")
        self.assertEqual(device_libs(opened), [], "opened during the run")

    def test_a_window_run_loads_the_module_and_draws(self):
        shot = os.path.join(self.dir, "first.png")
        debug = os.path.join(self.dir, "ld")
        env = environment(SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy", LD_DEBUG="files",
                          LD_DEBUG_OUTPUT=debug)
        proc = subprocess.run([BINARY, "--quiet", "--data-dir", os.path.join(self.dir, "data"), "--screenshot",
                               shot, "--screenshot-at", "0", "--quit-after", "0.2"],
                              env=env, capture_output=True, text=True, timeout=120)
        if proc.returncode != 0 and not os.environ.get("HM_REQUIRE_GL") and "OpenGL" in proc.stderr:
            self.skipTest("no OpenGL 3.3 here: " + proc.stderr.strip())
        self.assertEqual(proc.returncode, 0, proc.stderr)
        self.assertTrue(os.path.isfile(shot) and os.path.getsize(shot) > 1000, "no picture of the first frame")
        opened = []
        for name in os.listdir(self.dir):
            if name.startswith("ld."):
                with open(os.path.join(self.dir, name)) as f:
                    opened += loaded(f.read())
        names = [os.path.basename(o) for o in opened]
        self.assertIn(MODULE, names)
        self.assertTrue(any(n.startswith("libSDL2-2.0") for n in names), names)

    def test_a_window_run_asks_the_module_for_the_sound_device(self):
        # A driver SDL does not have: the module's sound device says it cannot start, and the window goes on.
        env = environment(SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="no-such-driver")
        proc = subprocess.run([BINARY, "--data-dir", os.path.join(self.dir, "data"), "--quit-after", "0.1"],
                              env=env, capture_output=True, text=True, timeout=120)
        if proc.returncode != 0 and not os.environ.get("HM_REQUIRE_GL") and "OpenGL" in proc.stderr:
            self.skipTest("no OpenGL 3.3 here: " + proc.stderr.strip())
        self.assertEqual(proc.returncode, 0, proc.stderr)
        self.assertIn("Audio: cannot start SDL audio", proc.stderr)

    def window_run(self, binary, data):
        env = environment(SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
        return subprocess.run([binary, "--assets", ASSETS, "--data-dir", data, "--quit-after", "0.1"], env=env,
                              capture_output=True, text=True, timeout=60)

    def test_a_module_that_does_not_load_is_named_with_the_reason(self):
        # An installed copy (bin/ beside lib/housemouse/) whose module file is no library.
        os.makedirs(os.path.join(self.dir, "bin"))
        os.makedirs(os.path.join(self.dir, "lib", "housemouse"))
        copy = os.path.join(self.dir, "bin", "housemouse")
        shutil.copy2(BINARY, copy)
        broken = os.path.join(self.dir, "lib", "housemouse", MODULE)
        with open(broken, "w") as f:
            f.write("not a shared object\n")
        data = os.path.join(self.dir, "data")
        window = self.window_run(copy, data)
        self.assertEqual(window.returncode, 1, window.stderr)
        self.assertIn(f"housemouse: the window module {broken} cannot be loaded: ", window.stderr)
        self.assertFalse(os.path.exists(data), "the run went on without a window")

    def test_without_the_module_a_window_run_says_so_and_headless_plays_on(self):
        bin_dir = os.path.join(self.dir, "bin")
        os.makedirs(bin_dir)
        copy = os.path.join(bin_dir, "housemouse")
        shutil.copy2(BINARY, copy)
        env = environment(SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
        window = self.window_run(copy, os.path.join(self.dir, "window-data"))
        self.assertEqual(window.returncode, 1, window.stderr)
        lines = [l for l in window.stderr.splitlines() if MODULE in l]
        self.assertEqual(len(lines), 1, window.stderr)
        self.assertRegex(lines[0], r"^housemouse: the window module .* is not installed beside the game \(looked for "
                         + re.escape(os.path.join(self.dir, "lib", "housemouse", MODULE)))
        self.assertIn("--headless runs without it", lines[0])
        self.assertFalse(os.path.exists(os.path.join(self.dir, "window-data")), "the run went on without a window")

        script = os.path.join(self.dir, "run.script")
        with open(script, "w") as f:
            f.write("wait 2\nquit\n")
        headless = subprocess.run([copy, "--headless", "--quiet", "--assets", ASSETS, "--data-dir",
                                   os.path.join(self.dir, "headless-data"), "--script", script, "--trace", "-"],
                                  env=env, capture_output=True, text=True, timeout=60)
        self.assertEqual(headless.returncode, 0, headless.stderr)
        self.assertIn('"kind":"scene"', headless.stdout)
        self.assertNotIn(MODULE, headless.stderr)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
