// The screen marks: what the registered sources say they drew, written in the picture's own pixels (y from the
// top), one mark a line, for tools that check a screenshot.
#include "platform/core/ScreenMarks.h"
#include "platform/core/Log.h"
#include "support/EngineReset.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>
#include <stdexcept>

namespace {
class ScreenMarksTest : public ::testing::Test {
protected:
    void SetUp() override { hm_test::ResetEngineState(); }
    void TearDown() override { hm_test::ResetEngineState(); }
};

// Each line has to be a complete JSON value by itself, since parse throws on anything else. A
// newline at the end of the text adds no empty entry.
std::vector<nlohmann::json> Parse(const std::string& lines) {
    std::vector<nlohmann::json> out;
    std::istringstream in(lines);
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
}

ScreenMark Square(const std::string& kind, float x, float y, float side) {
    ScreenMark m;
    m.kind = kind;
    // The fill is a list of loops. This one has four corners, going round from (x, y).
    m.fill = {{{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}}};
    return m;
}
} // namespace

TEST_F(ScreenMarksTest, LinesAreInPictureRowsFromTheTop) {
    ScreenMark ring = Square("ring", 10.0f, 20.0f, 30.0f);
    // Two loops: an outer square from 5 to 45 across and 15 to 55 up, and the fill's own square as
    // the inner edge.
    ring.outline = {{{5.0f, 15.0f}, {45.0f, 15.0f}, {45.0f, 55.0f}, {5.0f, 55.0f}}, ring.fill[0]};
    ring.coveredBy = "Wall";
    auto lines = Parse(ScreenMarks::Lines({ring}, 100));
    ASSERT_EQ(lines.size(), 1u);
    const auto& j = lines[0];
    EXPECT_EQ(j["kind"], "ring");
    // The box holds fill and outline: screen y 15..55 is picture rows 45..85 in a picture 100 high.
    EXPECT_DOUBLE_EQ(j["x"].get<double>(), 5.0);
    // The top edge at screen y 55 becomes row 100 - 55 = 45.
    EXPECT_DOUBLE_EQ(j["y"].get<double>(), 45.0);
    EXPECT_DOUBLE_EQ(j["w"].get<double>(), 40.0);
    EXPECT_DOUBLE_EQ(j["h"].get<double>(), 40.0);
    // The first corner (10, 20) keeps its x and becomes row 100 - 20 = 80, so points are flipped
    // just like the box.
    EXPECT_EQ(j["fill"][0][0], nlohmann::json::array({10.0, 80.0}));
    EXPECT_EQ(j["outline"].size(), 2u);
    EXPECT_EQ(j["covered"], "Wall");
}

TEST_F(ScreenMarksTest, AMarkWithoutShapeIsLeftOutAndUncoveredHasNoCoveredField) {
    ScreenMark empty;
    empty.kind = "nothing";
    auto lines = Parse(ScreenMarks::Lines({empty, Square("dot", 0.0f, 0.0f, 2.0f)}, 10));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["kind"], "dot");
    EXPECT_FALSE(lines[0].contains("covered"));
    // A missing outline is written as an empty array, so a reader can loop over it without first
    // testing for the field.
    EXPECT_EQ(lines[0]["outline"], nlohmann::json::array());
}

TEST_F(ScreenMarksTest, SourcesAreCollectedByNameAndAFailingOneIsLoggedWithoutTheOthersLost) {
    LogCapture log;
    ScreenMarks::Register("a", [](std::vector<ScreenMark>& out) { out.push_back(Square("old", 0, 0, 1)); });
    // Registering a name again replaces its source, so "old" must not appear in the result.
    ScreenMarks::Register("a", [](std::vector<ScreenMark>& out) { out.push_back(Square("new", 0, 0, 1)); });
    ScreenMarks::Register("b", [](std::vector<ScreenMark>&) { throw std::runtime_error("no camera"); });
    ScreenMarks::Register("c", [](std::vector<ScreenMark>& out) { out.push_back(Square("last", 0, 0, 1)); });
    // Source "b" throws between two working ones; the mark of "c" shows that collecting goes on
    // after it.
    auto marks = ScreenMarks::Collect();
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_EQ(marks[0].kind, "new");
    EXPECT_EQ(marks[1].kind, "last");
    EXPECT_EQ(log.Count("Screen marks 'b' failed: no camera"), 1);
    ScreenMarks::Unregister("a");
    // Only "c" is left to deliver a mark, as "b" fails again.
    EXPECT_EQ(ScreenMarks::Collect().size(), 1u);
}

TEST_F(ScreenMarksTest, MarksGoBesideThePicture) {
    struct Case {
        const char* picture;
        const char* marks;
    } cases[] = {{"shots/level0.png", "shots/level0.marks.jsonl"},
                 {"a.b.png", "a.b.marks.jsonl"},
                 {"noext", "noext.marks.jsonl"},
                 {"x.PNG", "x.PNG.marks.jsonl"}};
    // Only a final ".png" in lower case is replaced; any other name keeps all its text and has the
    // new ending added.
    for (const Case& c : cases) EXPECT_EQ(ScreenMarks::PathBeside(c.picture), c.marks) << c.picture;
}
