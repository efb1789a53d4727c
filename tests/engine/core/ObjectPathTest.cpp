// Finding an object by its path: the engine's lookup, and the scenario helper that must agree
// with it (the host's scripted players use the same one).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/objects/ObjectPath.h"
#include "tests/support/SceneHelpers.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

GameObject& Child(Context& ctx, GameObject& parent, const std::string& name) {
    GameObject& go = ctx.CreateGameObject(name);
    go.transform().SetParent(&parent.transform(), false);
    return go;
}

}  // namespace

TEST(ObjectPath, FindsThroughTheFirstRootThatHoldsThePath) {
    testsupport::TestWorld world;
    Context& ctx = world.AddContext();
    // Two roots named "Canvas": only the second holds the button; a third one is being destroyed.
    GameObject& first = ctx.CreateGameObject("Canvas");
    Child(ctx, first, "Panel");
    GameObject& second = ctx.CreateGameObject("Canvas");
    GameObject& panel = Child(ctx, second, "Panel");
    GameObject& button = Child(ctx, panel, "Button");
    GameObject& hiddenTip = Child(ctx, panel, "Tip");
    hiddenTip.SetActive(false);
    GameObject& dying = ctx.CreateGameObject("Dying");
    ctx.Destroy(dying);

    struct Case {
        std::string path;
        GameObject* want;
    };
    const std::vector<Case> cases = {
        {"Canvas", &first},  // a bare root name: the first root
        {"Canvas/Panel",
         first.transform().Find("Panel") ? &first.transform().Find("Panel")->gameObject() : nullptr},
        {"Canvas/Panel/Button", &button},  // the first root lacks it: the next one of that name
        {"Canvas/Panel/Tip", &hiddenTip},  // inactive objects are found
        {"Canvas/Panel/Missing", nullptr},
        {"Dying", nullptr},  // being destroyed
        {"Nobody/Panel", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(FindObjectAtPath(ctx, c.path), c.want);
        EXPECT_EQ(testsupport::ObjectAt(ctx, c.path), c.want);
    }
}
