/*
 * Checks that an Animator stores parameters, writes trace records and runs its small state table.
 * Setters act at once, so the first two tests need no frames; transitions are evaluated as frames
 * pass, so the last test steps between changes. The trace test reads the records gathered by the
 * fixture's sink.
 */
#include "AnimTestSupport.h"

#include "platform/anim/Animator.h"

TEST_F(AnimTest, ParametersAreRecorded) {
    auto& a = GameObject::Create("Mouse").AddComponent<Animator>();
    EXPECT_EQ(a.GetFloat("Movement"), 0.0f);
    EXPECT_FALSE(a.GetBool("Dead"));
    EXPECT_EQ(a.triggerCount("Attack"), 0);
    EXPECT_EQ(a.lastTrigger(), "");

    a.SetFloat("Movement", 0.75f);
    a.SetBool("Dead", true);
    a.SetTrigger("Attack");
    a.SetTrigger("Attack");
    a.SetTrigger("Eat");
    EXPECT_EQ(a.GetFloat("Movement"), 0.75f);
    EXPECT_TRUE(a.GetBool("Dead"));
    EXPECT_EQ(a.triggerCount("Attack"), 2);
    EXPECT_EQ(a.triggerCount("Eat"), 1);
    EXPECT_EQ(a.lastTrigger(), "Eat");
    EXPECT_TRUE(a.IsTriggerSet("Attack"));
    a.ResetTrigger("Attack");
    EXPECT_FALSE(a.IsTriggerSet("Attack"));
    EXPECT_EQ(a.triggerCount("Attack"), 2) << "a reset does not undo the count";
}

// Values and triggers are traced when they differ from the last one, while triggerCount still
// counts each call.
TEST_F(AnimTest, TraceHasOneLinePerChangeNotPerFrame) {
    auto& a = GameObject::Create("Cat").AddComponent<Animator>();
    for (int frame = 0; frame < 100; ++frame) {
        a.SetTrigger("Run"); // enemies fire this every frame
        a.SetFloat("Movement", 1.0f);
        a.SetBool("Chasing", true);
    }
    a.SetTrigger("Attack");
    // Run is traced a second time because Attack came between. No frame has passed to consume the
    // first Run, so the comparison is with the last trigger fired, not with what is still set.
    a.SetTrigger("Run");
    a.SetFloat("Movement", 0.5f);
    a.SetBool("Chasing", false);

    std::vector<std::string> lines;
    for (auto& r : records) {
        EXPECT_EQ(r["object"], "Cat");
        lines.push_back(r["param"].get<std::string>() + "=" + r["value"].dump());
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"Run=\"trigger\"", "Movement=1.0", "Chasing=true", "Attack=\"trigger\"",
                                               "Run=\"trigger\"", "Movement=0.5", "Chasing=false"}));
    // 100 calls in the loop and one after it, although the trace holds just two Run lines.
    EXPECT_EQ(a.triggerCount("Run"), 101);
}

TEST_F(AnimTest, StateTableFollowsParametersAndConsumesTriggers) {
    auto& a = GameObject::Create("Cat").AddComponent<Animator>();
    a.AddState("Idle");
    a.AddTransition({"Idle", "Walk", "Movement", Animator::Condition::Greater, 0.1f});
    a.AddTransition({"Walk", "Idle", "Movement", Animator::Condition::Less, 0.1f});
    // The star matches whatever state is current, so Attack can be entered from Walk here.
    a.AddTransition({"*", "Attack", "Attack", Animator::Condition::If, 0.0f});
    a.AddTransition({"Attack", "Idle", "Attacking", Animator::Condition::IfNot, 0.0f});
    Frames(1);
    EXPECT_EQ(a.currentState(), "Idle");
    a.SetFloat("Movement", 0.5f);
    Frames(1);
    EXPECT_EQ(a.currentState(), "Walk");
    a.SetTrigger("Attack");
    // The bool must be true before the frame runs; otherwise the IfNot transition could leave
    // Attack again.
    a.SetBool("Attacking", true);
    Frames(1);
    EXPECT_EQ(a.currentState(), "Attack");
    EXPECT_FALSE(a.IsTriggerSet("Attack")) << "consumed by the transition";
    Frames(3);
    EXPECT_EQ(a.currentState(), "Attack") << "no trigger left to re-enter, bool still holds it";
    a.SetBool("Attacking", false);
    Frames(1);
    // Movement is still 0.5, which also satisfies Idle to Walk. Ending in Idle shows that one
    // frame takes a single transition; another frame could move on to Walk.
    EXPECT_EQ(a.currentState(), "Idle");
}
