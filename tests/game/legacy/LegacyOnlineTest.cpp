// The online legacy player on two clients of an in-process room: names and object names on each
// side, the buffered Init reaching a late joiner, one parachute per player on every copy, and
// the receivers' sender policies and value checks.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/objects/GameObject.h"
#include "engine/core/runtime/Context.h"
#include "engine/core/scenes/Content.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/GameTypes.h"
#include "game/flow/match/SrealControlSyem.h"
#include "game/flow/profile/PrefKeys.h"
#include "game/legacy/PlayerMoveControl.h"
#include "net/NetworkService.h"
#include "net/NetworkView.h"
#include "net/RoomHub.h"
#include "tests/support/HubFixture.h"
#include "tests/support/SceneHelpers.h"

namespace {

using game::LegacyPlayer;
using game::PlayerMoveControl;

class LegacyOnlineTest : public testsupport::HubFixture {
  protected:
    LegacyOnlineTest() {
        game::RegisterGameTypes(registry);
        std::string error;
        content = engine::ContentLibrary::LoadRoots(
            {std::string(BR_CONTENT_DIR) + "/legacy", std::string(BR_CONTENT_DIR)}, &error);
        EXPECT_TRUE(content) << error;
        if (!content) content = std::make_shared<engine::ContentLibrary>();
        // The online match controller, out of the match scene: it keeps the alive count and
        // relays the kill feed, and runs no match loop.
        content->AddScene("LegacyTestRoom", nlohmann::json::parse(R"({"objects": [
              {"name": "GameControl", "components": [
                  {"type": "NetworkView", "viewID": 2},
                  {"type": "SrealControlSyem", "isWait": false, "aliveCount": 10}]}]})"),
                          false);
    }
    size_t AddClient(const std::string& name) {
        const size_t index = clients.size();
        testsupport::HubClients::Options how;
        how.captureLog = true;
        engine::Context& ctx = room.Add(40 + index, "LegacyTestRoom", how);
        engine::ContextScope scope(ctx);
        engine::PlayerPrefs::SetString(game::PrefKeys::PlayerName, name);
        return index;
    }
    void Join(size_t i, bool create) {
        ASSERT_TRUE(JoinRoom(i, "legacy-test", "L", create, net::RoomOptions{10, true, true}));
    }
    // Client i's own legacy player, made as the match's jump makes it.
    int Spawn(size_t i) {
        engine::GameObject* made = In(i, [&] {
            return Service(i).Instantiate("PlayerPrefab/Legacy0", {0, 400, 0},
                                          engine::Quaternion::identity());
        });
        EXPECT_NE(made, nullptr);
        return made ? made->GetComponent<net::NetworkView>()->ViewId() : 0;
    }
    PlayerMoveControl* CopyOn(size_t i, int view) {
        return In(i, [&]() -> PlayerMoveControl* {
            for (auto* p : Ctx(i).FindObjectsOfType<PlayerMoveControl>(true)) {
                auto* v = p->GetComponent<net::NetworkView>();
                if (v && v->ViewId() == view && !p->IsDestroyPending()) return p;
            }
            return nullptr;
        });
    }
    size_t Sent(size_t i, const std::string& method) const {
        size_t n = 0;
        for (auto& e : traces.at(i))
            if (e.value("kind", std::string()) == "rpc_send" && e.value("method", std::string()) == method)
                ++n;
        return n;
    }
    float Alive(size_t i) {
        return In(i, [] { return game::SrealControlSyem::Instance()->AliveCount(); });
    }
};

TEST_F(LegacyOnlineTest, NamesReachEveryCopyLateJoinersTooAndEachCopyIsNamedForItsClient) {
    AddClient("Ann");
    Join(0, true);
    const int annView = Spawn(0);
    Step(3);
    AddClient("Bob");
    Join(1, false);
    const int bobView = Spawn(1);
    ASSERT_TRUE(StepUntil([&] { return CopyOn(1, annView) && CopyOn(0, bobView); }, 60));
    Step(5);
    struct Row {
        size_t client;
        int view;
        const char* object;
        const char* name;
    };
    const std::string a = std::to_string(annView), b = std::to_string(bobView);
    for (const Row& r : {Row{0, annView, "LocalPlayer", "Ann"}, Row{0, bobView, "RemotePlayer", "Bob"},
                         Row{1, annView, "RemotePlayer", "Ann"}, Row{1, bobView, "LocalPlayer", "Bob"}}) {
        SCOPED_TRACE(std::to_string(r.client) + " " + r.object);
        PlayerMoveControl* p = CopyOn(r.client, r.view);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->gameObject().name(), r.object + std::to_string(r.view));
        EXPECT_EQ(p->playerName, r.name) << "the late joiner learns Ann's name from the buffered Init";
        EXPECT_EQ(p->IsMine(), std::string(r.object) == "LocalPlayer");
    }
}

TEST_F(LegacyOnlineTest, OneParachutePerPlayerOnEveryCopy) {
    AddClient("Ann");
    AddClient("Bob");
    Join(0, true);
    Join(1, false);
    const int annView = Spawn(0);
    ASSERT_TRUE(StepUntil([&] { return CopyOn(1, annView) != nullptr; }, 60));
    PlayerMoveControl* own = CopyOn(0, annView);
    for (int k = 0; k < 3; ++k)
        In(0, [&] {
            return Service(0).CallRPC(*own->GetComponent<net::NetworkView>(),
                                      &LegacyPlayer::SetParachuteMaterial, net::RemoteTarget::All, 1);
        });
    Step(4);
    for (size_t i : {0u, 1u}) {
        SCOPED_TRACE(i);
        PlayerMoveControl* p = CopyOn(i, annView);
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(p->hasParachute);
        size_t parachutes = In(i, [&] {
            size_t n = 0;
            for (engine::Transform* t : p->gameObject().GetComponentsInChildren<engine::Transform>(true))
                if (t->gameObject().name() == "LegacyParachute" && !t->gameObject().IsDestroyPending()) ++n;
            return n;
        });
        EXPECT_EQ(parachutes, 1u);
    }
}

TEST_F(LegacyOnlineTest, ReceiversDropWhatTheirSenderMayNotSendOrValuesOutOfRange) {
    AddClient("Ann");
    AddClient("Bob");
    Join(0, true);
    Join(1, false);
    const int annView = Spawn(0);
    ASSERT_TRUE(StepUntil([&] { return CopyOn(1, annView) != nullptr; }, 60));
    Step(3);
    // Bob (not Ann's controller) sends on his copy of Ann's player.
    auto fromBob = [&](auto method, auto... args) {
        PlayerMoveControl* copy = CopyOn(1, annView);
        ASSERT_NE(copy, nullptr);
        In(1, [&] {
            return Service(1).CallRPC(*copy->GetComponent<net::NetworkView>(), method, net::RemoteTarget::All,
                                      args...);
        });
        Step(3);
    };
    PlayerMoveControl* ann = CopyOn(0, annView);
    const float hp = ann->Hp;
    fromBob(&LegacyPlayer::SetDriveOn, true);  // controller only: dropped
    EXPECT_FALSE(ann->isDrive);
    fromBob(&LegacyPlayer::UpdateHP, 1.0f, 0.0f, 0.0f, false, false, std::string("Bob"));  // controller only
    EXPECT_FLOAT_EQ(ann->Hp, hp);
    fromBob(static_cast<void (LegacyPlayer::*)(float, const std::string&)>(&LegacyPlayer::TakeDamage), -5.0f,
            std::string("Bob"));
    fromBob(static_cast<void (LegacyPlayer::*)(float, const std::string&)>(&LegacyPlayer::TakeDamage),
            std::nanf(""), std::string("Bob"));
    EXPECT_FLOAT_EQ(ann->Hp, hp);
    // A shooter's damage is open to any sender: it lands, and the owner's update follows.
    fromBob(static_cast<void (LegacyPlayer::*)(float, const std::string&)>(&LegacyPlayer::TakeDamage), 24.0f,
            std::string("Bob"));
    EXPECT_FLOAT_EQ(ann->Hp, hp - 24);
    EXPECT_FLOAT_EQ(CopyOn(1, annView)->Hp, hp - 24);
    // Ann's own ChangeGunModel with two ids is refused on Bob's copy.
    In(0, [&] {
        return Service(0).CallRPC(*ann->GetComponent<net::NetworkView>(), &LegacyPlayer::ChangeGunModel,
                                  net::RemoteTarget::All, std::vector<int>{1, 2}, 1, 0);
    });
    Step(3);
    EXPECT_EQ(CopyOn(1, annView)->weaponIDs[0], 0);
    // SetInPoison and AddKillCount are no receivers: they cannot be sent at all.
    EXPECT_EQ(registry.FindByPointer(&LegacyPlayer::SetInPoison), nullptr);
    EXPECT_EQ(registry.FindByPointer(&LegacyPlayer::AddKillCount), nullptr);
}

TEST_F(LegacyOnlineTest, DeathsNameTheKillerOnlyFromTheVictimsCopyAndOnlyTheMasterCounts) {
    AddClient("Ann");
    AddClient("Bob");
    Join(0, true);  // master
    Join(1, false);
    const std::vector<std::string> killers = {"Bob", "Other", ""};
    std::vector<int> views;
    for (size_t k = 0; k < killers.size(); ++k) views.push_back(Spawn(0));
    ASSERT_TRUE(StepUntil([&] { return CopyOn(1, views.back()) != nullptr; }, 60));
    Step(3);
    // Bob's client hits each of Ann's players hard enough (any sender may).
    for (size_t k = 0; k < killers.size(); ++k) {
        PlayerMoveControl* copy = CopyOn(1, views[k]);
        ASSERT_NE(copy, nullptr);
        In(1, [&] {
            return Service(1).CallRPC(
                *copy->GetComponent<net::NetworkView>(),
                static_cast<void (LegacyPlayer::*)(float, const std::string&)>(&LegacyPlayer::TakeDamage),
                net::RemoteTarget::All, 150.0f, killers[k]);
        });
    }
    Step(6);
    for (int view : views) {
        EXPECT_TRUE(CopyOn(0, view)->isDeath);
        EXPECT_TRUE(CopyOn(1, view)->isDeath);
    }
    // One kill line, from Ann's own copy, for the named killer only.
    EXPECT_EQ(Sent(0, "ReportDeathInfo"), 1u);
    EXPECT_EQ(Sent(1, "ReportDeathInfo"), 0u);
    // The master lowers the count at each death and broadcasts it; Bob's client takes it from
    // there and never lowers its own.
    std::vector<float> master, other;
    for (auto& e : Events(0, "legacy_death")) master.push_back(e["alive"]);
    for (auto& e : Events(1, "legacy_death")) other.push_back(e["alive"]);
    EXPECT_EQ(master, (std::vector<float>{9, 8, 7}));
    EXPECT_EQ(other, (std::vector<float>{10, 9, 8}));
    EXPECT_EQ(Alive(0), 7);
    EXPECT_EQ(Alive(1), 7);
}

}  // namespace
