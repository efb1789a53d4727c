// The game host run in process: scene flow offline and online, the lobby driver's name entry,
// the scripted account and shop steps, the room-service time-out and the trace's determinism.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/reflection/TypeRegistry.h"
#include "game/GameTypes.h"
#include "tests/apps/HostRunSupport.h"

namespace {

using hosttest::HostRun;
using hosttest::Options;
using hosttest::RunHost;
using hosttest::TempFolder;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;

constexpr double kFrame = 1.0 / 30.0;
constexpr double kTraceTimeStep = 0.001;  // the trace writes times in milliseconds

bool AnyContains(const std::vector<std::string>& lines, const std::string& part) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

std::string StoredString(const std::string& profile, const std::string& key) {
    std::ifstream in(profile + "/prefs.json");
    auto prefs = nlohmann::json::parse(in, nullptr, false);
    if (!prefs.is_object() || !prefs.contains("string")) return {};
    return prefs["string"].value(key, "");
}

// --- Offline -------------------------------------------------------------------------------------

TEST(BattleHostOffline, LoadsTheScenesInOrderAndTellsTheHostAppTheLobbyOpened) {
    TempFolder folder;
    HostRun run = RunHost(Options(folder, 15));
    ASSERT_EQ(run.exitCode, 0);
    auto scenes = run.Scenes("0");
    ASSERT_GE(scenes.size(), 4u);
    scenes.resize(4);
    EXPECT_THAT(scenes, ElementsAre("Startup", "BeginScene", "LoadingScene", "WaitScene_Offline"));
    EXPECT_TRUE(run.Of("room_stats").empty());

    // Item 0 reaches the host application while the lobby is up.
    const double lobby = run.LoadTime("0", "BeginScene");
    const double loading = run.LoadTime("0", "LoadingScene");
    bool sent = false;
    for (const auto& e : run.Of("host_call", "0")) {
        if (e.value("call", "") != "item" || e.value("value", -1) != 0) continue;
        sent = true;
        EXPECT_GE(e.value("t", -1.0), lobby);
        EXPECT_LT(e.value("t", -1.0), loading);
    }
    EXPECT_TRUE(sent) << "no host_call item 0";
}

TEST(BattleHostOffline, NameEnteredOnAFirstStartIsKeptForTheNextRun) {
    TempFolder folder;
    HostRun first = RunHost(Options(folder, 5));
    ASSERT_EQ(first.exitCode, 0);
    EXPECT_TRUE(AnyContains(first.Shown("0"), "Confirm with the name \"Player1\""));
    EXPECT_EQ(StoredString(folder / "profile", "PlayerName"), "Player1");

    HostRun second = RunHost(Options(folder, 5));
    ASSERT_EQ(second.exitCode, 0);
    EXPECT_THAT(second.Scenes("0"), Contains("LoadingScene"));
    EXPECT_FALSE(AnyContains(second.Shown("0"), "Confirm")) << "a name was entered again";
    EXPECT_EQ(StoredString(folder / "profile", "PlayerName"), "Player1");
}

// --- Online on the in-process rooms --------------------------------------------------------------

TEST(BattleHostOnline, ThreeClientsAllReachTheWaitingRoom) {
    TempFolder folder;
    auto o = Options(folder, 12);
    o.mode = "online";
    o.clients = 3;
    HostRun run = RunHost(o);
    ASSERT_EQ(run.exitCode, 0);
    for (std::string client : {"0", "1", "2"}) {
        SCOPED_TRACE("client " + client);
        EXPECT_THAT(run.Scenes(client), Contains("WaitScene"));
        EXPECT_THAT(run.Scenes(client), Not(Contains("WaitScene_Offline")));
    }  // The in-process room's counters close the run, once, from the host.
    auto stats = run.Of("room_stats");
    ASSERT_EQ(stats.size(), 1u);
    EXPECT_EQ(stats[0].value("client", ""), "host");
    EXPECT_EQ(stats[0].value("rateLimited", -1), 0);
    EXPECT_GT(stats[0].value("peakPeerFramesPerSecond", 0), 0);
    EXPECT_EQ(run.lines.back(), stats[0].dump());
}

TEST(BattleHostOnline, FourClientsCloseTheRoomCreateThePlaneAndSwitchTogether) {
    TempFolder folder;
    auto o = Options(folder, 40);
    o.mode = "online";
    o.clients = 4;
    HostRun run = RunHost(o);
    ASSERT_EQ(run.exitCode, 0);

    auto closes = run.Of("room_close");
    auto planes = run.Of("plane_create");
    ASSERT_EQ(closes.size(), 1u);
    ASSERT_EQ(planes.size(), 1u);
    EXPECT_LE(closes[0].value("t", 0.0), planes[0].value("t", 0.0));
    // The flight line goes out buffered, through the plane's own view.
    bool flightLine = false;
    for (const auto& e : run.Of("rpc_send"))
        if (e.value("method", "") == "SetFlyPointa" && e.value("target", -1) == 3 &&
            e.value("view", -1) == planes[0].value("view", -2))
            flightLine = true;
    EXPECT_TRUE(flightLine) << "no buffered SetFlyPointa on the plane's view";

    for (std::string client : {"0", "1", "2", "3"}) {
        SCOPED_TRACE("client " + client);
        auto switches = run.Of("match_switch", client);
        ASSERT_EQ(switches.size(), 1u);
        EXPECT_EQ(switches[0].value("scene", ""), "MainScene");
        EXPECT_GE(switches[0].value("t", 0.0), planes[0].value("t", 0.0));
        EXPECT_THAT(run.Scenes(client), Contains("MainScene"));
    }
}

// A UDP port bound for the test's lifetime that never answers: nothing else can take it.
class SilentPort {
  public:
    SilentPort() {
        fd_ = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), len) == 0 &&
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
            port_ = ntohs(addr.sin_port);
    }
    ~SilentPort() {
        if (fd_ >= 0) ::close(fd_);
    }
    int port() const { return port_; }

  private:
    int fd_ = -1;
    int port_ = 0;
};

TEST(BattleHostOnline, UnreachableRoomServerFallsBackOfflineAfterTheTimeOut) {
    SilentPort silent;
    ASSERT_GT(silent.port(), 0);
    TempFolder folder;
    auto o = Options(folder, 20);
    o.mode = "online";
    o.server = "127.0.0.1:" + std::to_string(silent.port());
    const auto wallStart = std::chrono::steady_clock::now();
    HostRun run = RunHost(o);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_THAT(run.Scenes("0"), Not(Contains("WaitScene")));
    const double loading = run.LoadTime("0", "LoadingScene");
    ASSERT_GE(loading, 0);
    // 1 s to the decision, then the 10 s connect time-out (or the transport's own, of the same
    // length in real time) starts the offline waiting scene's load; it activates once the
    // loading bar has filled.
    // (The offline waiting room then preloads its match scene: only the first load counts.)
    auto loads = run.Of("scene_load_async", "0");
    ASSERT_GE(loads.size(), 1u);
    EXPECT_EQ(loads[0].value("scene", ""), "WaitScene_Offline");
    const double connecting = loads[0].value("t", 0.0) - loading - 1.0;
    EXPECT_LE(connecting, 10.0 + kFrame + kTraceTimeStep);
    EXPECT_GT(connecting, 5.0);
    // While the socket was open, simulated time did not run ahead of real time: the time-out
    // gave a real server its real seconds.
    EXPECT_GE(wall, connecting - 0.1);
    EXPECT_GT(run.LoadTime("0", "WaitScene_Offline"), loads[0].value("t", 0.0));
}

// --- Host-app callbacks ----------------------------------------------------------------------------

// The host application reaches the game's host callbacks and nothing else it registers by name.
TEST(BattleHostBridge, OnlyTheGamesHostCallbacksAreOpenToTheHost) {
    engine::TypeRegistry registry;
    game::RegisterGameTypes(registry);
    std::set<std::string> open;
    for (const auto& m : registry.Methods()) {
        if (!m->hostCallback) continue;
        open.insert(m->name);
        EXPECT_FALSE(m->remote) << m->name;
        EXPECT_LE(m->params.size(), 1u) << m->name;
    }
    EXPECT_EQ(open,
              (std::set<std::string>{"MenuAndroidSed", "OlninesCompleteVideoSussed", "SinedVideoDoubledok",
                                     "ToGetSetingMode", "OnGetPicLink", "OnGameEnd",
                                     "OnGetTitleSuccess_picture", "OnGetTitleSuccess_link"}));
}

// --- Determinism ---------------------------------------------------------------------------------

std::vector<std::string> OnlineTrace(uint64_t seed) {
    TempFolder folder;
    auto o = Options(folder, 40);
    o.mode = "online";
    o.clients = 4;
    o.seed = seed;
    HostRun run = RunHost(o);
    EXPECT_EQ(run.exitCode, 0);
    // The folder's name is the only thing that differs between two runs on fresh profiles.
    for (auto& line : run.lines)
        for (size_t at; (at = line.find(folder.path())) != std::string::npos;)
            line.replace(at, folder.path().size(), "<folder>");
    // The navigation bake's wall-clock times are the trace's only fields that are not simulated.
    static const std::regex bakeTime("\"(navBakeMs|ms|lookupMs)\":[-0-9.e+]+");
    for (auto& line : run.lines) line = std::regex_replace(line, bakeTime, "\"$1\":0");
    return run.lines;
}

TEST(BattleHostDeterminism, SameSeedGivesTheSameTrace) {
    auto a = OnlineTrace(7);
    auto b = OnlineTrace(7);
    ASSERT_FALSE(a.empty());
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i], b[i]) << "first difference at line " << i;
    EXPECT_NE(OnlineTrace(8), a) << "the seed does not reach the run";
}

// --- Scripted lobby steps ------------------------------------------------------------------------

TEST(BattleHostAccount, GuestSignsInAgainstTheEmbeddedBackend) {
    TempFolder folder;
    auto o = Options(folder, 8);
    o.account = "guest";
    HostRun run = RunHost(o);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(AnyContains(run.Shown("0"), "account: signed in as guest"));
    EXPECT_FALSE(AnyContains(run.Shown("0"), "sign-in failed"));
    // The lobby's play step still follows the sign-in.
    EXPECT_THAT(run.Scenes("0"), Contains("LoadingScene"));
}

TEST(BattleHostShop, BoughtAndSelectedGliderIsInUseInTheNextRun) {
    TempFolder folder;
    auto o = Options(folder, 8);
    o.shop = "coins:9000,glider:20,glider:20";
    HostRun buy = RunHost(o);
    ASSERT_EQ(buy.exitCode, 0);
    auto shown = buy.Shown("0");
    // The first press buys it, the second puts it in use.
    EXPECT_TRUE(AnyContains(shown, "shop: glider 20: \"Owned\""));
    EXPECT_TRUE(AnyContains(shown, "shop: glider 20: \"In Use\""));
    EXPECT_THAT(buy.Scenes("0"), Contains("LoadingScene"));

    o.shop = "show";
    HostRun next = RunHost(o);
    ASSERT_EQ(next.exitCode, 0);
    EXPECT_TRUE(AnyContains(next.Shown("0"), "glider 20, parachute"))
        << ::testing::PrintToString(next.Shown("0"));
    EXPECT_TRUE(AnyContains(next.Shown("0"), "jumping with the glider"));
}

}  // namespace

namespace {

// Options made in code skip the command-line parser; the host still refuses what it cannot run.
TEST(BattleHostSetUp, RefusesOptionsItCannotRun) {
    struct Case {
        std::string what;
        void (*change)(battle::HostOptions&);
    };
    const std::vector<Case> cases = {
        {"malformed shop steps", [](battle::HostOptions& o) { o.shop = "hat:1"; }},
        {"unknown mode", [](battle::HostOptions& o) { o.mode = "lan"; }},
        {"no clients", [](battle::HostOptions& o) { o.clients = 0; }},
        {"no profile folder", [](battle::HostOptions& o) { o.profileDir.clear(); }},
        {"no key folder", [](battle::HostOptions& o) { o.keyDir.clear(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        auto o = Options(folder, 1);
        c.change(o);
        EXPECT_EQ(RunHost(o).exitCode, 2);
    }
}

}  // namespace
