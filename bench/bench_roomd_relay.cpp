// roomd relaying one room of real ENet clients on loopback: each client streams the state
// mirror of its own object at 20 Hz for a few wall-clock seconds. roomd runs as its own
// process (the built one, or the binary named by the ROOMD environment variable, so an older
// build can be measured with the same clients), and its CPU time comes from /proc, so the
// clients' own work is left out.
//
// Reported per simulated (wall) second of the measured window: roomd's CPU seconds
// (server_cpu_per_s, 0.05 is 5 % of one core), mirror frames and bytes the clients received,
// and the share of relayed mirrors lost on the way (mirror_loss).
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/RoomdProcess.h"
#include "net/RoomClient.h"
#include "net/enet/EnetClientTransport.h"

namespace {

// utime + stime of a process, in seconds.
double ProcessCpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string skip;
    for (int i = 0; i < 11; ++i) fields >> skip;  // state .. cmajflt
    unsigned long long utime = 0, stime = 0;
    fields >> utime >> stime;
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Counts what arrives through a transport, then hands it on.
class CountingTransport final : public net::ClientTransport {
  public:
    CountingTransport(std::unique_ptr<net::ClientTransport> inner, uint64_t* frames, uint64_t* bytes)
        : inner_(std::move(inner)), frames_(frames), bytes_(bytes) {}
    void Open() override { inner_->Open(); }
    void Send(std::vector<uint8_t> frame, net::Channel channel) override {
        inner_->Send(std::move(frame), channel);
    }
    void Poll(std::vector<net::TransportEvent>& out) override {
        size_t first = out.size();
        inner_->Poll(out);
        for (size_t i = first; i < out.size(); ++i)
            if (out[i].kind == net::TransportEvent::Kind::Frame &&
                out[i].channel == net::Channel::Unreliable) {
                ++*frames_;
                *bytes_ += out[i].bytes.size();
            }
    }
    void Flush() override { inner_->Flush(); }
    void Close() override { inner_->Close(); }

  private:
    std::unique_ptr<net::ClientTransport> inner_;
    uint64_t* frames_;
    uint64_t* bytes_;
};

void BM_RoomdRelay20Hz(benchmark::State& state) {
    const int clients = static_cast<int>(state.range(0));
    const double measureSeconds = static_cast<double>(state.range(1));
    benchsupport::Roomd roomd;
    if (!roomd.ok()) {
        state.SkipWithError("cannot start roomd");
        return;
    }
    const uint16_t port = roomd.port();
    const pid_t pid = roomd.pid();

    uint64_t frames = 0, bytes = 0, mirrorsSeen = 0;
    std::vector<std::unique_ptr<net::RoomClient>> sessions;
    for (int i = 0; i < clients; ++i) {
        sessions.push_back(std::make_unique<net::RoomClient>(
            [&, port] {
                net::EnetClientSettings s;
                s.port = port;
                return std::make_unique<CountingTransport>(std::make_unique<net::EnetClientTransport>(s),
                                                           &frames, &bytes);
            },
            net::ClientSettings{},
            [](engine::LogLevel level, std::string_view text) {
                if (level >= engine::LogLevel::Warning)
                    std::fprintf(stderr, "client: %.*s\n", int(text.size()), text.data());
            }));
        sessions.back()->Callbacks().mirror = [&](const net::msg::MirrorEvent&) { ++mirrorsSeen; };
    }
    const auto start = std::chrono::steady_clock::now();
    auto clock = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    // One round of every client; bounded waits so a dead server fails the run instead of hanging.
    auto round = [&] {
        double now = clock();
        for (auto& s : sessions) s->Dispatch(now);
        for (auto& s : sessions) s->Flush(now);
    };
    auto until = [&](auto done, double seconds) {
        double end = clock() + seconds;
        while (!done() && clock() < end) {
            round();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    };
    std::string failed;
    for (auto& s : sessions) s->Connect("bench");
    if (!until(
            [&] {
                for (auto& s : sessions)
                    if (!s->InLobby()) return false;
                return true;
            },
            20))
        failed = "clients did not reach the lobby";
    if (failed.empty() &&
        !(sessions[0]->CreateRoom("R", {}) && until([&] { return sessions[0]->InRoom(); }, 10)))
        failed = "room not created";
    for (int i = 1; i < clients && failed.empty(); ++i) sessions[i]->JoinRoom("R");
    if (failed.empty() &&
        !until([&] { return sessions[0]->Players().size() == static_cast<size_t>(clients); }, 20))
        failed = "clients did not join";
    bool formed = failed.empty();
    std::vector<int32_t> views;
    for (auto& s : sessions) {
        if (!formed) break;
        int32_t id = s->AllocateViewId();
        s->Instantiate("PlayerPrefab/Man", {id}, {}, {}, false);
        views.push_back(id);
    }
    until([&] { return false; }, 1.0);  // the instantiations settle
    if (!formed) {
        state.SkipWithError(failed.c_str());
    } else {
        net::MirrorState mirror{{1, 2, 3}, {0, 0, 0, 1}, {0.5f, 1.0f, 0.0f}};
        const double interval = 1.0 / 20.0;
        for (auto _ : state) {
            uint64_t frames0 = frames, bytes0 = bytes, sent = 0;
            double cpu0 = ProcessCpuSeconds(pid);
            double t0 = clock(), nextSend = t0;
            while (clock() - t0 < measureSeconds) {
                if (clock() >= nextSend) {
                    nextSend += interval;
                    for (int i = 0; i < clients; ++i) {
                        mirror.position.x += 0.01f;
                        sessions[i]->SendMirror(views[i], mirror);
                    }
                    sent += static_cast<uint64_t>(clients);
                }
                round();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            // Let the last ones arrive before counting.
            until([&] { return false; }, 0.2);
            double wall = clock() - t0;
            double cpu = ProcessCpuSeconds(pid) - cpu0;
            state.SetIterationTime(wall);
            double expected = static_cast<double>(sent) * (clients - 1);
            state.counters["server_cpu_per_s"] = cpu / wall;
            state.counters["mirror_frames_per_s"] = static_cast<double>(frames - frames0) / wall;
            state.counters["mirror_bytes_per_s"] = static_cast<double>(bytes - bytes0) / wall;
            state.counters["mirror_loss"] =
                expected > 0 ? 1.0 - static_cast<double>(frames - frames0) / expected : 0;
        }
    }
    for (auto& s : sessions) s->Disconnect();
    sessions.clear();
    (void)mirrorsSeen;
}
BENCHMARK(BM_RoomdRelay20Hz)->Args({100, 5})->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
