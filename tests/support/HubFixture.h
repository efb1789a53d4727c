#pragma once
// The base of the room scenario fixtures: the clients of an in-process room (HubClients) and
// the accessors every scenario's tests use (a client's context, room service and session,
// running code in a client's context, stepping, trace events, the room join). Each fixture
// keeps only its own set-up around it: scenes, templates, how many clients, what joining leads
// to.
//
// The registry is the fixture's own unless one is passed (a suite-wide registry shared by the
// fixtures of a binary). Header-only for the same reason as HubClients.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/reflection/TypeRegistry.h"
#include "engine/core/runtime/Context.h"
#include "engine/core/scenes/Content.h"
#include "net/NetworkService.h"
#include "net/RoomClient.h"
#include "net/RoomHub.h"
#include "tests/support/HubClients.h"
#include "tests/support/SceneHelpers.h"

namespace testsupport {

class HubFixture : public ::testing::Test {
  private:
    // Declared first: the registry and the room are built on it.
    std::unique_ptr<engine::TypeRegistry> ownRegistry_;

  protected:
    // `hubSeed` seeds the hub (its ids and its room choices).
    explicit HubFixture(uint64_t hubSeed = 5)
        : ownRegistry_(std::make_unique<engine::TypeRegistry>()),
          registry(*ownRegistry_),
          room(registry, hubSeed) {}
    HubFixture(engine::TypeRegistry& shared, uint64_t hubSeed) : registry(shared), room(shared, hubSeed) {}

    engine::Context& Ctx(size_t i) { return *clients.at(i); }
    net::NetworkService& Service(size_t i) { return *net::NetworkService::Of(Ctx(i)); }
    net::RoomClient& Session(size_t i) { return Service(i).Session(); }

    // Runs `fn` with client i's context current.
    template <class F>
    decltype(auto) In(size_t i, F&& fn) {
        engine::ContextScope scope(Ctx(i));
        return fn();
    }

    void Step(int frames = 1) { room.Step(frames); }
    // Steps until `condition` holds, at most `maxFrames` frames; whether it held.
    bool StepUntil(const std::function<bool()>& condition, int maxFrames) {
        return testsupport::StepUntil(condition, maxFrames, [this] { Step(); });
    }

    // The trace events of one kind on client i, in order.
    std::vector<nlohmann::json> Events(size_t i, const std::string& kind) const {
        return room.Events(i, kind);
    }

    // Client i connects (as `version`) and, once in the lobby, creates room `roomName` with
    // `options` (`create`) or joins it. False, with a test failure saying which step, when the
    // connect is refused or the lobby is not reached within `maxFrames`. The caller waits for
    // what the join leads to (in the room, or the scene a join driver loads).
    bool ConnectAndJoin(size_t i, const std::string& version, const std::string& roomName, bool create,
                        net::RoomOptions options, int maxFrames) {
        if (!In(i, [&] { return Session(i).Connect(version); })) {
            ADD_FAILURE() << "client " << i << " could not connect";
            return false;
        }
        if (!StepUntil([&] { return Session(i).InLobby(); }, maxFrames)) {
            ADD_FAILURE() << "client " << i << " did not reach the lobby in " << maxFrames << " frames";
            return false;
        }
        In(i,
           [&] { return create ? Session(i).CreateRoom(roomName, options) : Session(i).JoinRoom(roomName); });
        return true;
    }
    // ConnectAndJoin, then steps until client i is in the room.
    bool JoinRoom(size_t i, const std::string& version, const std::string& roomName, bool create,
                  net::RoomOptions options, int maxFrames = 30) {
        if (!ConnectAndJoin(i, version, roomName, create, options, maxFrames)) return false;
        if (StepUntil([&] { return Session(i).InRoom(); }, maxFrames)) return true;
        ADD_FAILURE() << "client " << i << " is not in room " << roomName << " after " << maxFrames
                      << " frames";
        return false;
    }

    engine::TypeRegistry& registry;
    HubClients room;
    net::RoomHub& hub = room.hub;
    std::shared_ptr<engine::ContentLibrary>& content = room.content;
    std::vector<std::unique_ptr<engine::Context>>& clients = room.clients;
    std::deque<std::vector<nlohmann::json>>& traces = room.traces;
};

}  // namespace testsupport
