// What each level of the gameplay scene holds beyond the house: its items, home triggers and burnables, its
// enemy with waypoints, the objective script's references, the mouse's held food, the guide and the markers.
#pragma once

class GamePlayHandler;

// Called once by the scene builder after the house, the mouse, the cat, the UI and the ten level records exist.
// Every level's own things go under that level's "LevelObjects<N>" parent, so they are live only in that level.
void BuildGamePlayLevelContent(GamePlayHandler& gp);
