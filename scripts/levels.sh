# Sourced by the scripts that play every level: the game's levels, as many as its level file has records (the
# asset folder: HOUSEMOUSE_ASSETS, else the tree's assets/). Sets LEVEL_COUNT, LEVEL_LIST ("0 1 ... N-1") and
# ALL_OPEN, the --pref of a save with every level open, and level_start_script, the script that takes a level's start
# picture.
LEVEL_FILE="${HOUSEMOUSE_ASSETS:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/assets}/levels/levels.json"
if ! LEVEL_COUNT="$(python3 -c 'import json, sys; print(len(json.load(open(sys.argv[1]))["levels"]))' "$LEVEL_FILE")"; then
    echo "$(basename "$0"): cannot read the level records in $LEVEL_FILE" >&2
    exit 2
fi
LEVEL_LIST="$(seq -s ' ' 0 $((LEVEL_COUNT - 1)))"
ALL_OPEN="GameData={\"LevelCompleted\":$((LEVEL_COUNT - 1)),\"Coins\":0,\"TotalScores\":0,\"CharacterUnlocked\":[true,false,false],\"RemoveAds\":false,\"FirstTime\":false}"

# Prints the script of a level's start picture: no full-screen ad in the menus, the level chosen from level
# selection, the opening cut-scene skipped and the mouse just placed, then `screenshot PNG [marks]` and quit.
#   level_start_script LEVEL PNG [marks]
level_start_script() {
    cat <<SCRIPT
ads first fill interstitial no
ads second fill interstitial no
ads first fill appopen no
until scene MainMenu 20
call GameManager.ChangeScene Level
until scene Level 5
wait 6
tap levelButtons$1
until scene GamePlay 20
wait 0.5
tap SkipCutCam
wait 1.5
screenshot $2${3:+ $3}
quit
SCRIPT
}
