// The parachute skin: the stored selection picks the model's material before its first frame.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/runtime/Context.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Renderer.h"
#include "game/GameTypes.h"
#include "game/flow/profile/ParachuteTypeManager.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::PlayerPrefs;
using game::ParachuteTypeManager;

// The materials in these tests differ only by name, so comparing names is enough to tell which one
// the renderer holds.
engine::Material Named(std::string name) {
    engine::Material m;
    m.name = std::move(name);
    return m;
}

TEST(ParachuteTypeManagerTest, StoredSelectionPicksTheMaterial) {
    struct Case {
        const char* what;
        bool stored;
        int parachute;
        std::string expected;
        bool logged;
    };
    // Four materials go into the list below, so 0 to 3 are valid. 4 is the first index past the
    // end and -1 the first below it. Both must leave "ModelOwn" in place and log.
    const Case cases[] = {
        {"nothing stored: skin 0", false, 0, "Skin0", false},
        {"skin 2", true, 2, "Skin2", false},
        {"last skin", true, 3, "Skin3", false},
        {"past the list", true, 4, "ModelOwn", true},
        {"negative", true, -1, "ModelOwn", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new world for each case starts with an empty log, so a message from an earlier case
        // cannot satisfy the check at the end.
        testsupport::TestWorld world{game::RegisterGameTypes};
        engine::Context& ctx = world.AddContext();
        ctx.Log().SetCapture(true);
        if (c.stored) PlayerPrefs::SetInt("Parachute", c.parachute);
        auto& model = ctx.CreateGameObject("Parachute");
        auto& renderer = model.AddComponent<engine::MeshRenderer>();
        renderer.SetMaterial(Named("ModelOwn"));
        // The renderer has to be on the object already, because pMesh is bound before any frame
        // runs. The material list may be filled afterwards, since it is read only in the first
        // frame.
        auto& skin = model.AddComponent<ParachuteTypeManager>();
        skin.parachuteMats = {Named("Skin0"), Named("Skin1"), Named("Skin2"), Named("Skin3")};
        EXPECT_EQ(skin.pMesh.Get(), &renderer);
        EXPECT_EQ(renderer.material()->name, "ModelOwn");  // not before its first frame
        ctx.StepFrame();
        EXPECT_EQ(renderer.material()->name, c.expected);
        EXPECT_EQ(ctx.Log().Contains("no material for parachute"), c.logged);
    }
}

TEST(ParachuteTypeManagerTest, AModelWithoutRendererIsLoggedNotCrashed) {
    testsupport::TestWorld world{game::RegisterGameTypes};
    engine::Context& ctx = world.AddContext();
    ctx.Log().SetCapture(true);
    auto& skin = ctx.CreateGameObject("Bare").AddComponent<ParachuteTypeManager>();
    // With nothing stored the selection is 0, which is valid for this one-entry list, so the
    // missing renderer is the only thing left to complain about.
    skin.parachuteMats = {Named("Skin0")};
    ctx.StepFrame();
    EXPECT_TRUE(ctx.Log().Contains("no mesh renderer"));
}

}  // namespace
