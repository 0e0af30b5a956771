// Component types made by name: a registered name gives a new component of that type, on no object yet; an
// unknown name gives none; a name taken by another type stays with the first and says so.
#include "CoreTestSupport.h"

#include "platform/core/ComponentTypes.h"
#include "platform/core/Log.h"

#include <algorithm>

namespace {
class MadeByName : public Component {
    HM_COMPONENT(MadeByName)
    int value = 7;
};
// Another type under the same name, as a second library might bring one.
class Impostor : public Component {
    HM_COMPONENT(Impostor)
};
std::unique_ptr<Component> MakeImpostor() {
    return std::make_unique<Impostor>();
}

class ComponentTypesTest : public ::testing::Test {
protected:
    void SetUp() override { hm_test::ResetEngineState(); }
    void TearDown() override { hm_test::ResetEngineState(); }
};
} // namespace

TEST_F(ComponentTypesTest, ARegisteredNameMakesItsTypeAndAnUnknownOneNothing) {
    ComponentTypes::Register<MadeByName>();
    ComponentTypes::Register<MadeByName>(); // again: nothing changes, nothing to report
    EXPECT_TRUE(ComponentTypes::Has("MadeByName"));
    std::vector<std::string> names = ComponentTypes::Names();
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    EXPECT_NE(std::find(names.begin(), names.end(), "MadeByName"), names.end());

    std::unique_ptr<Component> made = ComponentTypes::Create("MadeByName");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->typeName(), "MadeByName");
    ASSERT_NE(dynamic_cast<MadeByName*>(made.get()), nullptr);
    EXPECT_EQ(dynamic_cast<MadeByName*>(made.get())->value, 7);
    EXPECT_FALSE(made->hasGameObject());

    // Put on an object, it is found by its name there.
    GameObject& go = GameObject::Create("Holder");
    go.Attach(std::move(made));
    EXPECT_NE(go.GetComponent("MadeByName"), nullptr);

    for (const char* unknown : {"NoSuchType", "madebyname", ""}) {
        EXPECT_FALSE(ComponentTypes::Has(unknown)) << unknown;
        EXPECT_EQ(ComponentTypes::Create(unknown), nullptr) << unknown;
    }
}

TEST_F(ComponentTypesTest, ANameTakenByAnotherTypeStaysWithTheFirst) {
    ComponentTypes::Register<MadeByName>();
    LogCapture log;
    ComponentTypes::Register("MadeByName", MakeImpostor);
    EXPECT_TRUE(
        log.Contains("Component types: 'MadeByName' is registered already as another type; the first one stays"));
    auto made = ComponentTypes::Create("MadeByName");
    EXPECT_NE(dynamic_cast<MadeByName*>(made.get()), nullptr);
}
