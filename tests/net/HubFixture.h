/*
 * Turns what each client is told by the hub into text, and moves the clients through connecting
 * and joining. Add ties a client's callbacks to its own event list, Frame carries traffic between
 * clients and hub, and Take hands over the events gathered since the last call. ConnectToLobby,
 * EnterRoom and Room repeat Frame until the wanted state is reached. A typical test calls Room,
 * acts through C, runs Frames and compares Take with the expected strings; the fixture steps the
 * hub only in Frame, so without it an action gets no answer.
 */
#pragma once
// Several room clients on one in-process hub, stepped like the host does: every client
// dispatches and flushes, then the hub steps. Each client's callbacks are recorded as short
// strings so tests can compare whole sequences.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "net/RoomClient.h"
#include "net/RoomHub.h"
#include "tests/net/MethodIds.h"

namespace net::test {

inline std::string Str(const Arg& a) {
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            // The branch order matters: bool is arithmetic too, so it has to be caught before
            // to_string would turn true into "1". A float 1.5 reads "1.500000", and a type with no
            // branch reads "?".
            if constexpr (std::is_same_v<T, std::string>)
                return v;
            else if constexpr (std::is_same_v<T, bool>)
                return v ? "true" : "false";
            else if constexpr (std::is_arithmetic_v<T>)
                return std::to_string(v);
            else
                return "?";
        },
        a);
}

class HubFixture : public ::testing::Test {
  protected:
    explicit HubFixture(RoomLimits limits = {}) : hub(limits, 7) {}

    struct Client {
        std::unique_ptr<RoomClient> session;
        std::vector<std::string> events;
    };

    RoomClient& Add(const LinkSettings& link = {}) {
        auto c = std::make_unique<Client>();
        c->session = std::make_unique<RoomClient>(hub.TransportFactory(link));
        // The callbacks keep this raw pointer. It stays valid when c moves into the vector and
        // when the vector grows, since the Client itself never changes address.
        auto* ev = &c->events;
        RoomCallbacks& cb = c->session->Callbacks();
        cb.connected = [ev] { ev->push_back("connected"); };
        cb.joinedLobby = [ev] { ev->push_back("lobby"); };
        cb.joinedRoom = [ev] { ev->push_back("joined"); };
        cb.joinRoomFailed = [ev](ErrorCode code, const std::string&) {
            ev->push_back(std::string("joinFailed:") + ErrorCodeName(code));
        };
        cb.createRoomFailed = [ev](ErrorCode code, const std::string&) {
            ev->push_back(std::string("createFailed:") + ErrorCodeName(code));
        };
        cb.leftRoom = [ev] { ev->push_back("left"); };
        cb.playerEntered = [ev](int32_t a) { ev->push_back("entered:" + std::to_string(a)); };
        cb.playerLeft = [ev](int32_t a) { ev->push_back("playerLeft:" + std::to_string(a)); };
        cb.masterClientSwitched = [ev](int32_t a) { ev->push_back("master:" + std::to_string(a)); };
        cb.connectionFailed = [ev](DisconnectCause cause) {
            ev->push_back(std::string("failed:") + DisconnectCauseName(cause));
        };
        cb.instantiated = [ev](const msg::Instantiated& m) {
            // Needs at least one view id, as front() on an empty list is undefined; further ids
            // are not recorded.
            ev->push_back("inst:" + m.path + ":" + std::to_string(m.viewIds.front()) + ":o" +
                          std::to_string(m.owner));
        };
        cb.destroyed = [ev](int32_t id) { ev->push_back("destroyed:" + std::to_string(id)); };
        cb.remoteCall = [ev](const msg::RpcEvent& m) {
            // Method id 10 on view 5 from actor 2, neither master nor controller, with the integer
            // 3 gives "rpc:Ping:5:s2:--:3". The two flag places become M and C when set.
            std::string s = "rpc:" + MName(m.methodId) + ":" + std::to_string(m.viewId) + ":s" +
                            std::to_string(m.sender) + (m.senderWasMaster ? ":M" : ":-") +
                            (m.senderControlled ? "C" : "-");
            for (auto& a : m.args) s += ":" + Str(a);
            ev->push_back(s);
        };
        cb.mirror = [ev](const msg::MirrorEvent& m) {
            ev->push_back("mirror:" + std::to_string(m.viewId) + ":" + std::to_string(m.sequence));
        };
        clients.push_back(std::move(c));
        return *clients.back()->session;
    }

    RoomClient& C(size_t i) { return *clients[i]->session; }
    std::vector<std::string>& Ev(size_t i) { return clients[i]->events; }
    std::vector<std::string> Take(size_t i) {
        std::vector<std::string> out;
        // Swapping empties the list in place, so the pointers held by the callbacks still reach
        // it.
        out.swap(clients[i]->events);
        return out;
    }

    // One host frame.
    void Frame() {
        // Read once so that all clients see the same time within a frame.
        double now = hub.Now();
        // Two loops, so every client has dispatched before any flushes. The hub steps last and
        // takes up this frame's sends; clients can dispatch the outcome in the next frame at the
        // earliest.
        for (auto& c : clients) c->session->Dispatch(now);
        for (auto& c : clients) c->session->Flush(now);
        hub.Step();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }

    // Connects client i and waits until it is in the lobby.
    void ConnectToLobby(size_t i) {
        ASSERT_TRUE(C(i).Connect("1.0"));
        // Ten frames at most, so a connection that never succeeds fails the assertion below
        // instead of looping forever.
        for (int k = 0; k < 10 && !C(i).InLobby(); ++k) Frame();
        ASSERT_TRUE(C(i).InLobby());
        // Drops the events of connecting, so later comparisons start clean.
        Take(i);
    }
    void EnterRoom(size_t i, const std::string& room, bool create) {
        // A client that is still connected, for example after leaving a room, goes straight to
        // create or join.
        if (!C(i).IsConnected()) ConnectToLobby(i);
        if (create)
            ASSERT_TRUE(C(i).CreateRoom(room, RoomOptions{100, true, true}));
        else
            ASSERT_TRUE(C(i).JoinRoom(room));
        for (int k = 0; k < 10 && !C(i).InRoom(); ++k) Frame();
        ASSERT_TRUE(C(i).InRoom());
        Frames(2);  // let the others see the entry
    }
    // n clients in room "R"; client 0 created it and is master (actor 1), client k is actor k + 1.
    void Room(size_t n) {
        while (clients.size() < n) Add();
        // One at a time, because the order of entry decides the actor numbers.
        for (size_t i = 0; i < n; ++i) EnterRoom(i, "R", i == 0);
        // Cleared only after everyone is in, since later entries add events such as "entered:3" to
        // the lists of earlier clients.
        for (size_t i = 0; i < n; ++i) Take(i);
    }

    // Declared before clients, so it is destroyed after them and outlives the sessions built on
    // its transports.
    RoomHub hub;
    std::vector<std::unique_ptr<Client>> clients;
};

}  // namespace net::test
