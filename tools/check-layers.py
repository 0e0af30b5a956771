#!/usr/bin/env python3
"""Fails when the code breaks the layering: the engine layer (src/platform) includes game or QA code, an engine
module includes a sibling module it does not link (directly or through its links), game code includes a library
type (SDL, GL, Bullet, Recast/Detour, SQLite, curl) or QA code, code outside src/qa other than src/main.cpp includes
QA code (main alone registers the QA tools), the game library is built from the QA folder, or a game folder includes
a folder of its own layer or of a higher one.

The game's layers, bottom to top (the engine layer lies below them all):
  state                           records, the persistent data manager, the hub and the ports it calls up through
  sound, analytics, monetization  services the hub and the screens ask for
  level, actors, menus            the screens and what moves on them
  scenes                          the builders that put the screens together
  qa                              the QA tools
  main                            src/main.cpp (the files directly under src/)
A folder includes only itself and folders of lower layers. Folders of one layer do not include each other, but for
level and actors: the gameplay scene and the characters on it use each other both ways (the mouse opens the
gameplay panels, the panels read the mouse), so they are one layer in two folders. A lower layer that must reach a
higher one does it through an interface of its own that the higher one installs (state/Port.h, state/RewardRoutes.h).
Run from anywhere: `python3 tools/check-layers.py [--root TREE]` (TREE: another checkout; default this one)."""
import argparse
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
SRC = ROOT / "src"
GAME_DIRS = ["state", "level", "actors", "menus", "sound", "monetization", "analytics", "scenes"]
# Bottom to top; "main" stands for the files directly under src/.
GAME_LAYERS = [["state"], ["sound", "analytics", "monetization"], ["level", "actors", "menus"], ["scenes"], ["qa"],
               ["main"]]
LAYER_OF = {folder: n for n, layer in enumerate(GAME_LAYERS) for folder in layer}
# Same-layer folders that may include each other (both ways).
SIBLINGS = {frozenset(("level", "actors"))}
LIBRARY_HEADERS = re.compile(r"^(SDL2?/|SDL[._]|epoxy/|GL/|GLES|EGL/|bullet/|Bullet|bt[A-Z]|btBullet|Recast|Detour|"
                             r"DetourTileCache|sqlite3|curl/)")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def includes(path):
    for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
        m = INCLUDE.match(line)
        if m:
            yield number, m.group(1), m.group(2)


def top_folder(name):
    # A project include is written from src/: "platform/core/Log.h", "level/UIManager.h".
    first = name.split("/", 1)[0]
    return first if (SRC / first).is_dir() and "/" in name else None


def layer_fault(own, other):
    """Why a file of game folder `own` may not include one of game folder `other`, or None when it may."""
    if own not in LAYER_OF or other not in LAYER_OF or own == other:
        return None
    if LAYER_OF[other] > LAYER_OF[own]:
        return f"{own} includes {other}, a higher layer"
    if LAYER_OF[other] == LAYER_OF[own] and frozenset((own, other)) not in SIBLINGS:
        return f"{own} includes {other}, a folder of its own layer"
    return None


def engine_modules(cmake):
    """{folder under src/platform: (module, [hm_* modules it links])} from the hm_module lines."""
    modules = {}
    for m in re.finditer(r"hm_module\((hm_\w+)\s+src/platform/(\S+)([^)]*)\)", cmake):
        modules[m.group(2)] = (m.group(1), re.findall(r"\bhm_\w+", m.group(3)))
    return modules


def linked(module, links):
    """Every module reached from `module` through its links (a linked library's links come along)."""
    seen, todo = set(), list(links.get(module, []))
    while todo:
        dep = todo.pop()
        if dep not in seen:
            seen.add(dep)
            todo.extend(links.get(dep, []))
    return seen


def main():
    global ROOT, SRC
    parser = argparse.ArgumentParser(description="Checks the include layers of the tree.")
    parser.add_argument("--root", type=pathlib.Path, default=ROOT, help="the tree to check (default: this one)")
    ROOT = parser.parse_args().root.resolve()
    SRC = ROOT / "src"
    faults = []
    cmake = (ROOT / "CMakeLists.txt").read_text()
    modules = engine_modules(cmake)
    links = dict(modules.values())
    for path in sorted(SRC.rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        rel = path.relative_to(SRC)
        layer = rel.parts[0] if len(rel.parts) > 1 else None
        game_folder = layer if layer else "main"
        for number, quote, name in includes(path):
            where = f"src/{rel}:{number}: "
            folder = top_folder(name) if quote == '"' else None
            if layer == "platform" and folder and folder != "platform":
                faults.append(where + f"the engine layer includes {folder} code ({name})")
            if layer == "platform" and folder == "platform" and len(rel.parts) > 2:
                own, sibling = rel.parts[1], name.split("/")[1]
                if own in modules and sibling in modules and sibling != own:
                    module, other = modules[own][0], modules[sibling][0]
                    if other not in linked(module, links):
                        faults.append(where + f"{module} includes {name} but does not link {other}")
            if layer in GAME_DIRS:
                if folder == "qa":
                    faults.append(where + f"game code includes QA code ({name})")
                if LIBRARY_HEADERS.match(name):
                    faults.append(where + f"game code includes a library header ({name})")
            elif folder == "qa" and layer not in ("qa", "platform") and str(rel) != "main.cpp":
                faults.append(where + f"only src/main.cpp and src/qa include QA code ({name})")
            if folder and folder != "qa":  # who may include QA code is the rule above
                fault = layer_fault(game_folder, folder)
                if fault:
                    faults.append(where + f"{fault} ({name})")
    game = re.search(r"hm_game_library\(hm_game(.*?)\)", cmake, re.S)
    if not game:
        faults.append("CMakeLists.txt: no hm_game_library(hm_game ...) to check")
    else:
        if re.search(r"src/qa\b", game.group(1)):
            faults.append("CMakeLists.txt: the game library is built from src/qa")
        if re.search(r"\bhm_qa\b|\bhm_app\b", game.group(1)):
            faults.append("CMakeLists.txt: the game library links QA or app code")
    for m in re.finditer(r"hm_module\((hm_\w+)\s+src/platform/\S+([^)]*)\)", cmake):
        if re.search(r"\bhm_(game|qa)\b", m.group(2)):
            faults.append(f"CMakeLists.txt: engine module {m.group(1)} links game or QA code")
    for f in faults:
        print(f)
    if faults:
        print(f"check-layers: {len(faults)} fault(s)")
        return 1
    print("check-layers: the layers hold")
    return 0


if __name__ == "__main__":
    sys.exit(main())
