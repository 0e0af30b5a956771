// The player's controls in the preference store: a key held by another action is refused, stored names SDL does
// not know (and other damaged values) are refused with a warning, and every choice is read back after a restart.
#include "state/GameTestSupport.h"

#include "state/ControlSettings.h"

using gametest::GameTest;
using A = ControlSettings::Action;

namespace {
// Adds nothing to the base fixture; it gives these tests a suite name of their own.
class ControlSettingsTest : public GameTest {};

// Bind returns an empty string when it takes the choice and the reason when it refuses. The cases
// rely on the default bindings, such as Space for Attack and W for Forward.
TEST_F(ControlSettingsTest, AKeyOrButtonAnotherActionHoldsIsRefusedNamingThatAction) {
    struct Case {
        A action;
        const char* key;
        const char* refusal;
    };
    // One call serves both devices: a name starting with "Pad " is meant for the controller, any
    // other for the keyboard. Up and Escape are held as fixed extra keys, although Key() names
    // only W for Forward.
    const Case cases[] = {
        {A::Act, "Space", "Space is already bound to Attack"},
        {A::Sprint, "W", "W is already bound to Forward"},
        {A::Attack, "Up", "Up is already bound to Forward"},    // a key that always moves forward
        {A::Act, "Escape", "Escape is already bound to Pause"}, // Escape always pauses
        {A::Sprint, "Pad A", "Pad A is already bound to Act"},  // the controller the same way
        {A::Attack, "Pad B", "Pad B is already bound to Pause"},
        {A::LookLeft, "Pad Y", "Look left takes no controller button"},
        {A::Act, "Pad Z", "the controller has no button Pad Z"},
        {A::Act, "Banana", "SDL knows no key 'Banana'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Both are read before the call, because a refused key must leave the button alone too,
        // and the other way round.
        const std::string key = ControlSettings::Key(c.action), pad = ControlSettings::Pad(c.action);
        EXPECT_EQ(ControlSettings::Bind(c.action, c.key), c.refusal);
        EXPECT_EQ(ControlSettings::Key(c.action), key) << "nothing changed";
        EXPECT_EQ(ControlSettings::Pad(c.action), pad);
    }
    // Looks at every action, not just those in the table, and has to run before the successful
    // bindings below, which do write to the store.
    for (const auto& info : ControlSettings::Actions()) {
        EXPECT_FALSE(PlayerPrefs::HasKey(std::string("Key.") + info.name)) << info.name << ": nothing stored";
        EXPECT_FALSE(PlayerPrefs::HasKey(std::string("Pad.") + info.name)) << info.name;
    }
    // Once the holder lets it go, the key is free; binding an action to its own key changes nothing.
    EXPECT_EQ(ControlSettings::Bind(A::Attack, "Left Ctrl"), "");
    // The very binding refused in the first case; it succeeds now only because Attack has moved to
    // Left Ctrl.
    EXPECT_EQ(ControlSettings::Bind(A::Act, "Space"), "");
    EXPECT_EQ(ControlSettings::Key(A::Act), "Space");
    // An action's own key must not count as a conflict with itself.
    EXPECT_EQ(ControlSettings::Bind(A::Act, "Space"), "");
}

// Checks the stored text first and then the values read after a restart, since the two spellings
// can differ: Forward is stored as "PrintScreen" but shown as "Printscreen".
TEST_F(ControlSettingsTest, EveryChoiceIsStoredUnderItsKeyAndReadBackAfterARestart) {
    ASSERT_EQ(ControlSettings::Bind(A::Sprint, "Left Ctrl"), "");
    ASSERT_EQ(ControlSettings::Bind(A::Forward, "Printscreen"), ""); // the window's name of SDL's "PrintScreen"
    // Key and button are separate slots, so this leaves Sprint's Left Ctrl in place.
    ASSERT_EQ(ControlSettings::Bind(A::Sprint, "Pad RB"), "");
    ControlSettings::SetLookSensitivity(250);
    ControlSettings::SetInvertLookY(true);
    ControlSettings::SetSprintMode(ControlSettings::SprintMode::Toggle);
    EXPECT_EQ(PlayerPrefs::GetString("Key.Sprint"), "Left Ctrl") << "SDL's own name";
    EXPECT_EQ(PlayerPrefs::GetString("Key.Forward"), "PrintScreen");
    // The "Pad " prefix is dropped in the store, as the preference's own name already says it.
    EXPECT_EQ(PlayerPrefs::GetString("Pad.Sprint"), "RB");
    EXPECT_EQ(PlayerPrefs::GetString("LookSensitivity"), "250");
    EXPECT_EQ(PlayerPrefs::GetString("InvertLookY"), "1");
    EXPECT_EQ(PlayerPrefs::GetString("SprintMode"), "toggle");

    Restart();
    // Cleared after the restart, so the empty log checked further down speaks for the reads in
    // between.
    log->Clear();
    EXPECT_EQ(ControlSettings::Key(A::Sprint), "Left Ctrl");
    EXPECT_EQ(ControlSettings::Key(A::Forward), "Printscreen");
    EXPECT_EQ(ControlSettings::Pad(A::Sprint), "Pad RB");
    EXPECT_EQ(ControlSettings::LookSensitivity(), 250);
    EXPECT_TRUE(ControlSettings::InvertLookY());
    EXPECT_EQ(ControlSettings::sprintMode(), ControlSettings::SprintMode::Toggle);
    EXPECT_TRUE(log->texts().empty());

    // Resetting removes the stored keys instead of writing the defaults into them, so after the
    // next restart Forward is W again.
    ControlSettings::ResetBindings();
    EXPECT_EQ(ControlSettings::Key(A::Sprint), "Left Shift");
    EXPECT_EQ(ControlSettings::Pad(A::Sprint), "Pad LB");
    EXPECT_FALSE(PlayerPrefs::HasKey("Key.Sprint"));
    EXPECT_FALSE(PlayerPrefs::HasKey("Pad.Sprint"));
    EXPECT_EQ(ControlSettings::LookSensitivity(), 250) << "the look and sprint settings are no bindings";
    Restart();
    EXPECT_EQ(ControlSettings::Key(A::Forward), "W");
}

TEST_F(ControlSettingsTest, DamagedStoredValuesAreRefusedWithOneWarningAndTheDefaultUsed) {
    struct Case {
        const char* pref;
        const char* value;
        const char* warning;
        // A function, because each setting has its own getter and type.
        std::function<bool()> kept; // the default (or the range's end) is what is used
    };
    // Each case damages one preference in an otherwise empty store. An unreadable value falls back
    // to the default, "fast" giving 100, while a number out of range goes to the nearer end, 5000
    // giving 300. A stored key that clashes loses to the present holder, so Attack keeps Space and
    // Act returns to E.
    const Case cases[] = {
        {"Key.Sprint", "Banana", "The stored Key.Sprint 'Banana' names no key SDL knows; ignored, using Left Shift",
         [] { return ControlSettings::Key(A::Sprint) == "Left Shift"; }},
        {"Key.Act", "Space", "The stored Key.Act 'Space' is the key of Attack already; ignored, using E",
         [] { return ControlSettings::Key(A::Act) == "E" && ControlSettings::Key(A::Attack) == "Space"; }},
        {"Pad.Act", "Z", "The stored Pad.Act 'Z' names no controller button; ignored, using A",
         [] { return ControlSettings::Pad(A::Act) == "Pad A"; }},
        {"LookSensitivity", "fast",
         "The stored LookSensitivity needs a whole number from 10 to 300; 'fast' ignored, "
         "using 100",
         [] { return ControlSettings::LookSensitivity() == 100; }},
        {"LookSensitivity", "5000",
         "The stored LookSensitivity needs a whole number from 10 to 300; '5000' "
         "ignored, using 300",
         [] { return ControlSettings::LookSensitivity() == 300; }},
        {"InvertLookY", "yes", "The stored InvertLookY needs a whole number from 0 to 1; 'yes' ignored, using 0",
         [] { return !ControlSettings::InvertLookY(); }},
        {"SprintMode", "run", "The stored SprintMode needs hold or toggle; 'run' ignored, using hold",
         [] { return ControlSettings::sprintMode() == ControlSettings::SprintMode::Hold; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pref) + "=" + c.value);
        // Emptied each round, or the damage of the case before would add its own warning. The
        // reset then makes Load read the store anew, and the log is cleared last so that it holds
        // only what Load and later reads write.
        PlayerPrefs::DeleteAll();
        PlayerPrefs::SetString(c.pref, c.value);
        ControlSettings::ResetForTests();
        log->Clear();
        ControlSettings::Load();
        EXPECT_TRUE(c.kept());
        ControlSettings::Key(A::Forward); // later reads warn no more
        // Exactly one entry, even after the extra read.
        EXPECT_EQ(log->texts(), std::vector<std::string>{c.warning});
    }
    // SDL's names in any case are names it knows.
    PlayerPrefs::DeleteAll();
    PlayerPrefs::SetString("Key.Sprint", "left ctrl");
    ControlSettings::ResetForTests();
    log->Clear();
    // No Load call here: the first read after the reset fetches the stored value by itself, and
    // "left ctrl" comes back in the usual spelling.
    EXPECT_EQ(ControlSettings::Key(A::Sprint), "Left Ctrl");
    EXPECT_TRUE(log->texts().empty());
}
} // namespace
