// What a navigation bake is tuned by: the agent's size and reach, and the voxel size of the bake.
#pragma once

struct NavMeshBuildSettings {
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float agentClimb = 0.4f;    // highest ledge an agent steps up or down
    float agentSlope = 45.0f;   // steepest walkable slope, degrees
    float cellSize = 0.0f;      // horizontal voxel size; 0 picks agentRadius / 3
    float cellHeight = 0.0f;    // vertical voxel size; 0 picks half the cell size
    int tileSize = 64;          // tile edge in cells; tiles bake in parallel
    float minRegionArea = 2.0f; // islands smaller than this (square units) are dropped
    int maxThreads = 0;         // 0: one per processor the process may use
    // Bakes the plain way the quick paths are checked and timed against: a line cast down every column a solid
    // may cover, also for an unrotated box (filled row by row otherwise), and Recast's own span filters,
    // compact field, erosion, distance field and regions. The same mesh, slower.
    bool referenceBake = false;
};
