// Death with three clients in one room on the hub: one death per copy however many lethal
// values arrive, the alive count lowered once on each and the master's value broadcast, the
// owner's death box with its entries in order, no kill-feed line for "Other", every copy
// removed 3 s later and the owner's end panel; the rocket's launch and blast across clients.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <limits>

#include "engine/core/reflection/TypeRegistry.h"
#include "game/character/PhotonCharacterView.h"
#include "game/character/weapons/projectiles/RPGBullet.h"
#include "game/flow/match/SrealControlSyem.h"
#include "net/NetworkService.h"
#include "net/RoomHub.h"
#include "tests/game/character/weapons/CharacterFixture.h"
#include "tests/support/HubFixture.h"
#include "tests/support/RoomSceneDriver.h"

namespace weaponstest {
namespace {

using game::CharacterControl;

// The death box's entries as the box receives them.
class DeathBoxRecorder : public engine::Component {
  public:
    std::vector<std::string> paths;
    std::vector<int> bullets, used;
    void SetPlayerDropItemToBox(int, std::string name, int weaponBulletCount, int realUseBullet) {
        paths.push_back(std::move(name));
        bullets.push_back(weaponBulletCount);
        used.push_back(realUseBullet);
    }
};

class OnlineDeathTest : public testsupport::HubFixture {
  protected:
    OnlineDeathTest() : HubFixture(*WeaponsFixture::Shared().registry, 7) {}
    static void SetUpTestSuite() {
        CharacterFixture::SetUpTestSuite();
        engine::TypeRegistry& reg = *WeaponsFixture::Shared().registry;
        static bool added = false;
        if (added) return;
        added = true;
        testsupport::RegisterRoomSceneDriver(reg);
        reg.Component<DeathBoxRecorder>("WeaponsTestDeathBox");
        reg.Remote<&DeathBoxRecorder::SetPlayerDropItemToBox>("SetPlayerDropItemToBox",
                                                              engine::ReceivePolicy::ControllerOnly);
        auto& content = *WeaponsFixture::Shared().content;
        content.AddTemplate("WeaponsTest/DeathBox", nlohmann::json::parse(R"({"object": {"name": "DeathBox",
            "components": [{"type": "NetworkView"}, {"type": "WeaponsTestDeathBox"}]}})"));
        content.AddScene("WeaponsOnlineLobby", nlohmann::json::parse(R"({"objects": [
            {"name": "Driver", "components": [{"type": "RoomSceneDriver", "scene": "WeaponsOnlineScene"}]}]})"),
                         false);
        content.AddScene("WeaponsOnlineScene", nlohmann::json::parse(R"({"objects": [
            {"template": "UI/GameOnThePadPanel"}, {"template": "Weapons/PoolController"},
            {"name": "GameControl", "components": [{"type": "NetworkView", "viewID": 2},
              {"type": "SrealControlSyem", "isWait": false}]}]})"),
                         false);
    }
    std::vector<CharacterControl*> Characters(size_t i) {
        return In(i, [&] {
            std::vector<CharacterControl*> out;
            for (CharacterControl* c : clients[i]->FindObjectsOfType<CharacterControl>(true))
                if (!c->IsDestroyPending()) out.push_back(c);
            return out;
        });
    }
    // The client index that owns a character (actor numbers start at 1 in creation order).
    int OwnerIndex(CharacterControl& c) {
        auto* view = c.GetComponent<net::NetworkView>();
        return view ? view->OwnerId() - 1 : -1;
    }
    CharacterControl* CharacterOf(size_t client, int owner) {
        for (CharacterControl* c : Characters(client))
            if (OwnerIndex(*c) == owner) return c;
        return nullptr;
    }
    float Alive(size_t i) {
        return In(i, [] { return game::SrealControlSyem::Instance()->AliveCount(); });
    }

    void SetUp() override {
        room.content = WeaponsFixture::Shared().content;
        testsupport::HubClients::Options how;
        how.captureLog = true;
        for (size_t i = 0; i < 3; ++i) room.Add(40 + i, "WeaponsOnlineLobby", how);
        for (size_t i = 0; i < 3; ++i) {
            ASSERT_TRUE(
                ConnectAndJoin(i, "weapons-test", "W", i == 0, net::RoomOptions{100, true, true}, 60));
            ASSERT_TRUE(
                StepUntil([&] { return clients[i]->ActiveScene().name == "WeaponsOnlineScene"; }, 60));
        }
        Step(3);
        // One character per client, network objects owned by their clients.
        for (size_t i = 0; i < 3; ++i)
            In(i, [&] {
                engine::GameObject* o = Service(i).Instantiate("WeaponsTest/Shooter", {10.0f * i, 0, 0},
                                                               engine::Quaternion::identity());
                EXPECT_NE(o, nullptr);
                return 0;
            });
        ASSERT_TRUE(StepUntil(
            [&] {
                return Characters(0).size() == 3 && Characters(1).size() == 3 && Characters(2).size() == 3;
            },
            60));
        // Every copy knows every player's name; the controllers count 100 alive.
        for (size_t i = 0; i < 3; ++i)
            In(i, [&] {
                for (CharacterControl* c : Characters(i)) {
                    c->playerName = "P" + std::to_string(OwnerIndex(*c));
                    c->deathBoxPrefab = {"WeaponsTest/DeathBox"};
                    c->SetEnabled(false);  // the test drives what the frame loop would
                    // As the character's set-up does: every copy is a live combatant.
                    auto& list = game::SrealControlSyem::Instance()->playerObjList;
                    if (std::find(list.begin(), list.end(),
                                  engine::Ref<engine::GameObject>(&c->gameObject())) == list.end())
                        list.push_back(&c->gameObject());
                }
                return 0;
            });
    }
    void TearDown() override {
        if (HasFailure()) room.PrintWarnings(std::numeric_limits<int>::max());
        clients.clear();
    }
};

TEST_F(OnlineDeathTest, TwoLethalShotsAtOnceRunOneDeathPerCopyAndOnlyTheOwnerFillsItsBox) {
    // The victim, client 2's player, wears a level-2 scope on its rifle and last took a fall.
    In(2, [&] {
        CharacterControl* own = CharacterOf(2, 2);
        own->backpackWeapons[0].AimPoint->SetActive(true);
        own->killerName = "Other";
        return 0;
    });
    // Clients 0 and 1 both shoot it dead in the same frame, each on its own copy.
    for (size_t shooterClient : {0u, 1u})
        In(shooterClient, [&] {
            CharacterControl* victim = CharacterOf(shooterClient, 2);
            victim->TakeDamage(1000, "P" + std::to_string(shooterClient));
            return 0;
        });
    Step(6);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE("client " + std::to_string(i));
        auto deaths = Events(i, "death");
        ASSERT_EQ(deaths.size(), 1u);
        EXPECT_EQ(deaths[0]["name"], "P2");
        EXPECT_EQ(deaths[0]["local"], i == 2);
        EXPECT_EQ(deaths[0]["rank"], 100);
        EXPECT_FLOAT_EQ(Alive(i), 99.0f);
    }
    // The owner's box, in order: the rifle, its scope, the sniper rifle, the axe.
    size_t boxes = 0;
    for (size_t i = 0; i < 3; ++i)
        In(i, [&] {
            auto recorders = clients[i]->FindObjectsOfType<DeathBoxRecorder>(true);
            boxes += recorders.size();
            for (DeathBoxRecorder* box : recorders) {
                SCOPED_TRACE("box on client " + std::to_string(i));
                EXPECT_EQ(box->paths,
                          (std::vector<std::string>{"GameProps/Weapons/Rifle", "GameProps/Props/Aimpoint6X",
                                                    "GameProps/Weapons/Sniper", "GameProps/Weapons/Axe"}));
                EXPECT_EQ(box->bullets[0], 90);
                EXPECT_EQ(box->used[0], 30);
                EXPECT_EQ(box->bullets[1], -1);
            }
            return 0;
        });
    EXPECT_EQ(boxes, 3u) << "one box, created by the owner and copied to every client";
    // "Other" makes no kill-feed line anywhere.
    for (size_t i = 0; i < 3; ++i)
        for (auto& e : Events(i, "rpc_send")) EXPECT_NE(e["method"], "ReportDeathInfo");

    // 3 s later every copy removes the character and the owner's end panel shows.
    Step(3 * 30 + 3);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE("client " + std::to_string(i));
        EXPECT_EQ(CharacterOf(i, 2), nullptr);
        EXPECT_EQ(Events(i, "match_end").size(), i == 2 ? 1u : 0u);
    }
    auto end = Events(2, "match_end");
    ASSERT_EQ(end.size(), 1u);
    EXPECT_EQ(end[0]["rank"], 100);
    EXPECT_EQ(end[0]["score"], 0);
    EXPECT_EQ(end[0]["caption"], "Other");
}

TEST_F(OnlineDeathTest, EveryCopyOfARocketEndsAtItsBlastAndAForgedOwnerIsRefused) {
    // Client 0 fires a rocket in the name of client 1's player: refused everywhere.
    engine::Ref<game::RPGBullet> forged = In(0, [&] {
        engine::GameObject* o = Service(0).Instantiate("Rocket", {0, 50, 0}, engine::Quaternion::identity());
        auto* rocket = o->GetComponent<game::RPGBullet>();
        rocket->Init("P1", {0, 50, 1000});
        return engine::Ref<game::RPGBullet>(rocket);
    });
    Step(5);
    EXPECT_FALSE(forged->launched());
    size_t rockets = 0;
    for (size_t i = 1; i < 3; ++i)
        In(i, [&] {
            for (auto* r : clients[i]->FindObjectsOfType<game::RPGBullet>(true)) {
                ++rockets;
                EXPECT_FALSE(r->launched());
            }
            return 0;
        });
    EXPECT_EQ(rockets, 2u);

    // In its own name: launched on every copy; at its blast every copy ends, one blast in all.
    In(0, [&] {
        engine::GameObject* o =
            Service(0).Instantiate("Rocket", {100, 50, 0}, engine::Quaternion::identity());
        o->GetComponent<game::RPGBullet>()->Init("P0", {100, 50, 1000});
        return 0;
    });
    Step(5);
    size_t launched = 0;
    for (size_t i = 0; i < 3; ++i)
        In(i, [&] {
            for (auto* r : clients[i]->FindObjectsOfType<game::RPGBullet>(true)) launched += r->launched();
            return 0;
        });
    EXPECT_EQ(launched, 3u);
    Step(10 * 30 + 5);
    size_t blasts = 0;
    for (size_t i = 0; i < 3; ++i) {
        blasts += Events(i, "blast").size();
        size_t left = In(i, [&] {
            size_t n = 0;
            for (auto* r : clients[i]->FindObjectsOfType<game::RPGBullet>(true)) n += r->launched();
            return n;
        });
        EXPECT_EQ(left, 0u) << "client " << i;
    }
    EXPECT_EQ(blasts, 1u);
    EXPECT_EQ(Events(0, "blast")[0]["offline"], false);
}

}  // namespace
}  // namespace weaponstest
