// The script's "place" step offline: the copy goes where the offset says in the character's own
// frame, facing the character's yaw plus the step's; no character or an unknown template fails.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "apps/battle/script/ScriptPlacer.h"
#include "engine/core/runtime/Context.h"
#include "game/GameTypes.h"
#include "game/character/CharacterControl.h"
#include "game/flow/match/SingledModeContraled.h"
#include "tests/support/TestWorld.h"

namespace {

using battle::MatchScript;
using battle::ScriptPlacer;

// Runs ScriptPlacer::Place against a small offline world and checks both where the copy lands and
// what is written to the JSON fields. The constructor registers two templates, loads the scene and
// builds a controller and a character, but leaves those two unlinked. Each test sets
// playingCharacter itself, because that link is what gives Place a character to work from. Step()
// supplies the same offset and yaw for whatever template path it is given.
class ScriptPlacerOffline : public ::testing::Test {
  protected:
    ScriptPlacerOffline() : world(game::RegisterGameTypes) {
        world.Content().AddScene("MainScene_Offline", {{"objects", nlohmann::json::array()}});
        world.Content().AddTemplate("Crate", {{"object", {{"name", "Crate"}}}});
        // Apart from its name this differs from Crate only by the NetworkView component, so
        // HasNetworkView has one template of each kind to tell apart.
        world.Content().AddTemplate(
            "NetCrate", {{"object", {{"name", "NetCrate"}, {"components", {{{"type", "NetworkView"}}}}}}});
        engine::Context& ctx = world.AddContext();
        ctx.LoadSceneNow("MainScene_Offline");
        controller = &ctx.CreateGameObject("Controller").AddComponent<game::SingledModeContraled>();
        auto& body = ctx.CreateGameObject("Player");
        body.transform().SetPosition({10, 5, 0});
        // The quarter turn separates the character's frame from the world's: the offset applied
        // along world axes would give (11, 5, 2) instead of (12, 5, -1).
        body.transform().SetRotation(engine::Quaternion::Euler(0, 90, 0));
        character = &body.AddComponent<game::CharacterControl>();
    }
    MatchScript::Step Step(std::string path) {
        MatchScript::Step s;
        s.action = MatchScript::Action::Place;
        s.name = std::move(path);
        s.offset = {1, 0, 2};  // one to the right, two ahead
        s.yaw = 45;
        return s;
    }
    testsupport::TestWorld world;
    game::SingledModeContraled* controller = nullptr;
    game::CharacterControl* character = nullptr;
};

TEST_F(ScriptPlacerOffline, PutsTheCopyBesideTheCharacterInItsOwnFrame) {
    engine::Context& ctx = world.Ctx();
    controller->playingCharacter = character;
    nlohmann::json fields;
    ASSERT_TRUE(ScriptPlacer::Place({&ctx}, 0, Step("Crate"), fields));
    // Facing +x (yaw 90): ahead is +x, right is -z.
    engine::GameObject* crate = ctx.Find("Crate");
    ASSERT_NE(crate, nullptr);
    EXPECT_NEAR(crate->transform().position().x, 12, 1e-4);
    EXPECT_NEAR(crate->transform().position().y, 5, 1e-4);
    EXPECT_NEAR(crate->transform().position().z, -1, 1e-4);
    // The character's 90 plus the step's 45.
    EXPECT_NEAR(crate->transform().eulerAngles().y, 135, 1e-3);
    EXPECT_EQ(fields["template"], "Crate");
    EXPECT_NEAR(fields["pos"][0].get<double>(), 12, 1e-4);
    EXPECT_EQ(fields["view"], 0);
}

TEST_F(ScriptPlacerOffline, FailsWithoutACharacterOrATemplate) {
    engine::Context& ctx = world.Ctx();
    nlohmann::json fields;
    EXPECT_FALSE(ScriptPlacer::Place({&ctx}, 0, Step("Crate"), fields));  // nothing played yet
    controller->playingCharacter = character;
    // The character is set by now, so only the unknown template can make this fail; the fields
    // still name the template that was asked for.
    EXPECT_FALSE(ScriptPlacer::Place({&ctx}, 0, Step("GameProps/NoSuchThing"), fields));
    EXPECT_EQ(fields["template"], "GameProps/NoSuchThing");
    EXPECT_EQ(ctx.Find("Crate"), nullptr);
    EXPECT_TRUE(ScriptPlacer::HasNetworkView(ctx, "NetCrate"));
    EXPECT_FALSE(ScriptPlacer::HasNetworkView(ctx, "Crate"));
    EXPECT_FALSE(ScriptPlacer::HasNetworkView(ctx, "GameProps/NoSuchThing"));
}

}  // namespace
