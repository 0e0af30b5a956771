// Filling a heightfield with solids: an unrotated box filled row by row gives the very spans that casting a line
// down each of its columns gives.
#include "NavTestSupport.h"

#include "platform/nav/NavSolidRaster.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {
// Powers of two, so that box faces can lie exactly on cell centres and borders.
constexpr float kCell = 0.25f, kCellHeight = 0.125f;
constexpr int kClimb = 4;

struct FreeHeightfield {
    void operator()(rcHeightfield* hf) const { rcFreeHeightField(hf); }
};
using Heightfield = std::unique_ptr<rcHeightfield, FreeHeightfield>;

// A 10 x 8 m field from (-1, -1, -1), 6 m high, with the boxes filled in.
Heightfield Filled(const std::vector<NavSolid>& solids, bool everyColumn) {
    rcContext ctx(false);
    Heightfield hf(rcAllocHeightfield());
    const float bmin[3] = {-1.0f, -1.0f, -1.0f}, bmax[3] = {9.0f, 5.0f, 7.0f};
    EXPECT_TRUE(rcCreateHeightfield(&ctx, *hf, 40, 32, bmin, bmax, kCell, kCellHeight));
    const float cosSlope = std::cos(45.0f * Mathf::Deg2Rad);
    for (const NavSolid& s : solids)
        EXPECT_TRUE(NavSolidRaster::Fill(ctx, s, NavSolidRaster::Bounds(s), cosSlope, kClimb, *hf, everyColumn));
    return hf;
}

// Every column's spans as "x,z:smin-smax/area ..." for a readable difference.
std::string Columns(const rcHeightfield& hf) {
    std::string out;
    for (int z = 0; z < hf.height; ++z)
        for (int x = 0; x < hf.width; ++x)
            for (const rcSpan* s = hf.spans[x + z * hf.width]; s; s = s->next)
                out += std::to_string(x) + "," + std::to_string(z) + ":" + std::to_string(s->smin) + "-" +
                       std::to_string(s->smax) + "/" + std::to_string(s->area) + " ";
    return out;
}

struct Case {
    const char* name;
    std::vector<NavSolid> solids;
};

class UnrotatedBoxFill : public ::testing::TestWithParam<Case> {};

TEST_P(UnrotatedBoxFill, MatchesALineCastDownEveryColumn) {
    const auto& solids = GetParam().solids;
    std::string rows = Columns(*Filled(solids, false)), casts = Columns(*Filled(solids, true));
    EXPECT_FALSE(casts.empty()) << "the case fills nothing";
    EXPECT_EQ(rows, casts);
}

std::vector<NavSolid> RandomBoxes() {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> at(-2.0f, 10.0f), size(0.02f, 3.0f), up(-1.5f, 4.0f);
    std::vector<NavSolid> out;
    for (int i = 0; i < 300; ++i)
        out.push_back(NavSolidBox({at(rng), up(rng), at(rng)}, {size(rng), size(rng), size(rng)}));
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, UnrotatedBoxFill,
    ::testing::Values(Case{"FloorWithFurniture",
                           {NavSolidBox({4, -0.1f, 3}, {4, 0.1f, 3}), NavSolidBox({2, 0.5f, 2}, {0.5f, 0.5f, 0.7f})}},
                      // Faces exactly on cell centres (x 0.625 and 1.375) and on cell borders (z 0.5 and 1.5), then the
                      // other way round.
                      Case{"FacesOnTheGrid",
                           {NavSolidBox({1.0f, 0.25f, 1.0f}, {0.375f, 0.25f, 0.5f}),
                            NavSolidBox({4.0f, 0.25f, 3.0f}, {0.5f, 0.25f, 0.375f})}},
                      // Thinner than a cell along x, along z and both: only the points nearest the middle find them.
                      Case{"ThinnerThanACell",
                           {NavSolidBox({2.33f, 1, 3}, {0.03f, 1, 1.5f}), NavSolidBox({5, 1, 4.47f}, {1.2f, 1, 0.02f}),
                            NavSolidBox({6.51f, 1, 1.49f}, {0.04f, 1, 0.04f})}},
                      // Partly outside the field, below its floor and above its top.
                      Case{"CutByTheFieldsEdges",
                           {NavSolidBox({-1.5f, 0, 3}, {1.2f, 0.5f, 1}), NavSolidBox({8.7f, 0, 6.8f}, {1, 0.5f, 1}),
                            NavSolidBox({4, -1.2f, 4}, {1, 0.5f, 1}), NavSolidBox({4, 5.2f, 2}, {1, 0.5f, 1})}},
                      // The other sign of the same rotation and a mirrored extent.
                      Case{"NegatedIdentityAndNegativeExtent",
                           {NavSolidBox({2, 0.3f, 2}, {0.8f, 0.3f, 0.6f}, Quaternion(-1, 0, 0, 0)),
                            NavSolidBox({6, 0.4f, 5}, {-0.7f, 0.4f, -0.9f})}},
                      Case{"ThreeHundredRandomBoxes", RandomBoxes()}),
    [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

} // namespace
