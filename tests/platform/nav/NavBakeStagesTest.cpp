// Our stages of a tile's bake against Recast's own, byte for byte, on varied heightfields: the span filters and
// compact field, erosion, distance field, regions, contours and polygons.
#include "platform/nav/NavCompactField.h"
#include "platform/nav/NavContours.h"
#include "platform/nav/NavDistanceField.h"
#include "platform/nav/NavPolyMesh.h"
#include "platform/nav/NavRegions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {
// Recast's objects come from its own allocation functions, so they must go back through the
// matching free function and not through delete.
struct FreeHeightfield {
    void operator()(rcHeightfield* hf) const { rcFreeHeightField(hf); }
};
struct FreeCompact {
    void operator()(rcCompactHeightfield* chf) const { rcFreeCompactHeightfield(chf); }
};
using Heightfield = std::unique_ptr<rcHeightfield, FreeHeightfield>;
using Compact = std::unique_ptr<rcCompactHeightfield, FreeCompact>;

// A solid block in one column of the grid, from smin to smax in height steps, with its area id.
struct Span {
    int x, z, smin, smax, area;
};

// A field to bake: its size, the solid spans added in order, and the agent it is filtered for.
struct Field {
    // Also becomes the test's name suffix, so it must be unique and made of letters and digits.
    std::string name;
    int width, depth;
    std::vector<Span> spans;
    int walkableHeight = 10, climb = 4, radius = 3;
    int border = 0, minRegion = 8, mergeRegion = 40; // in cells
};

// Names the case instead of dumping its bytes.
void PrintTo(const Field& f, std::ostream* os) {
    *os << f.name;
}

Heightfield Make(const Field& f) {
    // False turns off the context's logging and timers.
    rcContext ctx(false);
    Heightfield hf(rcAllocHeightfield());
    // The corner lies off zero, so a stage that lost the offset would show in the bounds. The far
    // corner follows from the size: a field 8 cells wide ends at -1 + 0.25 * 8 = 1.
    const float bmin[3] = {-1.0f, -2.0f, 3.0f}, bmax[3] = {-1.0f + 0.25f * static_cast<float>(f.width), 40.0f,
                                                           3.0f + 0.25f * static_cast<float>(f.depth)};
    EXPECT_TRUE(rcCreateHeightfield(&ctx, *hf, f.width, f.depth, bmin, bmax, 0.25f, 0.125f));
    // Overlapping spans in a column are merged as they are added, and the climb decides whether
    // their areas combine, so the order of the list is part of the input.
    for (const Span& s : f.spans)
        EXPECT_TRUE(rcAddSpan(&ctx, *hf, s.x, s.z, static_cast<unsigned short>(s.smin),
                              static_cast<unsigned short>(s.smax), static_cast<unsigned char>(s.area), f.climb));
    return hf;
}

Compact ByRecast(const Field& f) {
    rcContext ctx(false);
    Heightfield hf = Make(f);
    // These filters change the spans' areas in place and each works on what the one before left,
    // so their order affects the result.
    rcFilterLowHangingWalkableObstacles(&ctx, f.climb, *hf);
    rcFilterLedgeSpans(&ctx, f.walkableHeight, f.climb, *hf);
    rcFilterWalkableLowHeightSpans(&ctx, f.walkableHeight, *hf);
    Compact chf(rcAllocCompactHeightfield());
    EXPECT_TRUE(rcBuildCompactHeightfield(&ctx, f.walkableHeight, f.climb, *hf, *chf));
    return chf;
}

// One Build call has to do the work of the three filters and the compact field together. It starts
// from its own fresh heightfield, because the filters in the other path alter theirs. The links it
// fills in are needed by the later stages.
Compact Ours(const Field& f, NavSpanLinks& links) {
    Heightfield hf = Make(f);
    Compact chf(rcAllocCompactHeightfield());
    EXPECT_TRUE(NavCompactField::Build(f.walkableHeight, f.climb, *hf, *chf, links));
    return chf;
}

template <typename T> std::vector<unsigned char> Bytes(const T* p, int n) {
    std::vector<unsigned char> out(sizeof(T) * static_cast<size_t>(n));
    // An empty array may be a null pointer, which memcpy must not be given even for zero bytes.
    if (n > 0) std::memcpy(out.data(), p, out.size());
    return out;
}

// Compares two fields exactly, floats included. The sizes come first and end the comparison when
// they differ, because the array reads below depend on them. Region ids are stored in the spans,
// so comparing the span bytes covers them too.
void ExpectSame(const rcCompactHeightfield& a, const rcCompactHeightfield& b) {
    ASSERT_EQ(a.width, b.width);
    ASSERT_EQ(a.height, b.height);
    ASSERT_EQ(a.spanCount, b.spanCount);
    EXPECT_EQ(a.walkableHeight, b.walkableHeight);
    EXPECT_EQ(a.walkableClimb, b.walkableClimb);
    EXPECT_EQ(a.borderSize, b.borderSize);
    EXPECT_EQ(a.maxDistance, b.maxDistance);
    EXPECT_EQ(a.maxRegions, b.maxRegions);
    EXPECT_EQ(std::memcmp(a.bmin, b.bmin, sizeof a.bmin), 0);
    EXPECT_EQ(std::memcmp(a.bmax, b.bmax, sizeof a.bmax), 0);
    EXPECT_EQ(a.cs, b.cs);
    EXPECT_EQ(a.ch, b.ch);
    EXPECT_EQ(Bytes(a.cells, a.width * a.height), Bytes(b.cells, b.width * b.height));
    EXPECT_EQ(Bytes(a.spans, a.spanCount), Bytes(b.spans, b.spanCount));
    EXPECT_EQ(Bytes(a.areas, a.spanCount), Bytes(b.areas, b.spanCount));
    // Before the distance field is built there is no distance array, and then both sides must lack
    // it.
    ASSERT_EQ(a.dist == nullptr, b.dist == nullptr);
    if (a.dist) {
        EXPECT_EQ(Bytes(a.dist, a.spanCount), Bytes(b.dist, b.spanCount));
    }
}

// Floors at smooth heights with steps and slopes, boxes on them, overhangs, and loose spans of any area.
// `pocks`: one floor cell in this many is a hole or unwalkable (0: none).
Field Random(const std::string& name, unsigned seed, int width, int depth, int loose, int pocks) {
    // A fixed seed gives both sides the same field, since each builds its heightfield from the one
    // list of spans.
    std::mt19937 rng(seed);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    // Walkable stands in the list twice, so half the draws give it; the other half is shared by
    // the null area and an area of another number.
    const int areas[] = {RC_NULL_AREA, RC_WALKABLE_AREA, RC_WALKABLE_AREA, 7};
    Field f{name, width, depth, {}};
    f.walkableHeight = pick(4, 16);
    f.climb = pick(1, 6);
    f.radius = pick(0, 3);
    f.border = pick(0, 8);
    f.minRegion = pick(0, 80);
    f.mergeRegion = pick(0, 500);
    const int step = pick(0, 3);
    for (int z = 0; z < depth; ++z)
        for (int x = 0; x < width; ++x) {
            // Without pocks the value is 2, which is neither a hole (0) nor unwalkable (1). With
            // pocks at 60, about one cell in 60 becomes each of these.
            const int pock = pocks > 0 ? pick(0, pocks - 1) : 2;
            if (pock == 0) continue; // a hole in the floor
            // The product is taken before the remainder, so tops stay between 8 and 30. With step
            // 3, cell x = 26, z = 9 gives (2 + 1) * 3 = 9 and a top of 17; step 0 gives a flat
            // floor at 8.
            const int top = 8 + (x / 13 + z / 9) * step % 23;
            f.spans.push_back({x, z, 0, top, pock == 1 ? RC_NULL_AREA : RC_WALKABLE_AREA});
        }
    for (int b = pick(3, 20); b > 0; --b) {
        const int x0 = pick(0, width - 1), z0 = pick(0, depth - 1), bw = pick(1, 12), bd = pick(1, 12);
        const int lo = pick(0, 40), hi = lo + pick(1, 30), area = areas[pick(0, 3)];
        // Boxes may start near the far edges, so they are cut off there; a span outside the grid
        // would have no column.
        for (int z = z0; z < std::min(depth, z0 + bd); ++z)
            for (int x = x0; x < std::min(width, x0 + bw); ++x) f.spans.push_back({x, z, lo, hi, area});
    }
    for (int i = 0; i < loose; ++i) {
        const int lo = pick(0, 200);
        f.spans.push_back({pick(0, width - 1), pick(0, depth - 1), lo, lo + pick(1, 12), areas[pick(0, 3)]});
    }
    return f;
}

// A column of many open spans next to another: neighbours above the 63rd span cannot be linked.
Field Stacked() {
    // Three columns in the first row and only the middle one in the second. Floors repeat every 5
    // units, beyond the climb of 3, so a span can only link to its own level. The gaps of 3 leave
    // room for the height of 2.
    Field f{"StackedColumns", 3, 2, {}};
    f.walkableHeight = 2;
    f.climb = 3;
    for (int k = 0; k < 90; ++k)
        for (int x = 0; x < 3; ++x) f.spans.push_back({x, 0, 5 * k, 5 * k + 2, RC_WALKABLE_AREA});
    for (int k = 0; k < 90; ++k) f.spans.push_back({1, 1, 5 * k, 5 * k + 2, RC_WALKABLE_AREA});
    return f;
}

// A flat floor from the very bottom of the field to its edges, and one at the very top of a span's range.
Field AtTheLimits() {
    Field f{"AtTheLimits", 12, 9, {}};
    for (int z = 0; z < 9; ++z)
        for (int x = 0; x < 12; ++x) {
            // The first four rows are 1 high and the rest 3, a step of 2 that the default climb of
            // 4 allows.
            f.spans.push_back({x, z, 0, z < 4 ? 0 + 1 : 3, RC_WALKABLE_AREA});
            if (x > 6) f.spans.push_back({x, z, RC_SPAN_MAX_HEIGHT - 3, RC_SPAN_MAX_HEIGHT, RC_WALKABLE_AREA});
        }
    return f;
}

std::vector<Field> Fields() {
    std::vector<Field> out = {Field{"Empty", 8, 8, {}}, Stacked(), AtTheLimits(),
                              Field{"OneColumn", 1, 1, {{0, 0, 0, 4, RC_WALKABLE_AREA}}}};
    // Width grows with the seed while depth shrinks: 27 by 85 cells for seed 1, 104 by 30 for seed
    // 12. The remainders mix the rest, so seeds 4, 8 and 12 have no loose spans and seeds 3, 6, 9
    // and 12 have no pocks.
    for (unsigned seed = 1; seed <= 12; ++seed)
        out.push_back(Random("Random" + std::to_string(seed), seed, 20 + static_cast<int>(seed) * 7,
                             90 - static_cast<int>(seed) * 5, static_cast<int>(seed % 4) * 300,
                             static_cast<int>(seed % 3) * 60));
    return out;
}

class VoxelPasses : public ::testing::TestWithParam<Field> {};

TEST_P(VoxelPasses, FilteredCompactFieldIsRecasts) {
    NavSpanLinks links;
    Compact ours = Ours(GetParam(), links), theirs = ByRecast(GetParam());
    ExpectSame(*ours, *theirs);
    // The links name the very spans the connections do.
    for (int z = 0; z < ours->height; ++z)
        for (int x = 0; x < ours->width; ++x) {
            // A cell holds the index of its first span and how many follow, so its spans lie side
            // by side in the array.
            const rcCompactCell& c = ours->cells[x + z * ours->width];
            for (int i = static_cast<int>(c.index); i < static_cast<int>(c.index + c.count); ++i)
                for (int dir = 0; dir < 4; ++dir) {
                    const int con = rcGetCon(ours->spans[i], dir);
                    const int want =
                        con == RC_NOT_CONNECTED
                            ? links.none
                            : static_cast<int>(
                                  ours->cells[x + rcGetDirOffsetX(dir) + (z + rcGetDirOffsetY(dir)) * ours->width]
                                      .index) +
                                  con;
                    // A connection is only a position within the neighbour's column, while a link
                    // is an index into the whole span array. If the neighbour's column starts at
                    // 120 and the connection is 2, the link must be 122.
                    ASSERT_EQ(links.at(i, dir), want) << "span " << i << " direction " << dir;
                }
        }
    // Past the last span, a place whose links lead back to itself.
    ASSERT_EQ(links.none, ours->spanCount);
    for (int dir = 0; dir < 4; ++dir) EXPECT_EQ(links.at(links.none, dir), links.none);
}

TEST_P(VoxelPasses, ErosionAndDistanceFieldAreRecasts) {
    const Field& f = GetParam();
    rcContext ctx(false);
    NavSpanLinks links;
    Compact ours = Ours(f, links), theirs = ByRecast(f);
    // Erosion changes areas but neither removes nor moves spans, so the links made with the field
    // stay usable for the later stages.
    NavDistanceField::Erode(f.radius, *ours, links);
    ASSERT_TRUE(rcErodeWalkableArea(&ctx, f.radius, *theirs));
    // Compared after each stage, so a failure points to the stage that caused it.
    ExpectSame(*ours, *theirs);
    ASSERT_TRUE(NavDistanceField::Build(*ours, links));
    ASSERT_TRUE(rcBuildDistanceField(&ctx, *theirs));
    ExpectSame(*ours, *theirs);
    // Built again over a field that has one already, as a rebuild does.
    ASSERT_TRUE(NavDistanceField::Build(*ours, links));
    ExpectSame(*ours, *theirs);
}

TEST_P(VoxelPasses, RegionsAreRecasts) {
    const Field& f = GetParam();
    rcContext ctx(false);
    NavSpanLinks links;
    Compact ours = Ours(f, links), theirs = ByRecast(f);
    NavDistanceField::Erode(f.radius, *ours, links);
    ASSERT_TRUE(NavDistanceField::Build(*ours, links));
    ASSERT_TRUE(rcErodeWalkableArea(&ctx, f.radius, *theirs));
    ASSERT_TRUE(rcBuildDistanceField(&ctx, *theirs));
    // Regions grow from the distance field, which in turn depends on the eroded areas, so both
    // sides must go through the same stages first.
    ASSERT_TRUE(NavRegions::Build(*ours, links, f.border, f.minRegion, f.mergeRegion));
    ASSERT_TRUE(rcBuildRegions(&ctx, *theirs, f.border, f.minRegion, f.mergeRegion));
    ExpectSame(*ours, *theirs);
}

struct FreeContours {
    void operator()(rcContourSet* c) const { rcFreeContourSet(c); }
};
using Contours = std::unique_ptr<rcContourSet, FreeContours>;

// Regions built both ways from the field (the same, as tested above), then the contours.
void BothContours(const Field& f, float maxError, int maxEdgeLen, Contours& ours, Contours& theirs, int& holes) {
    // A failed ASSERT in here only leaves this function, so callers check that both contour sets
    // exist before using them.
    rcContext ctx(false);
    NavSpanLinks links;
    Compact a = Ours(f, links), b = ByRecast(f);
    NavDistanceField::Erode(f.radius, *a, links);
    ASSERT_TRUE(NavDistanceField::Build(*a, links));
    ASSERT_TRUE(NavRegions::Build(*a, links, f.border, f.minRegion, f.mergeRegion));
    ASSERT_TRUE(rcErodeWalkableArea(&ctx, f.radius, *b));
    ASSERT_TRUE(rcBuildDistanceField(&ctx, *b));
    ASSERT_TRUE(rcBuildRegions(&ctx, *b, f.border, f.minRegion, f.mergeRegion));
    ours.reset(rcAllocContourSet());
    theirs.reset(rcAllocContourSet());
    ASSERT_TRUE(NavContours::Build(*a, links, maxError, maxEdgeLen, *ours));
    ASSERT_TRUE(rcBuildContours(&ctx, *b, maxError, maxEdgeLen, *theirs));
    holes = 0;
    // Recast empties a hole's contour once it is joined to its outline, so contours without
    // vertices count the merged holes.
    for (int i = 0; i < theirs->nconts; ++i) holes += theirs->conts[i].nverts == 0; // merged into an outline
}

TEST_P(VoxelPasses, ContoursAreRecasts) {
    const Field& f = GetParam();
    // The pairs vary how closely outlines follow the cells and how long an edge may be; a length
    // of 0 turns off the splitting of long edges.
    for (auto [maxError, maxEdgeLen] : {std::pair{1.3f, 72}, std::pair{0.5f, 0}, std::pair{3.0f, 12}}) {
        Contours ours, theirs;
        int holes = 0;
        BothContours(f, maxError, maxEdgeLen, ours, theirs, holes);
        ASSERT_TRUE(ours && theirs);
        ASSERT_EQ(ours->nconts, theirs->nconts);
        EXPECT_EQ(std::memcmp(ours->bmin, theirs->bmin, sizeof ours->bmin), 0);
        EXPECT_EQ(std::memcmp(ours->bmax, theirs->bmax, sizeof ours->bmax), 0);
        EXPECT_EQ(ours->cs, theirs->cs);
        EXPECT_EQ(ours->ch, theirs->ch);
        EXPECT_EQ(ours->width, theirs->width);
        EXPECT_EQ(ours->height, theirs->height);
        EXPECT_EQ(ours->borderSize, theirs->borderSize);
        EXPECT_EQ(ours->maxError, theirs->maxError);
        for (int i = 0; i < ours->nconts; ++i) {
            const rcContour &a = ours->conts[i], &b = theirs->conts[i];
            ASSERT_EQ(a.nverts, b.nverts) << "contour " << i;
            ASSERT_EQ(a.nrverts, b.nrverts) << "contour " << i;
            // Each vertex takes four ints: three coordinates and a value with region and flags.
            // The raw outline in the next check has the same layout.
            EXPECT_EQ(Bytes(a.verts, 4 * a.nverts), Bytes(b.verts, 4 * b.nverts)) << "contour " << i;
            EXPECT_EQ(Bytes(a.rverts, 4 * a.nrverts), Bytes(b.rverts, 4 * b.nrverts)) << "contour " << i;
            EXPECT_EQ(a.reg, b.reg);
            EXPECT_EQ(a.area, b.area);
        }
    }
}

struct FreePolyMesh {
    void operator()(rcPolyMesh* m) const { rcFreePolyMesh(m); }
};
using PolyMesh = std::unique_ptr<rcPolyMesh, FreePolyMesh>;

TEST_P(VoxelPasses, PolygonsAreRecasts) {
    const Field& f = GetParam();
    rcContext ctx(false);
    // With 3 vertices polygons stay triangles, while 4 and 6 let neighbouring triangles be merged.
    for (int nvp : {6, 3, 4}) {
        Contours ours, theirs;
        int holes = 0;
        BothContours(f, 1.3f, 72, ours, theirs, holes);
        ASSERT_TRUE(ours && theirs);
        PolyMesh a(rcAllocPolyMesh()), b(rcAllocPolyMesh());
        const bool built = NavPolyMesh::Build(*ours, nvp, *a);
        // Failing is part of the comparison: both must succeed or both must fail, and after a
        // failure there is no mesh to compare.
        ASSERT_EQ(built, rcBuildPolyMesh(&ctx, *theirs, nvp, *b));
        if (!built) continue;
        ASSERT_EQ(a->nverts, b->nverts);
        ASSERT_EQ(a->npolys, b->npolys);
        ASSERT_EQ(a->maxpolys, b->maxpolys);
        EXPECT_EQ(a->nvp, b->nvp);
        EXPECT_EQ(std::memcmp(a->bmin, b->bmin, sizeof a->bmin), 0);
        EXPECT_EQ(std::memcmp(a->bmax, b->bmax, sizeof a->bmax), 0);
        EXPECT_EQ(a->cs, b->cs);
        EXPECT_EQ(a->ch, b->ch);
        EXPECT_EQ(a->borderSize, b->borderSize);
        EXPECT_EQ(a->maxEdgeError, b->maxEdgeError);
        EXPECT_EQ(Bytes(a->verts, 3 * a->nverts), Bytes(b->verts, 3 * b->nverts));
        // A polygon takes 2 * nvp entries, its vertex indices and then its neighbours. All
        // maxpolys places are compared, so the unused ones past npolys must match as well.
        EXPECT_EQ(Bytes(a->polys, 2 * nvp * a->maxpolys), Bytes(b->polys, 2 * nvp * b->maxpolys));
        EXPECT_EQ(Bytes(a->regs, a->maxpolys), Bytes(b->regs, b->maxpolys));
        EXPECT_EQ(Bytes(a->areas, a->maxpolys), Bytes(b->areas, b->maxpolys));
        // Flags exist only for the finished polygons, so the length here is npolys and not
        // maxpolys.
        EXPECT_EQ(Bytes(a->flags, a->npolys), Bytes(b->flags, b->npolys));
    }
}

TEST(VoxelPassesCases, TheFieldsHaveOutlinesWithHolesMerged) {
    // Guards the contour cases above against testing only fields without outlines or holes.
    int contours = 0, holes = 0;
    for (const Field& f : Fields()) {
        Contours ours, theirs;
        int merged = 0;
        BothContours(f, 1.3f, 72, ours, theirs, merged);
        // Counted on Recast's side, so these totals describe the test fields and not our result.
        contours += theirs->nconts;
        holes += merged;
    }
    EXPECT_GT(contours, 50);
    EXPECT_GT(holes, 3);
}

TEST(VoxelPassesCases, RandomFieldsHaveDeepInteriorsAndEroded) {
    // Guards the cases above against testing only trivial fields.
    rcContext ctx(false);
    // No loose spans and no pocks, so the floor is whole. The agent sizes drawn at random are
    // replaced below, before the field is built from them.
    Field f = Random("Check", 5, 60, 60, 0, 0);
    f.walkableHeight = 6;
    f.climb = 4;
    f.radius = 2;
    NavSpanLinks links;
    Compact chf = Ours(f, links);
    const int before = chf->spanCount;
    int walkable = 0;
    for (int i = 0; i < before; ++i) walkable += chf->areas[i] != RC_NULL_AREA;
    NavDistanceField::Erode(f.radius, *chf, links);
    int after = 0;
    for (int i = 0; i < before; ++i) after += chf->areas[i] != RC_NULL_AREA;
    ASSERT_TRUE(NavDistanceField::Build(*chf, links));
    EXPECT_GT(after, 0);
    // Together with the check above: erosion must take some of the walkable spans but not all of
    // them.
    EXPECT_LT(after, walkable);
    // Distances count about two for each cell, so a value above 8 means some span lies more than
    // four cells from the nearest border.
    EXPECT_GT(chf->maxDistance, 8);
}

// The list of fields is made when the tests are registered, and each field's name becomes part of
// its test's name.
INSTANTIATE_TEST_SUITE_P(Fields, VoxelPasses, ::testing::ValuesIn(Fields()),
                         [](const ::testing::TestParamInfo<Field>& param) { return param.param.name; });

} // namespace
