/*
 * Runs each test in a fresh engine context built on a type registry and content library that are
 * loaded once and then shared. SetUpTestSuite fills the shared state, SetUp builds the context on
 * it and loads an empty scene, and TearDown takes the context down again. While a test steps
 * frames, each trace line is parsed into a list that Events filters by kind. A fixture that
 * overrides SetUp has to call this one first, and one that only borrows the shared state must have
 * SetUpTestSuite run before using it.
 */
#pragma once
// A one-client fixture on the shipped content and the game's registry: an empty scene to build
// small cases in, the trace kept as parsed JSON, frames stepped at 1/30 s.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/runtime/Context.h"
#include "game/GameTypes.h"
#include "tests/support/SceneHelpers.h"

namespace weaponstest {

class WeaponsFixture : public ::testing::Test {
  public:
    struct SharedState {
        std::unique_ptr<engine::TypeRegistry> registry;
        std::shared_ptr<engine::ContentLibrary> content;
    };
    // The registry and content every weapons test shares (read-only once contexts exist).
    static SharedState& Shared() {
        // Built on the first call and the same object in every source file that includes this
        // header, so templates added by one suite remain visible to later ones.
        static SharedState state;
        return state;
    }
    static void SetUpTestSuite() {
        // GoogleTest calls this once per suite, so the check lets only the first suite load the
        // content and register the types.
        if (!Shared().content) {
            Shared().registry = std::make_unique<engine::TypeRegistry>();
            game::RegisterGameTypes(*Shared().registry);
            Shared().content = testsupport::LoadContentOrEmpty(BR_CONTENT_DIR);
            Shared().content->AddScene("WeaponsTestScene", nlohmann::json::parse(R"({"objects": []})"),
                                       false);
            // A gun model in its holder, with every shot effect the record can name.
            Shared().content->AddTemplate("WeaponsTest/Hands", nlohmann::json::parse(R"({"object": {
              "name": "Hands", "children": [{"name": "Gun",
                "components": [{"type": "AudioSource", "playOnAwake": false},
                  {"type": "Light"}, {"type": "ParticleSystem", "playOnAwake": false},
                  {"type": "ComPonentControl", "Components": {
                    "useMuzzleflash": true, "sideMuzzle": "Gun/Side", "topMuzzle": "Gun/Top",
                    "frontMuzzle": "Gun/Front", "muzzleflashSideSprites": ["Flash0", "Flash1"],
                    "useLightFlash": true, "lightFlash": "Gun", "playSmoke": true,
                    "smokeParticles": "Gun", "sound": "GunShoot0", "audioSource": "Gun"}}],
                "children": [{"name": "Side", "components": [{"type": "MeshRenderer"}]},
                             {"name": "Top", "components": [{"type": "MeshRenderer"}]},
                             {"name": "Front", "components": [{"type": "MeshRenderer"}]}]}]}})"));
        }
    }

  protected:
    void SetUp() override {
        engine::ContextOptions options;
        options.content = Shared().content;
        options.seed = 7;
        ctx = std::make_unique<engine::Context>(*Shared().registry, options);
        scope = std::make_unique<engine::ContextScope>(*ctx);
        // The sink is set before the scene loads, so events from the load are recorded too.
        ctx->Trace().SetSink(
            [this](const std::string& line) { trace.push_back(nlohmann::json::parse(line)); });
        ctx->LoadSceneNow("WeaponsTestScene");
    }
    void TearDown() override {
        // The scope was made from the context and goes first. Resetting the context here also
        // matters for the trace: left to the destructor, members would go in reverse order and the
        // trace list would be gone before the context whose sink writes to it.
        scope.reset();
        ctx.reset();
    }

    void Step(int frames = 1) { ctx->StepFrames(frames); }
    // Steps whole seconds of 1/30 s frames.
    void StepSeconds(float seconds) { Step(static_cast<int>(seconds * 30.0f + 0.5f)); }
    // Returns copies in the order they were traced. Each trace line must have a "kind" key,
    // because the lookup on a const JSON object does not add a missing one.
    std::vector<nlohmann::json> Events(const std::string& kind) const {
        std::vector<nlohmann::json> out;
        for (auto& e : trace)
            if (e["kind"] == kind) out.push_back(e);
        return out;
    }
    engine::GameObject& Spawn(const std::string& templatePath, engine::Vector3 at = {}) {
        engine::GameObject* o = ctx->Instantiate(templatePath, at);
        EXPECT_NE(o, nullptr) << templatePath;
        return *o;
    }

    std::unique_ptr<engine::Context> ctx;
    std::unique_ptr<engine::ContextScope> scope;
    std::vector<nlohmann::json> trace;
};

}  // namespace weaponstest
