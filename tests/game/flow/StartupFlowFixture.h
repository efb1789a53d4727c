#pragma once
// Scenario fixture for the start-up flow: one registry with the flow's types, content built in
// code (or the shipped content folder), an in-process room hub, and one context per client.
// Step() runs every context once, then the hub, as the game host does. Scene loads are
// recorded from the trace with their simulated time.
#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/reflection/TypeRegistry.h"
#include "engine/core/runtime/Context.h"
#include "engine/ui/Slider.h"
#include "game/flow/startup/FlowStartupRegistration.h"
#include "game/flow/startup/LinkManager.h"
#include "game/flow/startup/LoadMain.h"
#include "net/NetworkService.h"
#include "net/RoomHub.h"
#include "tests/support/SceneHelpers.h"

namespace flowtest {

struct SceneEvent {
    std::string kind;  // "scene_load" or "scene_load_async"
    std::string scene;
    double t = 0;
};

class StartupFlowFixture : public ::testing::Test {
  protected:
    StartupFlowFixture() : hub(net::RoomLimits{}, 11) {
        engine::RegisterUi(registry);
        net::Register(registry);
        game::RegisterFlowStartup(registry);
        content = std::make_shared<engine::ContentLibrary>();
    }
    // On failure, each client's log helps more than the assertion alone.
    void TearDown() override {
        if (!HasFailure()) return;
        for (auto& c : clients)
            for (auto& line : c->Log().Captured())
                std::printf("[client %s] %s\n", c->Label().c_str(), line.text.c_str());
    }
    ~StartupFlowFixture() override {
        scope.reset();
        clients.clear();
        raw.clear();
    }

    // Scenes of the sequence with what the flow needs of them. The loading scene's driver
    // gets `gameMode` as its mode string.
    void AddFlowScenes(const std::string& gameMode = "multiple") {
        content->AddScene("Startup", {{"objects", nlohmann::json::array()}});
        content->AddScene("BeginScene", {{"objects", nlohmann::json::array()}});
        content->AddScene(
            "LoadingScene",
            {{"objects",
              {{{"name", "LoadText"}, {"components", {{{"type", "Text"}, {"text", "Loading"}}}}},
               {{"name", "LoadNum"}, {"components", {{{"type", "Text"}}}}},
               {{"name", "LoadSlider"}, {"components", {{{"type", "Slider"}}}}},
               {{"name", "LoadMain"},
                {"components",
                 {{{"type", "LoadMain"},
                   {"GameModeStr", gameMode},
                   {"loadSlider", "LoadSlider"},
                   {"loadText", "LoadText"},
                   {"loadNumText", "LoadNum"}}}}}}}});
        content->AddScene("WaitScene", {{"objects", nlohmann::json::array()}});
        content->AddScene("WaitScene_Offline", {{"objects", nlohmann::json::array()}});
    }

    // A client context; with `online` it gets a room service on the hub.
    engine::Context& AddClient(bool online = true, const net::LinkSettings& link = {}) {
        engine::ContextOptions options;
        options.seed = 100 + clients.size();
        options.label = std::to_string(clients.size());
        options.content = content;
        clients.push_back(std::make_unique<engine::Context>(registry, options));
        engine::Context& ctx = *clients.back();
        ctx.Log().SetCapture(true);
        events.emplace_back();
        auto* log = &events.back();
        ctx.Trace().SetSink([log](const std::string& line) {
            auto j = nlohmann::json::parse(line, nullptr, false);
            if (!j.is_object()) return;
            std::string kind = j.value("kind", std::string());
            if (kind == "scene_load" || kind == "scene_load_async")
                log->push_back({kind, j.value("scene", std::string()), j.value("t", 0.0)});
        });
        if (online) {
            net::ClientSettings settings;
            ctx.Install(std::make_unique<net::NetworkService>(ctx, hub.TransportFactory(link), settings));
        }
        if (!scope) scope = std::make_unique<engine::ContextScope>(ctx);
        return ctx;
    }

    // The room connector, as the start-up scene makes it: kept across every load.
    game::LinkManager& AddLinkManager(engine::Context& ctx, bool solo = false) {
        engine::ContextScope s(ctx);
        engine::GameObject& go = ctx.CreateGameObject("LinkManager");
        ctx.DontDestroyOnLoad(go);
        auto& link = go.AddComponent<game::LinkManager>();
        link.soloMode = solo;
        return link;
    }

    // A bare room session outside any context (another player's client), stepped with the rest.
    net::RoomClient& AddRawClient() {
        raw.push_back(std::make_unique<net::RoomClient>(hub.TransportFactory()));
        // A peer of the same build: the same remote-call table as the game's clients.
        raw.back()->SetMethodTable([this] { return registry.RemoteTableHash(); });
        return *raw.back();
    }

    void Step(int frames = 1) {
        for (int f = 0; f < frames; ++f) {
            for (auto& c : clients) c->StepFrame();
            for (auto& r : raw) {
                r->Dispatch(hub.Now());
                r->Flush(hub.Now());
            }
            hub.Step();
        }
    }
    // Steps until `condition` holds (true) or `maxFrames` pass (false).
    bool StepUntil(const std::function<bool()>& condition, int maxFrames) {
        return testsupport::StepUntil(condition, maxFrames, [this] { Step(); });
    }

    net::NetworkService& Service(size_t i) { return *net::NetworkService::Of(*clients.at(i)); }
    // The first recorded event of that kind and scene, or null.
    const SceneEvent* Find(size_t client, const std::string& kind, const std::string& scene) const {
        for (auto& e : events.at(client))
            if (e.kind == kind && e.scene == scene) return &e;
        return nullptr;
    }
    game::LoadMain* Loader(size_t i) { return clients.at(i)->FindObjectOfType<game::LoadMain>(); }

    engine::TypeRegistry registry;
    std::shared_ptr<engine::ContentLibrary> content;
    net::RoomHub hub;
    std::vector<std::unique_ptr<engine::Context>> clients;
    std::vector<std::unique_ptr<net::RoomClient>> raw;
    std::deque<std::vector<SceneEvent>> events;
    std::unique_ptr<engine::ContextScope> scope;
};

}  // namespace flowtest
