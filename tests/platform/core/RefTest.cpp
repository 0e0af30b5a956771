/*
 * Checks that a Ref still reads as set after Destroy, then turns empty together with its copies
 * and base-class Refs once the frame applies the destroy.
 */
#include "CoreTestSupport.h"

TEST_F(EngineTest, RefReadsEmptyOnlyAfterTheDestroyIsApplied) {
    auto& go = GameObject::Create("a");
    auto& r = go.AddComponent<Recorder>();
    Ref<Recorder> ref(r);
    Ref<Component> base = ref;
    EXPECT_TRUE(ref);
    EXPECT_EQ(base.get(), &r);
    // Only the component goes, so its object can still be asked below.
    Destroy(r);
    EXPECT_TRUE(ref);
    Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(base);
    EXPECT_EQ(go.GetComponent<Recorder>(), nullptr);
    EXPECT_THROW((void)ref->label, MissingReferenceError);
}

TEST_F(EngineTest, DefaultRefIsEmptyAndCopiesShareEmptiness) {
    Ref<GameObject> none;
    EXPECT_FALSE(none);
    EXPECT_THROW((void)none->name, MissingReferenceError);
    auto& go = GameObject::Create("a");
    Ref<GameObject> a(go), b = a;
    Destroy(go);
    Frames(1);
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
}
