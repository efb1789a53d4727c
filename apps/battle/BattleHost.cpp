/*
 * Runs one or more game clients in a single process, frame by frame, and turns the outcome into an
 * exit code. Run calls SetUp, loads the first scene into each client, then repeats StepAll until
 * Finished or RunFailure ends the loop, and finally reports, saves and shuts down. Trace lines
 * from the clients come back through OnTraceLine, which feeds the trace file, the map, the match
 * recorders and the script's clock. A client's index is its identity in all the per-client
 * helpers, so one that leaves becomes a null slot in clients_ and is never erased.
 */
#include "apps/battle/BattleHost.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>

#include "apps/battle/lobby/AccountSetup.h"
#include "apps/battle/script/ScriptPlacer.h"
#include "engine/core/base/NumberText.h"
#include "engine/core/runtime/Application.h"
#include "engine/host/Downloads.h"
#include "engine/nav/NavMeshCache.h"
#include "engine/nav/NavSystem.h"
#include "engine/prefs/PrefsStore.h"
#include "game/GameTypes.h"
#include "game/flow/match/MatchOptions.h"
#include "game/flow/match/SingledModeContraled.h"
#include "game/flow/match/SrealControlSyem.h"
#include "game/flow/startup/LinkManager.h"
#include "net/NetworkService.h"
#include "net/enet/EnetClientTransport.h"
#include "net/http/CurlDownloadTransport.h"

namespace battle {

namespace fs = std::filesystem;

// pacer_ reads the member options_, not the parameter, which has been moved from by then. Members
// are initialised in the order of their declaration, so options_ has to stay declared before
// pacer_.
BattleHost::BattleHost(HostOptions options) : options_(std::move(options)), pacer_(options_.realtime) {}

BattleHost::~BattleHost() {
    // Contexts shut down in reverse order (each saves its preferences).
    while (!clients_.empty()) clients_.pop_back();
    // The hub goes after the clients, because in a local online run their room transports come
    // from its factory. After a complete Run both are already gone and this does nothing.
    hub_.reset();
}

// On failure it fills error and returns false, and Run then exits with 2. Some option checks come
// after the clients have been made; the destructor shuts those clients down.
bool BattleHost::SetUp(std::string* error) {
    // Options built in code have not been through ParseHostOptions.
    if (options_.mode != "offline" && options_.mode != "online") {
        *error = "--mode takes offline or online";
        return false;
    }
    if (options_.clients < 1 || options_.clients > 100) {
        *error = "--clients takes a number from 1 to 100";
        return false;
    }
    // Options built in code have not been refused empty folders either; an empty profile path
    // would otherwise mean the current folder, or a default that is not the one asked for.
    if (options_.profileDir.empty() || options_.keyDir.empty()) {
        *error = "no profile or key folder given";
        return false;
    }
    // The match must have room for the run's own clients: 3 clients with a match size of 2 are
    // refused even though 2 alone may be in range.
    if (options_.matchSize < game::MatchOptions::kMinMatchSize ||
        options_.matchSize > game::MatchOptions::kMaxMatchSize || options_.matchSize < options_.clients) {
        *error = "--match-size takes a number from 2 to 100, at least --clients";
        return false;
    }
    std::optional<std::vector<ShopScript::Action>> shopSteps;
    // Parsed before any content is loaded so that a mistake in the steps is reported early. The
    // result waits in shopSteps until the clients exist and shop_ can be built.
    if (!options_.shop.empty() && !(shopSteps = ShopScript::Parse(options_.shop, error))) return false;
    game::RegisterGameTypes(registry_);
    std::string folder = options_.contentDir.empty() ? std::string(BR_CONTENT_DIR) : options_.contentDir;
    // --legacy: the overlay's files shadow the base files of the same resource paths.
    content_ = options_.legacy ? engine::ContentLibrary::LoadRoots({folder + "/legacy", folder}, error)
                               : engine::ContentLibrary::LoadFolder(folder, error);
    if (!content_) return false;
    // Run loads BuildOrder().front() without a test of its own and relies on this check.
    if (content_->BuildOrder().empty()) {
        *error = "content folder " + folder + " has no scenes";
        return false;
    }
    if (!options_.traceFile.empty()) {
        // Opened before the clients are made, because AddClient connects their trace output to
        // OnTraceLine and lines may arrive from then on.
        trace_.open(options_.traceFile, std::ios::out | std::ios::trunc);
        if (!trace_) {
            *error = "cannot write the trace file " + options_.traceFile;
            return false;
        }
    }
    if (!options_.mapFile.empty()) {
        // Creates or empties the map file now, through a temporary stream, so that a path that
        // cannot be written is found before the run and not when the finished map is saved at its
        // end.
        if (!std::ofstream(options_.mapFile, std::ios::binary | std::ios::trunc)) {
            *error = "cannot write the match map " + options_.mapFile;
            return false;
        }
        map_ = std::make_unique<MatchMap>();
        std::string why;
        // A missing background does not stop the run; only the reason is printed.
        if (!map_->LoadBackground(folder + "/island/Island.png", &why))
            std::fprintf(stderr, "battle: %s; the match map is drawn on grey\n", why.c_str());
    }
    std::error_code ec;
    fs::create_directories(options_.profileDir, ec);
    if (ec) {
        *error = "cannot create the profile folder " + options_.profileDir + ": " + ec.message();
        return false;
    }
    if (options_.mode == "online") {
        if (options_.server.empty()) {
            // The 1/30 matches the 30 frames per second by which this class turns frames_ into
            // seconds, and StepAll steps the hub once per frame.
            hub_ = std::make_unique<net::RoomHub>(net::RoomLimits{}, options_.seed, 1.0 / 30.0);
        } else {
            // Split at the last colon: "host:9000" gives host and 9000. Port 0 is refused here,
            // since this is a server to connect to and not one to bind.
            size_t colon = options_.server.rfind(':');
            auto port = engine::ParseInt(options_.server.substr(colon + 1));
            serverHost_ = options_.server.substr(0, colon);
            if (serverHost_.empty() || !port || *port < 1 || *port > 65535) {
                *error = "--server takes HOST:PORT with a port from 1 to 65535";
                return false;
            }
            serverPort_ = static_cast<uint16_t>(*port);
        }
    }
    // Each client is complete before the next is begun: its context first, then the room service
    // when online, then the backend. clients_.back() is client k throughout the pass.
    for (int k = 0; k < options_.clients; ++k) {
        AddClient(k);
        if (options_.mode == "online" && !InstallRoomService(*clients_.back(), error)) return false;
        if (!InstallBackend(*clients_.back(), options_, error, &pacer_)) return false;
    }
    account_ = AccountScript(options_.account);
    // Assigning the new AccountScript replaces the whole object, so Resize has to follow it. The
    // same order holds for script_, shop_, promo_ and lobby_ below.
    account_.Resize(clients_.size());
    if (!options_.script.empty()) {
        auto steps = MatchScript::Load(options_.script, static_cast<int>(clients_.size()), error);
        if (!steps) return false;
        script_ = MatchScript(std::move(*steps));
    }
    script_.Resize(clients_.size());
    script_.SetPlacer(
        [this](size_t index, engine::Context&, const MatchScript::Step& step, nlohmann::json& fields) {
            // Clients that have left stay in the list as null pointers, so a position in it still
            // equals the client's index.
            std::vector<engine::Context*> all;
            for (auto& c : clients_) all.push_back(c.get());
            return ScriptPlacer::Place(all, index, step, fields);
        });
    std::vector<MatchSchedule::Leave> leaves;
    for (const auto& text : options_.leaves) {
        auto leave = MatchSchedule::ParseLeave(text, error);
        if (!leave) return false;
        // Clients count from 0: in a run of 3, a leave for client 2 is accepted and one for client
        // 3 is refused.
        if (leave->client >= static_cast<int>(clients_.size())) {
            *error = "--leave " + text + " names a client the run does not have";
            return false;
        }
        leaves.push_back(*leave);
    }
    schedule_ = MatchSchedule(std::move(leaves), options_.matchSeconds);
    if (shopSteps) shop_ = ShopScript(std::move(*shopSteps));
    shop_.Resize(clients_.size());
    promo_ = PromoStep(options_.promo);
    promo_.Resize(clients_.size());
    if (options_.practice) {
        if (options_.mode != "offline") {
            *error = "--practice is for --mode offline";
            return false;
        }
        PracticeSettings practice;
        // at stays empty when --practice-at is not given; a given text that does not parse is an
        // error and does not fall back to that.
        if (!options_.practiceAt.empty()) {
            practice.at = Practice::ParsePoint(options_.practiceAt);
            if (!practice.at) {
                *error = "--practice-at takes X,Y,Z: three finite numbers";
                return false;
            }
        }
        if (!options_.loadout.empty()) {
            auto loadout = game::Loadout::Parse(options_.loadout, error);
            if (!loadout) return false;
            practice.loadout = std::move(*loadout);
        }
        practice_ = PracticeDriver(true, std::move(practice));
    }
    if (options_.matches < 1 || options_.matches > 1000) {
        *error = "--matches takes a number from 1 to 1000";
        return false;
    }
    if (options_.autopilot.value_or(false) && !options_.script.empty()) {
        *error = "--autopilot on and --script both drive the player; give one of them";
        return false;
    }
    // Left unsaid, the autopilot is on unless a script or practice is asked for. An explicit
    // choice wins: "on" is accepted together with --practice, and only the pair with --script was
    // refused above.
    const bool autopilot = options_.autopilot.value_or(options_.script.empty() && !options_.practice);
    recorders_.clear();
    for (size_t i = 0; i < clients_.size(); ++i) {
        // One recorder per client, at the same index as in clients_. Until they exist,
        // OnTraceLine's bounds check keeps lines traced during set-up from reaching them.
        recorders_.emplace_back(static_cast<int>(i), options_.mode, options_.seed,
                                options_.mode == "online" ? options_.matchSize : 100);
        if (!autopilot) continue;
        // The autopilot's own stream, apart from the game's draws.
        autopilots_.push_back(std::make_unique<Autopilot>(options_.seed * 6364136223846793005ull +
                                                          1442695040888963407ull + static_cast<uint64_t>(i)));
        autopilots_.back()->Attach(*clients_[i]);
    }
    endPanel_.Resize(clients_.size());
    lobby_ = LobbyDriver(options_.mode == "online", options_.playerName, options_.practice);
    lobby_.Resize(clients_.size());
    for (size_t i = 0; i < clients_.size(); ++i) lobby_.NoteProfile(i, *clients_[i]);
    return true;
}

// Gives the client a factory for room connections: the hub's own when the rooms are hosted in this
// process, otherwise one that makes ENet transports to serverHost_ and serverPort_. SetUp must
// have chosen between the two before this is called.
bool BattleHost::InstallRoomService(engine::Context& ctx, std::string* error) {
    net::RoomClient::TransportFactory factory;
    if (hub_) {
        factory = hub_->TransportFactory();
    } else {
        net::EnetClientSettings settings;
        settings.host = serverHost_;
        settings.port = serverPort_;
        settings.dropPercent = options_.dropPercent;
        // Each client, and each of its connections, loses its own datagrams.
        settings.dropSeed = options_.seed * 1000003ull + std::hash<std::string>{}(ctx.Label());
        factory = pacer_.WatchRoom([settings]() mutable {
            // The lambda owns a copy of settings and is mutable, so the seed goes up by one with
            // each transport it makes: a reconnect does not repeat the drops of the connection
            // before it.
            ++settings.dropSeed;
            return std::make_unique<net::EnetClientTransport>(settings);
        });
    }
    if (!factory) {
        *error = "no room transport";
        return false;
    }
    // Makes ctx the current context while the service is being constructed and installed.
    engine::ContextScope scope(ctx);
    ctx.Install(std::make_unique<net::NetworkService>(ctx, std::move(factory)));
    return true;
}

void BattleHost::PlayLobby(size_t index) {
    lobby_.Step(index, *clients_[index]);
}

void BattleHost::AddClient(int index) {
    engine::ContextOptions co;
    // Distinct for each client of a run: seed 1 gives client 0 the value 1000003 and client 2 the
    // value 1000005. With at most 100 clients, neighbouring seeds do not overlap either.
    co.seed = options_.seed * 1000003ull + static_cast<uint64_t>(index);
    // The index as text, the same form in which NoteMatchEvent and NoteRoomEvent compare a line's
    // client field.
    co.label = std::to_string(index);
    co.content = content_;
    auto ctx = std::make_unique<engine::Context>(registry_, co);
    engine::ContextScope scope(*ctx);
    // The sink holds a bare pointer to this host, so the context must not outlive it. The client
    // joins clients_ only at the end of this method, so lines traced before that carry an index
    // past the end of the list; OnTraceLine tests for it.
    ctx->Trace().SetSink(
        [this, index](const std::string& line) { OnTraceLine(static_cast<size_t>(index), line); });
    ctx->Log().AddSink([&c = *ctx](engine::LogLevel level, std::string_view text) {
        c.Trace().Emit("log", {{"level", engine::LogLevelName(level)}, {"text", std::string(text)}});
    });
    ctx->Log().SetEcho(!options_.quiet, engine::LogLevel::Warning);

    // State() belongs to the current context, which is why the scope above is needed: without it
    // these paths would not be set for this client.
    auto& app = engine::Application::State();
    // With 2 clients and the profile folder "p", the clients use p/client0 and p/client1, so they
    // do not overwrite each other's files. A single client uses "p" itself. The key folder is the
    // same for all of them.
    app.persistentDataPath =
        options_.clients > 1 ? options_.profileDir + "/client" + std::to_string(index) : options_.profileDir;
    app.keyFolder = options_.keyDir;
    std::error_code ec;
    fs::create_directories(app.persistentDataPath, ec);
    // Pictures (the lobby's promotion button) come over libcurl.
    engine::Downloads::Of(*ctx).SetTransport(
        pacer_.WatchDownloads(std::make_unique<net::CurlDownloadTransport>()));
    // Navigation meshes are baked once and shared by every client.
    if (!navCache_) navCache_ = std::make_shared<engine::NavMeshCache>();
    ctx->GetSystem<engine::NavSystem>().SetCache(navCache_);
    // ... and kept on disk, so each island's mesh is baked once per machine, not at every start
    // (a stored mesh whose geometry or settings differ from the scene's is baked again).
    auto& nav = ctx->GetSystem<engine::NavSystem>();
    nav.meshFolder = options_.navCacheDir.empty() ? DefaultNavCacheDir() : options_.navCacheDir;
    nav.storeBakedMeshes = true;
    // Preferences live in the profile folder, bound before the first scene reads them.
    if (!ctx->GetSystem<engine::PrefsStore>().OpenFolder(app.persistentDataPath))
        engine::LogError("cannot open the preferences in " + app.persistentDataPath +
                         "; they stay in memory");

    // What the match controllers read for this client's match.
    auto& match = game::MatchOptions::Of(*ctx);
    match.matchSize = options_.matchSize;
    match.noBots = options_.noBots;

    clients_.push_back(std::move(ctx));
}

// Called for each traced line, from inside whatever the client is doing. The Wants tests and the
// substring searches look at the raw text, so that only the few interesting lines cost a JSON
// parse. TraceRoomStats passes an index past the last client, which reaches the file and the map
// but no per-client state.
void BattleHost::OnTraceLine(size_t index, const std::string& line) {
    if (trace_.is_open()) trace_ << line << '\n';
    if (map_) map_->OnTraceLine(index, line);
    if (index < recorders_.size() && MatchRecorder::Wants(line)) NoteMatchEvent(index, line);
    if (hub_ && index < clients_.size() && RoomOutcome::Wants(line)) NoteRoomEvent(index, line);
    // The script's clock starts at the character's first landing in a match scene. The line is
    // emitted while its client runs, so the client's clock and scene are the landing's.
    if (!script_.Empty() && index < clients_.size() && clients_[index] &&
        (line.find("\"kind\":\"land\"") != std::string::npos ||
         line.find("\"kind\":\"legacy_land\"") != std::string::npos)) {
        engine::Context& ctx = *clients_[index];
        const std::string& scene = ctx.ActiveScene().name;
        if (scene == "MainScene" || scene == "MainScene_Offline")
            script_.NoteLanding(index, ctx.Time().clock);
    }
    if (options_.quiet) return;
    // Only the events a player would notice reach the console.
    if (line.find("\"kind\":\"scene_load\"") == std::string::npos &&
        line.find("\"kind\":\"player_view\"") == std::string::npos)
        return;
    // With exceptions turned off, a line that does not parse gives a value that is not an object,
    // and PrintForPlayer ignores it.
    PrintForPlayer(nlohmann::json::parse(line, nullptr, false));
}

// Compares the recorder's state before and after the event to catch the moment of change. Starting
// to wait for the lobby arms the end panel once; a higher Finished count means a match was just
// completed.
void BattleHost::NoteMatchEvent(size_t index, const std::string& line) {
    nlohmann::json e = nlohmann::json::parse(line, nullptr, false);
    if (!e.is_object() || e.value("client", std::string()) != std::to_string(index)) return;
    MatchRecorder& r = recorders_[index];
    const bool ended = r.AwaitingLobby();
    const int finished = r.Finished();
    r.OnEvent(e, e.value("t", Now()));
    if (!ended && r.AwaitingLobby()) endPanel_.Arm(index, e.value("t", Now()));
    if (r.Finished() > finished) {
        // With --matches 3 another match is asked for after the first and the second, but not
        // after the third.
        if (r.Finished() < options_.matches) lobby_.PlayAgain(index);
        if (!options_.quiet) {
            const std::string text = r.Matches().back().Line();
            std::printf("[%8.2fs] %s\n", Now(), text.c_str());
            std::fflush(stdout);
        }
    }
}

void BattleHost::NoteRoomEvent(size_t index, const std::string& line) {
    nlohmann::json e = nlohmann::json::parse(line, nullptr, false);
    if (!e.is_object() || e.value("client", std::string()) != std::to_string(index)) return;
    // The line is emitted while its client runs: whether it is the master is the room's now.
    bool master = false;
    if (clients_[index])
        if (auto* room = net::NetworkService::Of(*clients_[index])) master = room->Session().IsMasterClient();
    room_.OnEvent(static_cast<int>(index), master, e);
}

std::string BattleHost::SummaryText() const {
    std::string out = "match summary:\n";
    for (const MatchRecorder& r : recorders_) {
        for (const MatchSummary& m : r.Matches()) out += "  " + m.Line() + "\n";
        if (r.Matches().empty()) out += "  (no match reached)\n";
    }
    for (const RoomOutcome::Round& round : room_.Rounds()) out += "  " + round.Line() + "\n";
    return out;
}

void BattleHost::PrintForPlayer(const nlohmann::json& e) {
    if (!e.is_object()) return;
    std::string who = options_.clients > 1 ? "client " + e.value("client", std::string("?")) + " " : "";
    double t = e.value("t", 0.0);
    std::string kind = e.value("kind", std::string());
    if (kind == "scene_load") {
        std::printf("[%8.2fs] %sscene %s\n", t, who.c_str(), e.value("scene", std::string()).c_str());
    } else {
        std::printf("[%8.2fs] %s%s\n", t, who.c_str(), e.value("text", std::string()).c_str());
    }
    std::fflush(stdout);
}

// One frame for the whole run. The account, promo and shop steps and the lobby take turns in that
// order: each waits until those before it are no longer busy, so two of them do not drive the same
// menus in one frame.
void BattleHost::StepAll() {
    for (size_t i = 0; i < clients_.size(); ++i) {
        if (!clients_[i]) continue;  // left the match
        account_.Step(i, *clients_[i]);
        if (!account_.Busy(i)) promo_.Step(i, *clients_[i]);
        if (!account_.Busy(i) && !promo_.Busy(i)) shop_.Step(i, *clients_[i]);
        if (!account_.Busy(i) && !promo_.Busy(i) && !shop_.Busy(i)) PlayLobby(i);
        // The script and the autopilot act before StepFrame so that their input counts in this
        // frame; Report comes after it and sees the result.
        script_.Advance(i, *clients_[i]);
        if (i < autopilots_.size()) autopilots_[i]->BeforeFrame(*clients_[i]);
        endPanel_.Step(i, *clients_[i]);
        clients_[i]->StepFrame();
        script_.Report(i, *clients_[i]);
        if (practice_.Enabled()) practice_.Step(*clients_[i]);
    }
    if (hub_) hub_->Step();
    ++frames_;
    // Outside the loop over the clients, because it can destroy one of them.
    if (schedule_.Active()) FollowSchedule();
    // A run killed part-way still leaves a trace of every completed frame.
    if (trace_.is_open()) trace_.flush();
}

// Returns the reason the run cannot go on, or an empty string. StepAll flushes the trace after
// each frame, so a failed write is found here right after the frame in which it happened.
std::string BattleHost::RunFailure() {
    for (size_t i = 0; i < clients_.size(); ++i)
        if (clients_[i] && !clients_[i]->SceneError().empty())
            return "client " + std::to_string(i) +
                   ": the content has errors, the run cannot go on: " + clients_[i]->SceneError();
    if (trace_.is_open() && !trace_)
        return "cannot write the trace file " + options_.traceFile + " (" + std::strerror(errno) + ")";
    return {};
}

// Goes on after a failure so that the other clients still get their preferences saved. Run calls
// it before the clients are destroyed, while the result can still change the exit code.
bool BattleHost::SavePreferences() {
    bool ok = true;
    for (size_t i = 0; i < clients_.size(); ++i) {
        if (!clients_[i]) continue;
        engine::ContextScope scope(*clients_[i]);
        auto& prefs = clients_[i]->GetSystem<engine::PrefsStore>();
        if (prefs.Save()) continue;
        std::fprintf(stderr, "battle: client %zu: the preferences could not be saved to %s\n", i,
                     prefs.FilePath().c_str());
        ok = false;
    }
    return ok;
}

// Until a match has begun it only looks for the first client whose match controller says so, and
// that moment starts the clock for the whole run. From then on it removes the clients whose time
// to leave has come.
void BattleHost::FollowSchedule() {
    if (!schedule_.Began()) {
        for (auto& c : clients_) {
            if (!c) continue;
            // Instance() is looked up in the current context, so each client needs its own scope
            // here.
            engine::ContextScope scope(*c);
            const std::string& scene = c->ActiveScene().name;
            game::MatchControllerBase* controller = nullptr;
            if (scene == "MainScene")
                controller = game::SrealControlSyem::Instance().Get();
            else if (scene == game::SingledModeContraled::MatchSceneName)
                controller = game::SingledModeContraled::Instance().Get();
            if (controller && controller->isBegin) {
                schedule_.NoteBegin(Now());
                break;
            }
        }
        if (!schedule_.Began()) return;
    }
    for (const MatchSchedule::Leave& leave : schedule_.TakeDueLeaves(Now())) {
        std::optional<size_t> who;
        // The master is looked up when the leave falls due, not at set-up, so it is whoever holds
        // the role at that time.
        if (leave.client == MatchSchedule::kMaster) {
            for (size_t i = 0; i < clients_.size() && !who; ++i)
                if (clients_[i])
                    if (auto* room = net::NetworkService::Of(*clients_[i]);
                        room && room->Session().IsMasterClient())
                        who = i;
            if (!who) {
                std::fprintf(stderr, "battle: --leave master@%s: no client is the room's master; skipped\n",
                             engine::FormatFloat(static_cast<float>(leave.seconds)).c_str());
                continue;
            }
        } else {
            who = static_cast<size_t>(leave.client);
            if (!clients_.at(*who)) {
                std::fprintf(stderr, "battle: --leave %d@%s: that client has left already; skipped\n",
                             leave.client, engine::FormatFloat(static_cast<float>(leave.seconds)).c_str());
                continue;
            }
        }
        LeaveClient(*who);
    }
}

// The event is traced while the client is still in its slot, so the handlers can use it.
// Afterwards the slot stays null, which is why the loops over clients_ test for it.
void BattleHost::LeaveClient(size_t index) {
    {
        engine::Context& ctx = *clients_[index];
        ctx.Trace().Emit("player_view", {{"text", "leaves the match"}});
    }
    script_.Drop(index);
    room_.OnLeft(static_cast<int>(index));
    // Out of the list first: whatever its shutdown traces finds the client gone.
    std::unique_ptr<engine::Context> leaving = std::move(clients_[index]);
    leaving.reset();
}

void BattleHost::TraceRoomStats() {
    const net::RoomServerStats& stats = hub_->Server().Stats();
    // Rounds the time to milliseconds: 12.34567 becomes 12346.17 after the half is added, is cut
    // to 12346 and written as 12.346.
    nlohmann::json line = {{"t", static_cast<double>(static_cast<long long>(Now() * 1000.0 + 0.5)) / 1000.0},
                           {"client", "host"},
                           {"kind", "room_stats"},
                           {"rateLimited", stats.rateLimitedFrames},
                           {"peakPeerFramesPerSecond", stats.peakPeerFramesPerSecond}};
    OnTraceLine(clients_.size(), line.dump());
}

// Clients that have left are not waited for, so this is also true once nobody remains.
bool BattleHost::MatchesDone() const {
    for (size_t i = 0; i < clients_.size() && i < recorders_.size(); ++i)
        if (clients_[i] && recorders_[i].Finished() < options_.matches) return false;
    return true;
}

// The order matters. With --frames given, the frame count decides and the time limit, finished
// matches and quit requests below are not looked at; the end of the schedule and an empty list of
// clients still stop the run before it.
bool BattleHost::Finished() const {
    if (schedule_.MatchOver(Now())) return true;
    if (std::none_of(clients_.begin(), clients_.end(), [](const auto& c) { return c != nullptr; }))
        return true;
    if (options_.frames > 0) return frames_ >= options_.frames;
    // Time is counted in frames, 30 to the second, and not by the clock: 900 frames are 30
    // simulated seconds however long they took.
    if (static_cast<double>(frames_) / 30.0 >= TimeLimit()) return true;
    if (MatchesDone()) return true;
    // Every client still stepped asked to quit (true also when every client left).
    for (auto& c : clients_) {
        if (!c) continue;
        engine::ContextScope scope(*c);
        if (!engine::Application::State().quitRequested) return false;
    }
    return true;
}

int BattleHost::Run() {
    std::string error;
    if (!SetUp(&error)) {
        std::fprintf(stderr, "battle: %s\n", error.c_str());
        return 2;
    }
    const std::string& first = content_->BuildOrder().front();
    for (auto& c : clients_) c->LoadSceneNow(first);

    auto start = std::chrono::steady_clock::now();
    auto lastProgress = start;
    long long total = options_.frames > 0 ? options_.frames : static_cast<long long>(TimeLimit() * 30);
    // Checked once before the first frame, so errors from loading the first scene end the run
    // without a step.
    std::string failure = RunFailure();
    while (failure.empty() && !Finished()) {
        StepAll();
        failure = RunFailure();
        pacer_.AfterFrame();
        auto now = std::chrono::steady_clock::now();
        if (!options_.quiet && now - lastProgress > std::chrono::seconds(5)) {
            lastProgress = now;
            std::fprintf(stderr, "progress: %lld/%lld frames (%.0f simulated s)\n", frames_, total,
                         frames_ / 30.0);
        }
    }
    int code = 0;
    if (!failure.empty()) {
        std::fprintf(stderr, "battle: %s\n", failure.c_str());
        code = 1;
    }
    for (auto& c : clients_) {
        if (!c) continue;
        engine::ContextScope scope(*c);
        // The exit code only goes up: a client that asked for 3 keeps it even when a check below
        // would give 1.
        code = std::max(code, engine::Application::State().exitCode);
    }
    if (shop_.Unfinished()) {
        std::fprintf(stderr, "battle: the run ended before the --shop steps finished\n");
        code = std::max(code, 1);
    }
    if (size_t unrun = script_.Unrun()) {
        std::fprintf(stderr, "battle: the run ended before %zu --script step(s) ran\n", unrun);
        code = std::max(code, 1);
    }
    if (account_.Unfinished()) {
        std::fprintf(stderr, "battle: the run ended before the --account step finished\n");
        code = std::max(code, 1);
    }
    // A run asked to play its matches to the end that stopped at the time limit did not go as asked.
    if (options_.frames == 0 && failure.empty() && !schedule_.MatchOver(Now()) &&
        static_cast<double>(frames_) / 30.0 >= TimeLimit() && !MatchesDone()) {
        std::fprintf(stderr,
                     "battle: the run reached its time limit (%.0f simulated s) before every match ended\n",
                     TimeLimit());
        code = std::max(code, 1);
    }
    if (!options_.quiet) std::fputs(SummaryText().c_str(), stdout);
    if (!options_.quiet)
        std::printf("battle: %lld frames (%.1f simulated s) on %zu client(s)\n", frames_, frames_ / 30.0,
                    clients_.size());
    if (!SavePreferences()) code = std::max(code, 1);
    // Has to come before the next two lines: it reads the hub's statistics and uses
    // clients_.size() as an index that belongs to no client.
    if (hub_) TraceRoomStats();
    clients_.clear();
    hub_.reset();
    if (map_) {
        std::string why;
        // Written after the clients are gone, so lines traced during their shutdown can still
        // reach the map.
        if (!map_->Write(options_.mapFile, &why)) {
            std::fprintf(stderr, "battle: %s\n", why.c_str());
            code = std::max(code, 1);
        }
    }
    if (trace_.is_open()) {
        trace_.flush();
        // The shutdown's own lines (saves, disconnects) are the last chance to find it full.
        if (!trace_ && failure.empty()) {
            std::fprintf(stderr, "battle: cannot write the trace file %s\n", options_.traceFile.c_str());
            code = std::max(code, 1);
        }
    }
    return code;
}

}  // namespace battle
