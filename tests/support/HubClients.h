#pragma once
// The clients of an in-process room: one engine::Context per client (seed, label = its index,
// the shared content), each client's trace lines parsed into its own list of JSON events, an
// optional room service on the hub's transport, and a first scene. Step() runs every client
// once, then the hub, as the game host does. The scenario fixtures own one (most through
// testsupport::HubFixture, which adds the accessors and the room join they share) and keep
// their own set-up (scenes, templates, how each client joins the room) around it.
//
// Header-only so the support library does not link the room service: every binary that uses
// this already links it through the game.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/reflection/TypeRegistry.h"
#include "engine/core/runtime/Context.h"
#include "net/NetworkService.h"
#include "net/RoomHub.h"

namespace testsupport {

class HubClients {
  public:
    struct Options {
        bool online = true;       // a room service on the hub
        bool captureLog = false;  // keep the client's log lines (Log().Captured())
        // Runs with the new context current just before its room service goes in (the player's
        // name, which the service reads).
        std::function<void(engine::Context&)> beforeService;
    };

    // `hubSeed` seeds the hub (its ids and its room choices).
    explicit HubClients(engine::TypeRegistry& registry, uint64_t hubSeed = 5)
        : hub(net::RoomLimits{}, hubSeed), registry_(registry) {}
    // The clients go before the hub they talk to.
    ~HubClients() { clients.clear(); }
    HubClients(const HubClients&) = delete;
    HubClients& operator=(const HubClients&) = delete;

    // A new client; with a non-empty `firstScene` that scene is loaded (a failed load is a test
    // failure carrying the loader's error). Its index is clients.size() - 1 afterwards.
    engine::Context& Add(uint64_t seed, const std::string& firstScene, Options how) {
        const size_t index = clients.size();
        engine::ContextOptions options;
        options.seed = seed;
        options.label = std::to_string(index);
        options.content = content;
        clients.push_back(std::make_unique<engine::Context>(registry_, options));
        traces.emplace_back();
        engine::Context& ctx = *clients.back();
        engine::ContextScope scope(ctx);
        if (how.captureLog) ctx.Log().SetCapture(true);
        // A deque: the list's address stays put as clients are added.
        auto* trace = &traces.back();
        ctx.Trace().SetSink(
            [trace](const std::string& line) { trace->push_back(nlohmann::json::parse(line)); });
        if (how.beforeService) how.beforeService(ctx);
        if (how.online) ctx.Install(std::make_unique<net::NetworkService>(ctx, hub.TransportFactory()));
        if (!firstScene.empty()) {
            EXPECT_TRUE(ctx.LoadSceneNow(firstScene)) << ctx.SceneError();
        }
        return ctx;
    }
    engine::Context& Add(uint64_t seed, const std::string& firstScene) {
        return Add(seed, firstScene, Options{});
    }

    // Every client (the removed ones skipped) once, then the hub; `frames` times.
    void Step(int frames = 1) {
        for (int f = 0; f < frames; ++f) {
            for (auto& c : clients)
                if (c) c->StepFrame();
            hub.Step();
        }
    }

    // The trace events of one kind on client i, in order.
    std::vector<nlohmann::json> Events(size_t i, const std::string& kind) const {
        std::vector<nlohmann::json> out;
        for (auto& e : traces.at(i))
            if (e.value("kind", std::string()) == kind) out.push_back(e);
        return out;
    }

    // Prints up to `most` captured warnings and errors of each client (for a failed test).
    void PrintWarnings(int most) const {
        for (auto& c : clients) {
            if (!c) continue;
            int shown = 0;
            for (auto& line : c->Log().Captured())
                if (line.level >= engine::LogLevel::Warning && shown++ < most)
                    std::printf("[client %s] %s\n", c->Label().c_str(), line.text.c_str());
        }
    }

    net::RoomHub hub;
    std::shared_ptr<engine::ContentLibrary> content;
    std::vector<std::unique_ptr<engine::Context>> clients;
    std::deque<std::vector<nlohmann::json>> traces;

  private:
    engine::TypeRegistry& registry_;
};

}  // namespace testsupport
