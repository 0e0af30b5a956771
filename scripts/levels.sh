# Sourced by the scripts that play every level: the game's levels, as many as its level file has records (the
# asset folder: HOUSEMOUSE_ASSETS, else the tree's assets/). Sets LEVEL_COUNT, LEVEL_LIST ("0 1 ... N-1") and
# ALL_OPEN, the --pref of a save with every level open.
LEVEL_FILE="${HOUSEMOUSE_ASSETS:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/assets}/levels/levels.json"
if ! LEVEL_COUNT="$(python3 -c 'import json, sys; print(len(json.load(open(sys.argv[1]))["levels"]))' "$LEVEL_FILE")"; then
    echo "$(basename "$0"): cannot read the level records in $LEVEL_FILE" >&2
    exit 2
fi
LEVEL_LIST="$(seq -s ' ' 0 $((LEVEL_COUNT - 1)))"
ALL_OPEN="GameData={\"LevelCompleted\":$((LEVEL_COUNT - 1)),\"Coins\":0,\"TotalScores\":0,\"CharacterUnlocked\":[true,false,false],\"RemoveAds\":false,\"FirstTime\":false}"
