/*
 * Checks a singleton lookup that returns the live object, or null with one error line per place.
 * The tests call it repeatedly and count the errors in the fixture's log. Reported places are
 * remembered across calls until ResetMissingReports, so the counts hold only if a test starts with
 * none remembered.
 */
#include "state/GameTestSupport.h"

#include "state/PersistentDataManager.h"
#include "state/Required.h"

#include <string>
#include <vector>

using gametest::GameTest;

namespace {
class RequiredTest : public GameTest {
protected:
    std::vector<LogLine> Errors() const {
        std::vector<LogLine> out;
        for (auto& l : log->lines())
            if (l.level == LogLevel::Error) out.push_back(l);
        return out;
    }
};

TEST_F(RequiredTest, AMissingSingletonIsOneErrorLinePerPlaceAsFromTheCaller) {
    // Asked every frame, as a component's Update would: still one line for the place.
    for (int frame = 0; frame < 5; ++frame) EXPECT_EQ(Required<PersistentDataManager>("save"), nullptr);
    EXPECT_EQ(Required<PersistentDataManager>("quit"), nullptr);
    // The same text from another source line adds no error: places are told apart by the text
    // passed in.
    EXPECT_EQ(Required<PersistentDataManager>("save"), nullptr);

    auto errors = Errors();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].text, "PersistentDataManager is missing (save)");
    EXPECT_EQ(errors[1].text, "PersistentDataManager is missing (quit)");
    EXPECT_EQ(errors[0].file, "tests/state/RequiredTest.cpp") << "the line names the place that needed it";
}

TEST_F(RequiredTest, ALiveSingletonIsReturnedWithoutALine) {
    auto& data = GameObject::Create("PersistentDataManager").AddComponent<PersistentDataManager>();
    EXPECT_EQ(Required<PersistentDataManager>("save"), &data);
    Destroy(data.gameObject());
    Frames(1);
    EXPECT_EQ(Required<PersistentDataManager>("save"), nullptr) << "a destroyed one counts as missing";
    // The one error comes from the lookup after the destroy; the successful one logged nothing.
    EXPECT_EQ(Errors().size(), 1u);
}

TEST_F(RequiredTest, ForgottenReportsAreWrittenAgain) {
    Required<PersistentDataManager>("save");
    // Without this the second lookup would stay silent and the count would be 1.
    ResetMissingReports();
    Required<PersistentDataManager>("save");
    EXPECT_EQ(LogCount("PersistentDataManager is missing (save)"), 2);
}
} // namespace
