// The online match loop on several clients and a room on the hub, in a small match scene of
// its own (circle, safe area, markers, the HUD): circle waves and their agreement between
// clients, the master's events (bombing zone, airdrop, paratroopers, random bot kill), the
// master hand-over, the receivers' authority, the end of the match, spectating and the
// end-screen buttons.
#include <gmock/gmock.h>

#include <cmath>
#include <limits>
#include <map>
#include <set>

#include "engine/core/objects/GameObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/character/CharacterControl.h"
#include "game/character/PlayerCamera.h"
#include "game/flow/circle/SafeArea.h"
#include "game/flow/match/MatchOptions.h"
#include "game/flow/plane/Plane.h"
#include "game/flow/profile/PrefKeys.h"
#include "game/flow/startup/RPCSender.h"
#include "game/opponents/AIMotor.h"
#include "game/ui/hud/GameOnThePadPanel.h"
#include "tests/game/flow/OnlineMatchFixture.h"

namespace matchtest {
namespace {

using game::SrealControlSyem;

engine::Vector3 Vec(const nlohmann::json& j) {
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}

// Loads the match scene straight from the room join (no waiting room), holding the room's
// events until it is up.
class MatchJoinDriver : public engine::Component {
  public:
    void Awake() override {
        engine::Context& ctx = engine::Context::Current();
        ctx.DontDestroyOnLoad(gameObject());
        net::NetworkService* service = net::NetworkService::Of(ctx);
        if (!service) return;
        service->joinedRoom.Subscribe(*this, [service] {
            service->Session().PauseIncoming();
            engine::Context::Current().LoadScene("MainScene");
        });
    }
    void OnSceneLoaded(const engine::Scene& scene) override {
        net::NetworkService* service = net::NetworkService::Of(engine::Context::Current());
        if (service && service->Session().IsIncomingPaused() && scene.name == "MainScene")
            service->Session().ResumeIncoming();
    }
};

struct SceneShape {
    int landings = 100;   // paratrooper landing points
    int bombCount = 5;    // bombs per zone
    bool farBomb = true;  // a zone candidate out of reach
};

nlohmann::json Point(const std::string& name, float x, float y, float z) {
    return {{"name", name}, {"position", {x, y, z}}};
}

// A small match scene: the first-circle centres lie on a ring of radius 150 around the origin.
nlohmann::json MatchScene(const SceneShape& shape) {
    using nlohmann::json;
    json centres = json::array(), centrePaths = json::array();
    for (int i = 0; i < 24; ++i) {
        float a = static_cast<float>(i) * 0.2617994f;
        centres.push_back(Point("Pos" + std::to_string(i), 150.0f * std::cos(a), 0, 150.0f * std::sin(a)));
        centrePaths.push_back("Centres/Pos" + std::to_string(i));
    }
    json landings = json::array(), landingPaths = json::array();
    for (int i = 0; i < shape.landings; ++i) {
        landings.push_back(Point("L" + std::to_string(i), static_cast<float>(i), 0, 0));
        landingPaths.push_back("Landings/L" + std::to_string(i));
    }
    json bombs = json::array({Point("Near", 100, 0, 100)});
    json bombPaths = json::array({"BombPos/Near"});
    if (shape.farBomb) {
        bombs.push_back(Point("Far", 9000, 0, 9000));
        bombPaths.push_back("BombPos/Far");
    }
    json controller = {
        {"type", "SrealControlSyem"},
        {"duQuan", "DuQuan"},
        {"duQuanPos", centrePaths},
        {"downMovePos", landingPaths},
        {"bombPos", bombPaths},
        {"paradropPos", json::array({"Drops/P0", "Drops/P1", "Drops/Far"})},
        {"bombCanvas", "BombCanvas"},
        {"playerConvas", "PlayerConvas"},
        {"poisonAlarm", "PoisonAlarm"},
        {"mapCamera", "MapCamera"},
        {"playerPrefabs", json::array({"PlayerPrefab/Player0"})},
        {"downPlayerPrefabs", json::array({"PlayerRandomAniPrefabs/Body0"})},
        {"paradropPre", "GameProps/Paradrop/Paradrop"},
        {"bombPre", "LoopTest/Bomb"},
        {"bombCount", shape.bombCount},
        {"planeFlySpeed", 60},
    };
    return json{
        {"objects",
         json::array({
             json{{"template", "UI/GameOnThePadPanel"}},
             json{{"name", "PlayerCamera"},
                  {"components", json::array({{{"type", "Camera"}}, {{"type", "PlayerCamera"}}})}},
             json{{"name", "MapCamera"},
                  {"components",
                   json::array({{{"type", "Camera"}, {"orthographic", true}, {"orthographicSize", 800}}})}},
             json{{"name", "DuQuan"}, {"scale", {6, 6, 6}}},
             json{{"name", "SafeArea"},
                  {"scale", {2.5, 2.5, 2.5}},
                  {"components", json::array({{{"type", "SafeArea"},
                                               {"centerPoint", "SafeArea/Centre"},
                                               {"edgePoint", "SafeArea/Edge"}}})},
                  {"children", json::array({json{{"name", "Marker"}, {"active", false}},
                                            Point("Centre", 0, 0, 0), Point("Edge", 100, 0, 0)})}},
             json{{"name", "BombCanvas"}},
             json{{"name", "PlayerConvas"}},
             json{{"name", "PoisonAlarm"},
                  {"components",
                   json::array({{{"type", "AudioSource"}, {"loop", true}, {"playOnAwake", false}}})}},
             json{{"name", "Centres"}, {"children", centres}},
             json{{"name", "Landings"}, {"children", landings}},
             json{{"name", "BombPos"}, {"children", bombs}},
             json{{"name", "Drops"},
                  {"children",
                   json::array({Point("P0", 10, 0, 20), Point("P1", -30, 0, 5), Point("Far", 5000, 0, 0)})}},
             json{{"name", "JumpPoint"}, {"position", {0, 800, 0}}},
             json{{"name", "GameControl"},
                  {"components", json::array({{{"type", "NetworkView"}, {"viewID", 2}},
                                              {{"type", "AudioSource"}, {"loop", true}},
                                              controller})}},
         })}};
}

class MatchLoopTest : public OnlineMatchFixture {
  protected:
    MatchLoopTest() {
        registry.Component<MatchJoinDriver>("LoopTestJoinDriver");
        content->AddScene("LoopTestLobby", nlohmann::json::parse(R"({"objects": [
              {"name": "GameControlReceiver", "components": [
                  {"type": "LoopTestJoinDriver"},
                  {"type": "NetworkView", "viewID": 1},
                  {"type": "GameControlReceiver"}]}]})"),
                          false);
        content->AddTemplate("PlayerRandomAniPrefabs/Body0",
                             nlohmann::json::parse(
                                 R"({"object": {"name": "Body0", "components": [
                {"type": "NetworkView", "observeTransform": true}]}})"));

        content->AddTemplate("LoopTest/Bomb", nlohmann::json::parse(R"({"object": {"name": "Bomb"}})"));
    }

    // n clients in the match scene of `shape`; client 0 created the room and is master. Each
    // owns a character (its word may begin the match), which is its playing character, held
    // inactive.
    void StartMatch(size_t n, SceneShape shape = {}) {
        content->AddScene("MainScene", MatchScene(shape), false);
        for (size_t i = 0; i < n; ++i) {
            // The match options go in before the first scene is up.
            engine::Context& ctx = room.Add(700 + i, "");
            engine::ContextScope scope(ctx);
            game::MatchOptions::Of(ctx).matchSize = matchSize;
            game::MatchOptions::Of(ctx).noBots = noBots;
            ctx.LoadSceneNow("LoopTestLobby");
        }
        for (size_t i = 0; i < n; ++i) {
            ASSERT_TRUE(In(i, [&] { return Session(i).Connect("match-test"); }));
            ASSERT_TRUE(StepUntil([&] { return Session(i).InLobby(); }, 30));
            In(i, [&] {
                return i == 0 ? Session(i).CreateRoom("R", net::RoomOptions{100, true, true})
                              : Session(i).JoinRoom("R");
            });
            ASSERT_TRUE(StepUntil([&] { return SceneOf(i) == "MainScene" && Controller(i) != nullptr; }, 30));
        }
        Step(3);
        for (size_t i = 0; i < n; ++i)
            In(i, [&] {
                engine::GameObject* made =
                    Service(i).Instantiate("PlayerPrefab/Player0", {static_cast<float>(i) * 5, 0, 0},
                                           engine::Quaternion::identity());
                Controller(i)->playingCharacter =
                    made ? made->GetComponent<game::CharacterControl>() : nullptr;
                // Held still: the tests drive the lists and the count themselves (a character
                // falling through this bare scene would die and lower it).
                if (made) made->SetActive(false);
                return 0;
            });
        Step(3);
    }

    template <class... P, class... A>
    void SendFrom(size_t from, void (SrealControlSyem::*method)(P...), RemoteTarget target, A... args) {
        In(from, [&] {
            SrealControlSyem* c = SrealControlSyem::Instance().Get();
            game::RPCSender::CallRPC(c->photonView.Get(), c, method, target, args...);
            return 0;
        });
    }
    void Seconds(double s) { Step(static_cast<int>(std::lround(s * 30))); }
    int matchSize = 100;  // the host's match options for the clients StartMatch makes
    bool noBots = false;
    engine::Transform& CircleOf(size_t i) { return Controller(i)->duQuan->transform(); }
    size_t Count(size_t i, const std::string& kind) { return Events(i, kind).size(); }
    size_t RpcsSent(size_t i, const std::string& method) {
        size_t n = 0;
        for (auto& e : Events(i, "rpc_send")) n += e["method"] == method;
        return n;
    }
};

// --- Waves ------------------------------------------------------------------------------------

TEST_F(MatchLoopTest, WavesWaitForTheirGateLandOnTheirTargetsAndAgreeOnEveryClient) {
    StartMatch(3);
    ASSERT_FALSE(HasFatalFailure());
    // Everyone was in the room when the master fixed the first circle.
    In(0, [&] {
        Relay(0)->SendDuQuan(Controller(0)->randomDuQuan);
        return 0;
    });
    Step(2);
    SendFrom(0, &SrealControlSyem::SetAliveCount, RemoteTarget::All, 71.0f);
    // The begin comes from a client that is not the master: its first circle is set before the
    // master's safe area reaches it.
    SendFrom(1, &SrealControlSyem::SetBegin, RemoteTarget::All, true);
    Step(1);
    EXPECT_EQ(Controller(1)->DuQuanWave, 1);
    Seconds(160);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(CircleOf(i).localScale().x, 6.0f) << "client " << i;  // 71 alive: no wave
        EXPECT_GE(Controller(i)->SinceLoadSceneTimer, 160.0f);
        EXPECT_EQ(Count(i, "circle_wave"), 0u);
    }
    SendFrom(0, &SrealControlSyem::SetAliveCount, RemoteTarget::All, 9.0f);
    Seconds(10);
    // The timer stands while the circle shrinks.
    const float standing = Controller(0)->SinceLoadSceneTimer;
    Seconds(10);
    EXPECT_EQ(Controller(0)->SinceLoadSceneTimer, standing);
    EXPECT_LT(CircleOf(0).localScale().x, 6.0f);

    // One long frame on client 2 right at the end of wave 1.
    ASSERT_TRUE(StepUntil([&] { return CircleOf(2).localScale().x < 2.52f; }, 60 * 30));
    In(2, [&] {
        Ctx(2).StepFrame(0.5f);
        return 0;
    });
    auto ended = [&](size_t i) {
        std::vector<nlohmann::json> out;
        for (auto& e : Events(i, "circle_wave"))
            if (e["phase"] == "end") out.push_back(e);
        return out;
    };
    ASSERT_TRUE(StepUntil(
        [&] {
            for (size_t i = 0; i < 3; ++i)
                if (ended(i).size() < 4) return false;
            return true;
        },
        400 * 30));
    Step(3);

    // The master chose the safe areas from the asked ranges: one per wave.
    auto areas = Events(0, "safe_area");
    ASSERT_EQ(areas.size(), 4u);
    // Drawn from centres 8..15, then 0..6, then 17..22 twice (the scene's ring, 15 degrees apart).
    const std::pair<int, int> ranges[] = {{8, 15}, {0, 6}, {17, 22}, {17, 22}};
    for (int w = 0; w < 4; ++w) {
        const engine::Vector3 p = Vec(areas[w]["pos"]);
        int index = static_cast<int>(std::lround(std::atan2(p.z, p.x) / 0.2617994f));
        if (index < 0) index += 24;
        EXPECT_GE(index, ranges[w].first) << "wave " << w + 1;
        EXPECT_LE(index, ranges[w].second) << "wave " << w + 1;
    }
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE("client " + std::to_string(i));
        auto finished = ended(i);
        ASSERT_EQ(finished.size(), 4u);
        EXPECT_EQ(Controller(i)->DuQuanWave, 5);
        for (int w = 0; w < 4; ++w) {
            EXPECT_EQ(finished[w]["wave"], w + 1);
            EXPECT_FLOAT_EQ(finished[w]["scale"].get<float>(), Controller(i)->WaveTargetScale(w + 1));
            // Every client's centre ends on the master's safe area of that wave.
            const engine::Vector3 centre = Vec(finished[w]["centre"]);
            EXPECT_LT(engine::Vector3::Distance(centre, Vec(areas[w]["pos"])), 0.01f) << "wave " << w + 1;
        }
        // Each later wave waits its 60 s after the one before ended, on every client alike
        // (a client a frame behind the master must not start it when the speeds arrive).
        std::vector<nlohmann::json> started;
        for (auto& e : Events(i, "circle_wave"))
            if (e["phase"] == "start") started.push_back(e);
        ASSERT_EQ(started.size(), 4u);
        for (int w = 1; w < 4; ++w) {
            EXPECT_EQ(started[w]["wave"], w + 1);
            EXPECT_GE(started[w]["t"].get<double>(), finished[w - 1]["t"].get<double>() + 59.9)
                << "wave " << w + 1;
        }
        EXPECT_TRUE(Controller(i)->_1Done && Controller(i)->_2Done && Controller(i)->_3Done);
        if (i > 0) EXPECT_EQ(Count(i, "safe_area"), 4u);  // received
    }
    // Wave 1's speeds were measured against the master's safe area on every client.
    for (size_t i = 1; i < 3; ++i) {
        EXPECT_EQ(Controller(i)->WaveSpeed(1), Controller(0)->WaveSpeed(1));
        EXPECT_EQ(Controller(i)->WaveMoveSpeed(1), Controller(0)->WaveMoveSpeed(1));
    }
    // The poison notice came with the first wave.
    bool notice = false;
    for (auto& e : Events(1, "hud")) notice |= e["widget"] == "poisonText" && e.value("shown", false);
    EXPECT_TRUE(notice);
}

// The master's own begin reaches the others a frame later, so their circle lands on each target
// a frame after the master's, when the master's speeds for the next wave are already there:
// the next wave still waits its time since this client's own safe-area step.
TEST_F(MatchLoopTest, ALaterWaveWaitsItsTimeOnAClientAFrameBehindTheMaster) {
    StartMatch(2);
    ASSERT_FALSE(HasFatalFailure());
    In(0, [&] {
        Relay(0)->SendDuQuan(Controller(0)->randomDuQuan);
        return 0;
    });
    Step(2);
    SendFrom(0, &SrealControlSyem::SetAliveCount, RemoteTarget::All, 9.0f);
    SendFrom(0, &SrealControlSyem::SetBegin, RemoteTarget::All, true);
    // The time of wave `wave`'s `p` on client i; negative until it came.
    auto phase = [&](size_t i, int wave, const char* p) {
        for (auto& e : Events(i, "circle_wave"))
            if (e["wave"] == wave && e["phase"] == p) return e["t"].get<double>();
        return -1.0;
    };
    ASSERT_TRUE(StepUntil([&] { return phase(0, 2, "start") > 0 && phase(1, 2, "start") > 0; }, 400 * 30));
    for (size_t i = 0; i < 2; ++i)
        EXPECT_GE(phase(i, 2, "start"), phase(i, 1, "end") + 59.9) << "client " << i;
}

TEST_F(MatchLoopTest, NoWaveRunsBeforeTheFirstCircle) {
    StartMatch(1);
    ASSERT_FALSE(HasFatalFailure());
    In(0, [&] {
        Controller(0)->AliveCount(5.0f);
        return 0;
    });
    Seconds(200);  // never begun
    EXPECT_EQ(CircleOf(0).localScale().x, 6.0f);
    EXPECT_EQ(Controller(0)->DuQuanWave, 0);
    EXPECT_FALSE(Controller(0)->poisonAlarm->activeSelf());
    EXPECT_EQ(Count(0, "circle_wave"), 0u);
}

// --- The master's events -----------------------------------------------------------------------

TEST_F(MatchLoopTest, BombingZoneAnnouncesOnceDropsItsBombsAndClears) {
    StartMatch(2);
    ASSERT_FALSE(HasFatalFailure());
    SrealControlSyem* m = Controller(0);
    SendFrom(0, &SrealControlSyem::SetBegin, RemoteTarget::All, true);
    In(0, [&] {
        m->AliveCount(10.0f);
        m->bombTimer = 230.05f;
        return 0;
    });
    Step(2);
    ASSERT_EQ(Count(0, "bomb_zone"), 1u);
    EXPECT_EQ(m->bombPos.size(), 1u);  // the far point is dropped for good
    const engine::Vector3 zone = Vec(Events(0, "bomb_zone")[0]["point"]);
    EXPECT_EQ(zone, (engine::Vector3{100, 0, 100}));
    ASSERT_TRUE(StepUntil([&] { return Count(1, "bomb_zone") == 2; }, 40 * 30));
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE("client " + std::to_string(i));
        auto bombs = Events(i, "bomb");
        ASSERT_EQ(bombs.size(), 5u);
        for (auto& b : bombs) {
            const engine::Vector3 off = Vec(b["pos"]) - zone;
            EXPECT_EQ(off.y, 0.0f);
            for (float v : {off.x, off.z}) {
                EXPECT_EQ(v, std::round(v));
                EXPECT_LE(std::fabs(v), 200.0f);
            }
        }
        EXPECT_EQ(Events(i, "bomb_zone")[1]["phase"], "clear");
        EXPECT_FALSE(Controller(i)->bombReady);
        EXPECT_EQ(Controller(i)->bombCreatCount, 0);
    }
    EXPECT_EQ(Events(0, "bomb")[0]["pos"], Events(1, "bomb")[0]["pos"]);

    // With 9 alive no zone is announced; the ticks pass silently and the zone clears.
    In(0, [&] {
        m->AliveCount(9.0f);
        m->bombTimer = 240.05f;
        return 0;
    });
    Seconds(12);
    EXPECT_EQ(Count(0, "bomb"), 5u);
    EXPECT_EQ(Count(0, "bomb_zone"), 3u);  // one more clear, no announce
    EXPECT_EQ(Events(0, "bomb_zone")[2]["phase"], "clear");
}

TEST_F(MatchLoopTest, AirdropTakesAReachablePointOnceAndRestartsItsTimer) {
    StartMatch(2);
    ASSERT_FALSE(HasFatalFailure());
    SrealControlSyem* m = Controller(0);
    SendFrom(0, &SrealControlSyem::SetBegin, RemoteTarget::All, true);
    Step(1);
    In(0, [&] {
        m->gameTimer = 180.05f;
        return 0;
    });
    Step(1);
    auto drops = Events(0, "airdrop");
    ASSERT_EQ(drops.size(), 1u);
    const engine::Vector3 point = Vec(drops[0]["point"]);
    EXPECT_LT(m->gameTimer, 0.1f);
    EXPECT_EQ(m->paradropPos.size(), 1u);  // the far one dropped, the chosen one taken
    EXPECT_NE(m->paradropPos[0]->position(), point);
    bool madeAbove = false;
    In(0, [&] {
        for (auto* v : Ctx(0).FindObjectsOfType<net::NetworkView>(true))
            madeAbove |= v->InstantiationPath() == "GameProps/Paradrop/Paradrop" &&
                         v->transform().position() == point + engine::Vector3{0, 200, 0};
        return 0;
    });
    EXPECT_TRUE(madeAbove);

    // Every copy of the crate, at its start: the client's timer restarts, the point below it
    // leaves that client's list too, and the notice shows once.
    Step(3);
    EXPECT_EQ(Controller(1)->paradropPos.size(), 2u);  // of its three, the one below the crate went
    for (auto& left : Controller(1)->paradropPos) EXPECT_NE(left->position(), point);
    EXPECT_LT(Controller(1)->gameTimer, 0.2f);
    for (size_t i = 0; i < 2; ++i) {
        size_t shown = 0;
        for (auto& e : Events(i, "hud")) shown += e["widget"] == "paradropText" && e.value("shown", false);
        EXPECT_EQ(shown, 1u) << "client " << i;
    }

    // A crate's start on a client: its landing point from that client's list, the notice.
    In(0, [&] {
        engine::GameObject& crate = Ctx(0).CreateGameObject("Crate");
        const engine::Vector3 other = m->paradropPos[0]->position();
        crate.transform().SetPosition(other + engine::Vector3{0, 200, 0});
        engine::Ref<engine::Transform> moveTo;
        m->gameTimer = 50;
        m->AirdropStarted(crate, moveTo);
        EXPECT_EQ(m->gameTimer, 0.0f);
        EXPECT_TRUE(moveTo);
        EXPECT_TRUE(m->paradropPos.empty());
        EXPECT_TRUE(game::GameOnThePadPanel::Instance()->paradropText->gameObject().activeSelf());
        return 0;
    });

    // Without candidates the timer restarts all the same.
    In(0, [&] {
        m->gameTimer = 180.05f;
        return 0;
    });
    Step(1);
    EXPECT_EQ(Count(0, "airdrop"), 1u);
    EXPECT_LT(m->gameTimer, 0.1f);
}

struct ParatrooperCase {
    int landings;
    size_t made;
    float alive;  // the published count once the schedule is done: the players and those made
};
class ParatrooperTest : public MatchLoopTest, public ::testing::WithParamInterface<ParatrooperCase> {};

TEST_P(ParatrooperTest, BatchesStopAtTheLandingPointsOrTheMatchSizeLessThePlayers) {
    SceneShape shape;
    shape.landings = GetParam().landings;
    StartMatch(3, shape);
    ASSERT_FALSE(HasFatalFailure());
    In(0, [&] {
        Controller(0)->canLeave = true;
        Controller(0)->playerPos = &testsupport::ObjectAt(Ctx(0), "JumpPoint")->transform();
        return 0;
    });
    Seconds(95);
    auto made = Events(0, "paratrooper");
    EXPECT_EQ(made.size(), GetParam().made);
    std::set<int> indices;
    for (auto& e : made) indices.insert(e["index"].get<int>());
    EXPECT_EQ(indices.size(), made.size());
    // Every client follows the index.
    // Every client follows the index up to the limit (the master counts on past it).
    const int limit = Controller(0)->PlaneCreateAILimit();
    EXPECT_EQ(Controller(1)->downPosIndex, std::min(Controller(0)->downPosIndex, limit));
    EXPECT_EQ(Controller(2)->downPosIndex, Controller(1)->downPosIndex);
    // Places no paratrooper filled leave the count, on every client.
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(Controller(i)->aliveCount, GetParam().alive) << "client " << i;
}

INSTANTIATE_TEST_SUITE_P(Landings, ParatrooperTest,
                         ::testing::Values(ParatrooperCase{200, 97, 100}, ParatrooperCase{10, 10, 13}));

// The plane reaches its end with batches still due: those paratroopers are never made, and the
// count must not wait on them (it would hold the random bot kill and the last wave for good).
TEST_F(MatchLoopTest, ParatroopersDueAfterThePlaneHasGoneLeaveTheCount) {
    StartMatch(3);
    ASSERT_FALSE(HasFatalFailure());
    In(0, [&] {
        Controller(0)->canLeave = true;
        Controller(0)->playerPos = &testsupport::ObjectAt(Ctx(0), "JumpPoint")->transform();
        return 0;
    });
    Seconds(30);
    In(0, [&] {
        Controller(0)->playerPos = nullptr;
        return 0;
    });
    Seconds(95);
    const size_t made = Count(0, "paratrooper");
    ASSERT_GT(made, 0u);
    ASSERT_LT(made, 97u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(Controller(i)->aliveCount, 3.0f + static_cast<float>(made)) << "client " << i;
}

TEST_F(MatchLoopTest, RandomBotKillOnlyAboveFifteenAliveAndOnlyOnListedBots) {
    StartMatch(1);
    ASSERT_FALSE(HasFatalFailure());
    SrealControlSyem* m = Controller(0);
    SendFrom(0, &SrealControlSyem::SetBegin, RemoteTarget::All, true);
    Step(1);
    struct Case {
        float alive;
        bool bot;
        bool sent;
    };
    for (Case c : {Case{16, false, false}, Case{16, true, true}, Case{15, true, false}}) {
        SCOPED_TRACE(std::to_string(c.alive) + (c.bot ? " with a bot" : " humans only"));
        const size_t before = RpcsSent(0, "SetAliveCount");
        game::AIMotor* motor = nullptr;
        In(0, [&] {
            m->playerObjList.clear();
            m->playerObjList.push_back(&m->playingCharacter->gameObject());
            if (c.bot) {
                engine::GameObject& bot = Ctx(0).CreateGameObject("Bot");
                bot.transform().SetPosition({3, 4, 5});
                motor = &bot.AddComponent<game::AIMotor>();
                motor->HP = 100;
                m->playerObjList.push_back(&bot);
            }
            m->AliveCount(c.alive);
            m->isReport = false;
            m->temp = 10;
            m->reportTimer = 10.5f;
            return 0;
        });
        Step(1);
        EXPECT_EQ(RpcsSent(0, "SetAliveCount") > before, c.sent);
        // The bot took the random kill's hit of 1000000.
        if (motor) EXPECT_EQ(motor->HP, c.sent ? 100 - 1000000 : 100);
    }
}

// The master leaves in the middle of a bombing zone and between paratrooper batches: the new
// master finishes the announced zone and goes on with the landing indices.
TEST_F(MatchLoopTest, ANewMasterFinishesTheZoneAndGoesOnWithTheParatroopers) {
    StartMatch(3);
    ASSERT_FALSE(HasFatalFailure());
    SendFrom(0, &SrealControlSyem::SetBegin, RemoteTarget::All, true);
    Step(2);
    for (size_t i = 0; i < 3; ++i)
        In(i, [&] {
            SrealControlSyem* c = Controller(i);
            c->AliveCount(20.0f);
            c->bombTimer = 239.0f;
            c->canLeave = true;
            c->playerPos = &testsupport::ObjectAt(Ctx(i), "JumpPoint")->transform();
            return 0;
        });
    ASSERT_TRUE(StepUntil([&] { return Count(1, "bomb") >= 2; }, 10 * 30));
    ASSERT_TRUE(StepUntil([&] { return Count(0, "paratrooper") >= 8; }, 30 * 30));
    In(0, [&] { return Service(0).LeaveRoom(); });
    ASSERT_TRUE(StepUntil([&] { return Session(1).IsMasterClient(); }, 30));
    Step(2);
    ASSERT_FALSE(Events(2, "master_switch").empty());
    EXPECT_EQ(Events(2, "master_switch").back()["master"], Session(1).LocalActor());
    ASSERT_TRUE(StepUntil([&] { return Count(2, "bomb_zone") == 2; }, 40 * 30));
    Seconds(30);

    for (size_t i : {1u, 2u}) {
        SCOPED_TRACE("client " + std::to_string(i));
        EXPECT_EQ(Count(i, "bomb"), 5u);  // one zone of bombCount bombs
        auto zones = Events(i, "bomb_zone");
        ASSERT_EQ(zones.size(), 2u);
        EXPECT_EQ(zones[0]["phase"], "announce");
        EXPECT_EQ(zones[1]["phase"], "clear");
    }
    for (size_t b = 0; b < 5; ++b) EXPECT_EQ(Events(1, "bomb")[b]["pos"], Events(2, "bomb")[b]["pos"]);
    EXPECT_FALSE(Controller(1)->bombReady);

    // No landing index twice, across the old and the new master.
    std::set<int> indices;
    size_t made = 0;
    for (size_t i : {0u, 1u})
        for (auto& e : Events(i, "paratrooper")) {
            indices.insert(e["index"].get<int>());
            ++made;
        }
    EXPECT_GT(Count(1, "paratrooper"), 0u);
    EXPECT_EQ(indices.size(), made);
    EXPECT_EQ(Count(2, "paratrooper"), 0u);
}

// The master leaves while the plane flies: the new master flies it on from the pose it had
// and destroys it once at the end of the line; whoever is still aboard then jumps.
TEST_F(MatchLoopTest, ANewMasterFliesThePlaneOnAndDestroysItOnce) {
    StartMatch(3);
    ASSERT_FALSE(HasFatalFailure());
    int planeView = 0;
    In(0, [&] {
        engine::GameObject* made =
            Service(0).InstantiateRoomObject("Plane", {0, 0, 0}, engine::Quaternion::identity());
        EXPECT_NE(made, nullptr);
        planeView = made->GetComponent<net::NetworkView>()->ViewId();
        game::RPCSender::CallRPC(made->GetComponent<net::NetworkView>(), made->GetComponent<game::Plane>(),
                                 &game::Plane::SetFlyPointa, RemoteTarget::AllBuffered,
                                 engine::Vector3{-300, 800, 0}, engine::Vector3{300, 800, 0});
        return 0;
    });
    Seconds(4);  // 240 m of the 600
    for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(Controller(i)->plane) << i;
    In(0, [&] { return Service(0).LeaveRoom(); });
    Seconds(12);
    for (size_t i : {1u, 2u}) {
        SCOPED_TRACE("client " + std::to_string(i));
        EXPECT_FALSE(Controller(i)->plane);
        EXPECT_EQ(PlaneCount(i), 0u);
        size_t planeDestroys = 0;
        for (auto& e : Events(i, "net_destroy")) planeDestroys += e["view"] == planeView;
        EXPECT_EQ(planeDestroys, 1u);
        // Still aboard when the plane went: out at the last jump point.
        auto jumps = Events(i, "jump");
        ASSERT_EQ(jumps.size(), 1u);
        EXPECT_NEAR(Vec(jumps[0]["pos"]).x, 300.0f, 30.0f);
        EXPECT_TRUE(Controller(i)->isLeave);
    }
    EXPECT_EQ(RpcsSent(1, "SetFlyPointa"), 0u);
}

TEST_F(MatchLoopTest, TheHostsMatchSizeAndNoBotsShapeTheCountAndTheParatroopers) {
    matchSize = 12;
    noBots = true;
    StartMatch(3);
    ASSERT_FALSE(HasFatalFailure());
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(Controller(i)->aliveCount, 12.0f);
        EXPECT_EQ(Controller(i)->PlaneCreateAILimit(), 12);
    }
    In(0, [&] {
        Controller(0)->canLeave = true;
        Controller(0)->playerPos = &testsupport::ObjectAt(Ctx(0), "JumpPoint")->transform();
        return 0;
    });
    Seconds(30);
    // The schedule runs (the indices go on, up to the limit) but creates nobody.
    EXPECT_EQ(Controller(1)->downPosIndex, 12);
    EXPECT_EQ(Count(0, "paratrooper"), 0u);
    EXPECT_EQ(Controller(0)->aliveCount, 12.0f);  // the host's places are kept
    for (auto& e : Events(0, "net_instantiate"))
        EXPECT_NE(e["path"].get<std::string>().rfind("PlayerRandomAniPrefabs/", 0), 0u);
}

// --- Authority ----------------------------------------------------------------------------------

TEST_F(MatchLoopTest, MasterOnlyReceiversIgnoreOtherPlayers) {
    StartMatch(2);
    ASSERT_FALSE(HasFatalFailure());
    SrealControlSyem* m = Controller(0);
    const engine::Vector3 safeBefore = testsupport::ObjectAt(Ctx(0), "SafeArea")->transform().position();
    const size_t objectsBefore = Ctx(0).ObjectCount();
    SendFrom(1, &SrealControlSyem::SetAliveCount, RemoteTarget::All, 1.0f);
    SendFrom(1, &SrealControlSyem::SetSafeAreaPos, RemoteTarget::All, engine::Vector3{50, 0, 50});
    SendFrom(1, &SrealControlSyem::SetSpeed, RemoteTarget::All, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f);
    SendFrom(1, &SrealControlSyem::SetBombUIOn, RemoteTarget::All, 0, engine::Vector3{1, 2, 3});
    SendFrom(1, &SrealControlSyem::SetDownPosIndex, RemoteTarget::All, 40);
    SendFrom(1, &SrealControlSyem::CreateBomb, RemoteTarget::All, engine::Vector3{1, 2, 3});
    In(0, [&] {
        m->bombReady = true;
        m->bombCreatCount = 3;
        return 0;
    });
    SendFrom(1, &SrealControlSyem::BombClear, RemoteTarget::All);
    // A kill line from a player who owns no character of that victim.
    SendFrom(1, &SrealControlSyem::ReportDeathInfo, RemoteTarget::All, std::string("A"),
             std::string("Nobody"), 0);
    Step(4);
    EXPECT_EQ(m->aliveCount, 100.0f);
    Seconds(3);
    EXPECT_FALSE(m->EndRoutineStarted());
    EXPECT_EQ(testsupport::ObjectAt(Ctx(0), "SafeArea")->transform().position(), safeBefore);
    EXPECT_EQ(m->WaveSpeed(2), 0.0f);
    EXPECT_FALSE(m->bombCanvas->activeSelf());
    EXPECT_EQ(m->downPosIndex, -1);
    EXPECT_EQ(m->bombCreatCount, 3);
    EXPECT_TRUE(m->bombReady);
    EXPECT_EQ(Ctx(0).ObjectCount(), objectsBefore);
    EXPECT_EQ(Count(0, "kill_feed"), 0u);

    // The master's kill line is shown everywhere; names over 64 characters are refused.
    SendFrom(0, &SrealControlSyem::ReportDeathInfo, RemoteTarget::All, std::string("A"), std::string("B"), 0);
    SendFrom(0, &SrealControlSyem::ReportDeathInfo, RemoteTarget::All, std::string(65, 'x'), std::string("B"),
             0);
    Step(3);
    EXPECT_EQ(Count(0, "kill_feed"), 1u);
    EXPECT_EQ(Count(1, "kill_feed"), 1u);

    // The victim's own client reports its death: its line counts.
    In(0, [&] {
        for (auto* character : Ctx(0).FindObjectsOfType<game::CharacterControl>(true))
            if (character->GetComponent<net::NetworkView>()->OwnerId() == Session(1).LocalActor())
                character->playerName = "Vic";
        return 0;
    });
    SendFrom(1, &SrealControlSyem::ReportDeathInfo, RemoteTarget::All, std::string("Bot"), std::string("Vic"),
             0);
    Step(3);
    EXPECT_EQ(Count(0, "kill_feed"), 2u);
}

// --- End ------------------------------------------------------------------------------------------

TEST_F(MatchLoopTest, OneLeftStartsOneEndRoutineTwoSecondsLaterOnTheMasterAndASurvivor) {
    StartMatch(3);
    ASSERT_FALSE(HasFatalFailure());
    // Client 2's character is dead: its end comes from its death, nothing here touches it.
    In(2, [&] {
        Controller(2)->playingCharacter->health = 0;
        return 0;
    });
    SendFrom(0, &SrealControlSyem::SetAliveCount, RemoteTarget::All, 1.0f);
    Step(1);
    EXPECT_TRUE(Controller(0)->EndRoutineStarted());
    Seconds(1.5);
    for (size_t i = 0; i < 3; ++i) EXPECT_FALSE(Controller(i)->EndPanelOpened()) << i;
    SendFrom(0, &SrealControlSyem::SetAliveCount, RemoteTarget::All, 1.0f);  // no second routine
    Seconds(1);
    EXPECT_TRUE(Controller(0)->EndPanelOpened());
    EXPECT_TRUE(Controller(1)->EndRoutineStarted());  // the survivor that is not the master
    EXPECT_TRUE(Controller(1)->EndPanelOpened());
    EXPECT_TRUE(In(1, [] { return game::GameOnThePadPanel::Instance()->deathPanel->activeSelf(); }));
    EXPECT_FALSE(Controller(2)->EndRoutineStarted());
    EXPECT_FALSE(Controller(2)->EndPanelOpened());
    // The end panel opens once per match, also when the result routes meet.
    EXPECT_FALSE(In(0, [&] { return Controller(0)->OpenEndPanel(); }));
}

TEST_F(MatchLoopTest, TheEndLeavesADeadMastersCharacterAlone) {
    StartMatch(2);
    ASSERT_FALSE(HasFatalFailure());
    In(0, [&] {
        Controller(0)->playingCharacter->health = 0;
        return 0;
    });
    SendFrom(0, &SrealControlSyem::SetAliveCount, RemoteTarget::All, 1.0f);
    Seconds(3);
    EXPECT_TRUE(Controller(0)->EndRoutineStarted());
    EXPECT_FALSE(Controller(0)->EndPanelOpened());
    EXPECT_FALSE(In(0, [] { return game::GameOnThePadPanel::Instance()->deathPanel->activeSelf(); }));
    // The survivor on the other client ends its match.
    EXPECT_TRUE(Controller(1)->EndPanelOpened());
    // Its own death's panel would still open once, and only once.
    EXPECT_TRUE(In(0, [&] { return Controller(0)->ClaimEndPanel(); }));
    EXPECT_FALSE(In(0, [&] { return Controller(0)->ClaimEndPanel(); }));
    EXPECT_FALSE(In(0, [&] { return Controller(0)->OpenEndPanel(); }));
}

TEST_F(MatchLoopTest, SpectatingWatchesOtherHumansOnlyAndRepicksWhenTheWatchedOneGoes) {
    StartMatch(1);
    ASSERT_FALSE(HasFatalFailure());
    SrealControlSyem* m = Controller(0);
    // Combatants held inactive, so that only this test fills the lists.
    auto make = [&](const std::string& name, bool isHuman) {
        engine::GameObject& o = Ctx(0).CreateGameObject(name);
        o.SetActive(false);
        if (isHuman)
            o.AddComponent<game::CharacterControl>();
        else
            o.AddComponent<game::AIMotor>();
        return &o;
    };
    engine::GameObject *a = nullptr, *b = nullptr;
    In(0, [&] {
        a = make("A", true);
        b = make("B", true);
        engine::GameObject* robot = make("Bot", false);
        m->playerObjList = {a, robot, &m->playingCharacter->gameObject(), b};
        // Two other humans: one of them is watched, never the bot nor the player itself.
        for (int round = 0; round < 8; ++round) {
            m->SetDeathViewCamera();
            EXPECT_TRUE(m->spectating);
            engine::Transform* watched = game::PlayerCamera::Instance()->target.Get();
            EXPECT_TRUE(watched == &a->transform() || watched == &b->transform());
        }
        EXPECT_TRUE(game::GameOnThePadPanel::Instance()->SpectatingPanel->activeSelf());
        EXPECT_EQ(Count(0, "exit_game"), 0u);
        // The last attacker is watched when it is one of them.
        b->GetComponent<game::CharacterControl>()->playerName = "Hunter";
        m->HurtTargetName = "Hunter";
        for (int round = 0; round < 4; ++round) {
            m->SetDeathViewCamera();
            EXPECT_EQ(game::PlayerCamera::Instance()->target.Get(), &b->transform());
        }
        // The watched one goes, leaving one other human: the result panel.
        engine::Transform* watched = game::PlayerCamera::Instance()->target.Get();
        std::erase(m->playerObjList, engine::Ref<engine::GameObject>(&watched->gameObject()));
        Ctx(0).Destroy(watched->gameObject());
        return 0;
    });
    Step(2);
    EXPECT_FALSE(m->spectating);
    EXPECT_EQ(Count(0, "exit_game"), 1u);
    EXPECT_TRUE(m->EndPanelOpened());
    EXPECT_FALSE(In(0, [] { return game::GameOnThePadPanel::Instance()->SpectatingPanel->activeSelf(); }));
    EXPECT_TRUE(In(0, [] { return game::GameOnThePadPanel::Instance()->deathPanel->activeSelf(); }));
}

// --- Buttons ----------------------------------------------------------------------------------------

TEST_F(MatchLoopTest, EndScreenButtonsBankTheRewardOnceAndTheVideoDoublesItOnce) {
    StartMatch(1);
    ASSERT_FALSE(HasFatalFailure());
    SrealControlSyem* m = Controller(0);
    In(0, [&] {
        using engine::PlayerPrefs;
        for (auto key : {game::PrefKeys::Money, game::PrefKeys::AllSource, game::PrefKeys::FirstCount,
                         game::PrefKeys::KillSource})
            PlayerPrefs::SetFloat(key, 10);
        // The callback before the button asked does nothing.
        m->getMoney = 105;
        m->OlninesCompleteVideoSussed("");
        EXPECT_EQ(m->getMoney, 105.0f);
        m->ShowVideoBtemiq();
        m->OlninesCompleteVideoSussed("");
        m->OlninesCompleteVideoSussed("");
        EXPECT_EQ(m->getMoney, 210.0f);
        EXPECT_EQ(game::GameOnThePadPanel::Instance()->jiangli->text, "+210");

        m->getMoney = 150;
        m->killSource = 3;
        m->isFirst = true;
        m->ShoedmMeniud();
        EXPECT_EQ(PlayerPrefs::GetFloat(game::PrefKeys::Money), 160.0f);
        EXPECT_EQ(PlayerPrefs::GetFloat(game::PrefKeys::AllSource), 160.0f);
        EXPECT_EQ(PlayerPrefs::GetFloat(game::PrefKeys::FirstCount), 11.0f);
        EXPECT_EQ(PlayerPrefs::GetFloat(game::PrefKeys::KillSource), 13.0f);
        EXPECT_EQ(m->getMoney, 0.0f);
        EXPECT_EQ(m->killSource, 0.0f);
        EXPECT_FALSE(m->isFirst);
        m->AgaintoPlay();
        EXPECT_EQ(PlayerPrefs::GetFloat(game::PrefKeys::Money), 160.0f);
        EXPECT_EQ(PlayerPrefs::GetFloat(game::PrefKeys::FirstCount), 11.0f);
        EXPECT_EQ(PlayerPrefs::GetFloat(game::PrefKeys::KillSource), 13.0f);
        return 0;
    });
}

TEST_F(MatchLoopTest, LeavingWithoutTheRewardWritesNoPreference) {
    StartMatch(1);
    ASSERT_FALSE(HasFatalFailure());
    Step(2);
    const size_t writes = Count(0, "pref_write");
    In(0, [&] {
        Controller(0)->getMoney = 150;
        Controller(0)->GotoMainPoBt();
        return 0;
    });
    Step(2);
    EXPECT_EQ(Count(0, "pref_write"), writes);
    EXPECT_FALSE(Session(0).InRoom());
}

TEST_F(MatchLoopTest, PauseAndBigMapHandlers) {
    StartMatch(1);
    ASSERT_FALSE(HasFatalFailure());
    SrealControlSyem* m = Controller(0);
    In(0, [&] {
        game::GameOnThePadPanel* hud = game::GameOnThePadPanel::Instance().Get();
        int paused = 0, resumed = 0;
        m->pauseEvent.Subscribe(*m, [&] { ++paused; });
        m->goOnEvent.Subscribe(*m, [&] { ++resumed; });
        m->OnSuspedm();
        EXPECT_TRUE(m->isPause);
        EXPECT_TRUE(hud->pausePanel->activeSelf());
        m->Retruned();
        EXPECT_FALSE(m->isPause);
        EXPECT_FALSE(hud->pausePanel->activeSelf());
        EXPECT_EQ(paused, 1);
        EXPECT_EQ(resumed, 1);

        m->LittleMapShew();
        EXPECT_EQ(m->mapCamera->orthographicSize, 3000.0f);
        EXPECT_EQ(m->mapCamera->transform().position(), (engine::Vector3{-2053, 2727, 2916}));
        EXPECT_TRUE(m->playerConvas->activeSelf());
        EXPECT_TRUE(hud->bigMap->activeSelf());
        m->BigMapLedis();
        EXPECT_EQ(m->mapCamera->orthographicSize, 800.0f);
        EXPECT_FALSE(m->playerConvas->activeSelf());
        EXPECT_FALSE(hud->bigMap->activeSelf());
        return 0;
    });
}

}  // namespace
}  // namespace matchtest
