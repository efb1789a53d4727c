#pragma once
// One room of N clients on the in-process hub, stepped as the host steps them at 30 frames per
// second, for the benchmarks that measure the room side. The caller sets each session's
// callbacks between construction and Form(); Form() connects every client, has client 0 create
// room "R" and the others join it, settling a few frames after each step; Formed() tells
// whether the last client got in. Step(true) returns
// the wall time of the hub's own step only (hub links and room logic): the clients' dispatch
// and flush are left out of the figure.
#include <chrono>
#include <memory>
#include <vector>

#include "net/RoomClient.h"
#include "net/RoomHub.h"

namespace benchsupport {

class HubRoom {
  public:
    static constexpr double kFrame = 1.0 / 30.0;

    explicit HubRoom(int clients) : hub({}, 1, kFrame) {
        for (int i = 0; i < clients; ++i)
            sessions.push_back(std::make_unique<net::RoomClient>(hub.TransportFactory()));
    }
    // The clients go before the hub they talk to.
    ~HubRoom() { sessions.clear(); }
    HubRoom(const HubRoom&) = delete;
    HubRoom& operator=(const HubRoom&) = delete;

    // One host frame; with `timed`, the seconds the hub's step took (else 0).
    double Step(bool timed) {
        const double now = hub.Now();
        for (auto& s : sessions) s->Dispatch(now);
        for (auto& s : sessions) s->Flush(now);
        const auto t0 = std::chrono::steady_clock::now();
        hub.Step();
        return timed ? std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() : 0.0;
    }
    void Settle(int frames) {
        for (int i = 0; i < frames; ++i) Step(false);
    }

    // Every client into room "R", client 0 its master.
    void Form() {
        for (auto& s : sessions) s->Connect("bench");
        Settle(5);
        sessions[0]->CreateRoom("R", {});
        Settle(3);
        for (size_t i = 1; i < sessions.size(); ++i) sessions[i]->JoinRoom("R");
        Settle(5);
    }
    bool Formed() const { return sessions.back()->InRoom(); }

    net::RoomHub hub;
    std::vector<std::unique_ptr<net::RoomClient>> sessions;
};

}  // namespace benchsupport
