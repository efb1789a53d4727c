// roomd's memory under two hostile loads on loopback, each bounded in time and count:
// - cache: one member within its inbound rate sends 4 KB buffered calls about its own object
//   while five joiners arrive one a second (each gets the room's cache replayed);
// - slow readers: 200 members join and then stop reading, while one member sends 1 KB calls to
//   everyone within its rate.
// roomd runs as its own process (the built one, or ROOMD); reported: its resident memory before
// the load and its peak (VmHWM), in MiB, and what the clients saw.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/RoomdProcess.h"
#include "net/RoomClient.h"
#include "net/enet/EnetClientTransport.h"

namespace {

using benchsupport::Roomd;

// A field of /proc/PID/status in MiB (VmRSS, VmHWM).
double StatusMiB(pid_t pid, const std::string& field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field + ":", 0) == 0)
            return std::strtod(line.c_str() + field.size() + 1, nullptr) / 1024.0;
    return 0;
}

struct Clients {
    explicit Clients(uint16_t port) : port_(port) {}
    net::RoomClient& Add() {
        uint16_t port = port_;
        all.push_back(std::make_unique<net::RoomClient>([port] {
            net::EnetClientSettings s;
            s.port = port;
            return std::make_unique<net::EnetClientTransport>(s);
        }));
        return *all.back();
    }
    double Clock() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    // One round of the given clients (the others are not read at all).
    void Round(const std::vector<net::RoomClient*>& active) {
        double now = Clock();
        for (auto* c : active) c->Dispatch(now);
        for (auto* c : active) c->Flush(now);
    }
    template <class F>
    bool Until(const std::vector<net::RoomClient*>& active, F done, double seconds) {
        double end = Clock() + seconds;
        while (!done() && Clock() < end) {
            Round(active);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    std::vector<net::RoomClient*> Pointers() {
        std::vector<net::RoomClient*> out;
        for (auto& c : all) out.push_back(c.get());
        return out;
    }
    std::vector<std::unique_ptr<net::RoomClient>> all;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();

  private:
    uint16_t port_;
};

// Sends `perSecond` calls from `sender` for `seconds`, keeping `active` read.
template <class F>
int SendPaced(Clients& c, const std::vector<net::RoomClient*>& active, double perSecond, double seconds,
              F send, const std::function<void(double)>& everyRound = {}) {
    double t0 = c.Clock();
    int sent = 0;
    while (c.Clock() - t0 < seconds) {
        double elapsed = c.Clock() - t0;
        while (sent < elapsed * perSecond) {
            send(sent);
            ++sent;
        }
        if (everyRound) everyRound(elapsed);
        c.Round(active);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return sent;
}

void BM_RoomdCacheAttack(benchmark::State& state) {
    Roomd server;
    if (!server.ok()) return state.SkipWithError("cannot start roomd");
    for (auto _ : state) {
        Clients c(server.port());
        auto& attacker = c.Add();
        double rss0 = StatusMiB(server.pid(), "VmRSS");
        attacker.Connect("attack");
        if (!c.Until(
                {&attacker}, [&] { return attacker.InLobby(); }, 10) ||
            !attacker.CreateRoom("R", {}) ||
            !c.Until(
                {&attacker}, [&] { return attacker.InRoom(); }, 10))
            return state.SkipWithError("room not formed");
        int32_t view = attacker.AllocateViewId();
        attacker.Instantiate("PlayerPrefab/Man", {view}, {}, {}, false);
        std::vector<net::RoomClient*> active{&attacker};
        int joined = 0;
        int sent = SendPaced(
            c, active, 1500, 6,
            [&](int) {
                attacker.SendRpc(view, uint16_t{0}, net::RemoteTarget::OthersBuffered,
                                 {std::string(4000, 'x')}, false);
            },
            [&](double elapsed) {
                while (joined < 5 && elapsed > 1 + joined) {
                    auto& joiner = c.Add();
                    joiner.Connect("attack");
                    active.push_back(&joiner);
                    ++joined;
                }
                for (auto* j : active)
                    if (j != &attacker && j->InLobby()) j->JoinRoom("R");
            });
        state.counters["calls_sent"] = sent;
        state.counters["joiners_in_room"] = static_cast<double>(attacker.Players().size() - 1);
        state.counters["roomd_rss_before_MiB"] = rss0;
        state.counters["roomd_peak_MiB"] = StatusMiB(server.pid(), "VmHWM");
        state.SetIterationTime(c.Clock());
    }
}
BENCHMARK(BM_RoomdCacheAttack)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_RoomdSlowReaders(benchmark::State& state) {
    const int readers = static_cast<int>(state.range(0));
    Roomd server("1000");  // one room holds all of them
    if (!server.ok()) return state.SkipWithError("cannot start roomd");
    for (auto _ : state) {
        Clients c(server.port());
        for (int i = 0; i <= readers; ++i) c.Add();
        auto all = c.Pointers();
        net::RoomClient& sender = *all[0];
        double rss0 = StatusMiB(server.pid(), "VmRSS");
        for (auto* cl : all) cl->Connect("attack");
        auto inLobby = [&] {
            for (auto* cl : all)
                if (!cl->InLobby()) return false;
            return true;
        };
        net::RoomOptions options;
        options.maxPlayers = static_cast<uint16_t>(readers + 1);
        if (!c.Until(all, inLobby, 20) || !sender.CreateRoom("R", options) ||
            !c.Until(
                all, [&] { return sender.InRoom(); }, 10))
            return state.SkipWithError("room not formed");
        for (size_t i = 1; i < all.size(); ++i) all[i]->JoinRoom("R");
        if (!c.Until(
                all, [&] { return sender.Players().size() == all.size(); }, 20))
            return state.SkipWithError("readers did not join");
        // From here on only the sender is read; the others never look at their sockets again.
        int sent = SendPaced(c, {&sender}, 1000, 8, [&](int) {
            sender.SendRpc(7, uint16_t{0}, net::RemoteTarget::Others, {std::string(1000, 'x')}, false);
        });
        c.Until(
            {&sender}, [] { return false; }, 1.0);
        state.counters["calls_sent"] = sent;
        state.counters["members_left"] = static_cast<double>(sender.Players().size());
        state.counters["roomd_rss_before_MiB"] = rss0;
        state.counters["roomd_peak_MiB"] = StatusMiB(server.pid(), "VmHWM");
        state.SetIterationTime(c.Clock());
    }
}
BENCHMARK(BM_RoomdSlowReaders)->Arg(200)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
