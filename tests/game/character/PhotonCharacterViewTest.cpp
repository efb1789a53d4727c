// The character's network view on three clients in the online waiting room: names reach every
// copy (late joiners too), forged and out-of-range calls change no copy, the master's orphan
// step, a client that left the room, the owner's loop steps seen through the calls it sends,
// and the hurt arrow's direction.
#include <gmock/gmock.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/objects/GameObject.h"
#include "engine/input/InputSystem.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/character/CharacterControl.h"
#include "game/character/PhotonCharacterView.h"
#include "game/flow/profile/PrefKeys.h"
#include "tests/game/flow/OnlineMatchFixture.h"

namespace matchtest {
namespace {

using game::CharacterControl;
using game::PhotonCharacterView;

class CharacterViewTest : public OnlineMatchFixture {
  protected:
    // Client i with its display name set, in the waiting room.
    void EnterNamed(size_t n) {
        while (clients.size() < n) AddClient();
        for (size_t i = 0; i < n; ++i) Ctx(i).Log().SetCapture(true);
        for (size_t i = 0; i < n; ++i) {
            In(i, [&] {
                engine::PlayerPrefs::SetString(game::PrefKeys::PlayerName, "P" + std::to_string(i));
                return 0;
            });
            Enter(i, i == 0);
            if (HasFatalFailure()) return;
        }
        Step(3);
    }
    // Client i's copy of the character whose view is `view`, or null.
    CharacterControl* CopyOn(size_t i, int view) {
        return In(i, [&]() -> CharacterControl* {
            for (auto* c : Ctx(i).FindObjectsOfType<CharacterControl>(true)) {
                auto* v = c->GetComponent<net::NetworkView>();
                if (v && v->ViewId() == view && !c->IsDestroyPending()) return c;
            }
            return nullptr;
        });
    }
    // The view id of client i's own character.
    int OwnView(size_t i) {
        return In(i, [&] {
            for (auto* c : Ctx(i).FindObjectsOfType<CharacterControl>(true))
                if (c->IsLocalCopy()) return c->GetComponent<net::NetworkView>()->ViewId();
            return 0;
        });
    }
    // Calls a view receiver from client `from` on its copy of `view`'s character.
    template <class... P, class... A>
    void CallFrom(size_t from, int view, void (PhotonCharacterView::*method)(P...), net::RemoteTarget target,
                  A... args) {
        CharacterControl* c = CopyOn(from, view);
        ASSERT_NE(c, nullptr);
        In(from, [&] {
            return Service(from).CallRPC(*c->GetComponent<net::NetworkView>(), method, target, args...);
        });
    }
    // Warnings on client i whose text holds `part`.
    size_t Warnings(size_t i, const std::string& part) {
        size_t n = 0;
        for (auto& line : Ctx(i).Log().Captured())
            if (line.level >= engine::LogLevel::Warning && line.text.find(part) != std::string::npos) ++n;
        return n;
    }
    // Calls client i sent, by method name, since trace index `from`.
    std::vector<std::string> Sent(size_t i, size_t from = 0) {
        std::vector<std::string> out;
        auto sends = Events(i, "rpc_send");
        for (size_t k = from; k < sends.size(); ++k) out.push_back(sends[k]["method"]);
        return out;
    }
};

TEST_F(CharacterViewTest, EveryCopyIsNamedAndSpawnedOnceAndALateJoinerLearnsEveryName) {
    EnterNamed(3);
    ASSERT_FALSE(HasFatalFailure());
    std::vector<int> views{OwnView(0), OwnView(1), OwnView(2)};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE("client " + std::to_string(i));
        auto spawns = Events(i, "character_spawn");
        ASSERT_EQ(spawns.size(), 3u);
        for (auto& s : spawns) {
            int view = s["view"];
            bool own = view == views[i];
            EXPECT_EQ(s["local"], own);
            EXPECT_EQ(s["object"], (own ? "LocalPlayer" : "RemotePlayer") + std::to_string(view));
            EXPECT_EQ(s["scene"], "WaitScene");
        }
        for (size_t k = 0; k < 3; ++k) {
            CharacterControl* c = CopyOn(i, views[k]);
            ASSERT_NE(c, nullptr);
            EXPECT_EQ(c->playerName, "P" + std::to_string(k));
            // Only the owner's copy looks through its camera.
            EXPECT_EQ(c->m_mainCam->gameObject().activeSelf(), k == i);
            EXPECT_EQ(c->gravity, k == i ? 10.0f : 3.0f);  // the owner landed on the waiting ground
        }
        EXPECT_TRUE(Events(i, "drop_start").empty());
        EXPECT_EQ(Events(i, "land").size(), 1u);
        EXPECT_EQ(Controller(i)->playingCharacter.Get(), CopyOn(i, views[i]));
        EXPECT_EQ(Controller(i)->playerObjList.size(), 3u);
    }

    // A fourth client joins after every name was sent.
    size_t late = AddClient();
    Enter(late, false);
    ASSERT_FALSE(HasFatalFailure());
    Step(3);
    for (size_t k = 0; k < 3; ++k) {
        CharacterControl* c = CopyOn(late, views[k]);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->playerName, "P" + std::to_string(k));
    }
}

TEST_F(CharacterViewTest, ABoughtCharacterBeyondTheFirstFourPlaysAsItself) {
    AddClient();
    In(0, [] {
        engine::PlayerPrefs::SetInt(game::PrefKeys::Skin, 5);
        return 0;
    });
    EnterNamed(1);
    ASSERT_FALSE(HasFatalFailure());
    CharacterControl* c = CopyOn(0, OwnView(0));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetComponent<net::NetworkView>()->InstantiationPath(), "PlayerPrefab/Player5");
}

TEST_F(CharacterViewTest, ForgedAndOutOfRangeCallsChangeNoCopy) {
    EnterNamed(3);
    ASSERT_FALSE(HasFatalFailure());
    const int owner = OwnView(0);
    const size_t warningsBefore = Warnings(2, "refused");
    // Client 1 is neither the owner of client 0's character nor the master.
    CallFrom(1, owner, &PhotonCharacterView::Init, net::RemoteTarget::All, std::string("Forged"));
    CallFrom(1, owner, &PhotonCharacterView::SwapRifle, net::RemoteTarget::All, 1);
    CallFrom(1, owner, &PhotonCharacterView::GetOffCar, net::RemoteTarget::All);
    CallFrom(1, owner, &PhotonCharacterView::AddKillCount, net::RemoteTarget::All);
    Step(3);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(CopyOn(i, owner)->playerName, "P0") << "client " << i;
    EXPECT_GE(Warnings(2, "refused") - warningsBefore, 4u);

    // The owner itself, with values outside their bounds.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    CharacterControl* own = CopyOn(0, owner);
    const engine::Vector3 at = own->transform().position();
    CallFrom(0, owner, &PhotonCharacterView::SwapRifle, net::RemoteTarget::All, 7);
    CallFrom(0, owner, &PhotonCharacterView::SetParachuteMets, net::RemoteTarget::All, -1, true);
    CallFrom(0, owner, &PhotonCharacterView::UpdateHP, net::RemoteTarget::All, nan);
    CallFrom(0, owner, &PhotonCharacterView::UpdateForce, net::RemoteTarget::All, engine::Vector3(inf, 0, 0));
    CallFrom(0, owner, &PhotonCharacterView::UpdateArmourObj, net::RemoteTarget::MasterClient, 50.0f, 4, at,
             engine::Quaternion::identity());
    CallFrom(0, owner, &PhotonCharacterView::Init, net::RemoteTarget::All, std::string(65, 'x'));
    Step(3);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE("client " + std::to_string(i));
        CharacterControl* c = CopyOn(i, owner);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->health, 100.0f);
        EXPECT_EQ(c->playerName, "P0");
        EXPECT_FALSE(c->armourTempObj);
        EXPECT_GE(Warnings(i, "PhotonCharacterView"), i == 0 ? 6u : 5u);  // the drop goes to the master only
    }

    // Values inside their bounds are clamped, not refused: the health mirror stops at the maximum.
    CallFrom(2, owner, &PhotonCharacterView::UpdateHP, net::RemoteTarget::All, 1e9f);
    Step(3);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(CopyOn(i, owner)->health, 100.0f);
}

// The first vest or helmet replaces none and sends its drop with level 0: the master drops
// nothing and logs no refusal.
TEST_F(CharacterViewTest, ADropOfLevelZeroMakesNothingAndIsNoRefusal) {
    EnterNamed(2);
    ASSERT_FALSE(HasFatalFailure());
    const int owner = OwnView(0);
    const size_t before = Warnings(0, "PhotonCharacterView");
    const engine::Vector3 at = CopyOn(0, owner)->transform().position();
    CallFrom(0, owner, &PhotonCharacterView::UpdateArmourObj, net::RemoteTarget::MasterClient, 0.0f, 0, at,
             engine::Quaternion::identity());
    CallFrom(0, owner, &PhotonCharacterView::UpdateHeartObj, net::RemoteTarget::MasterClient, 0.0f, 0, at,
             engine::Quaternion::identity());
    Step(3);
    EXPECT_EQ(Warnings(0, "PhotonCharacterView"), before);
    EXPECT_FALSE(CopyOn(0, owner)->armourTempObj);
    EXPECT_FALSE(CopyOn(0, owner)->heartTempObj);
}

TEST_F(CharacterViewTest, AnOwnersDropInTheMatchAsksEveryCopyForItsParachute) {
    EnterNamed(2);
    ASSERT_FALSE(HasFatalFailure());
    // The match phase as the controller sees it, and a new character of client 0's high up.
    for (size_t i = 0; i < 2; ++i) Controller(i)->isWait = false;
    const size_t sentBefore = Sent(0).size();
    int view = In(0, [&] {
        engine::GameObject* go =
            Service(0).Instantiate("PlayerPrefab/Player1", {0, 300, 0}, engine::Quaternion::identity());
        return go ? go->GetComponent<net::NetworkView>()->ViewId() : 0;
    });
    ASSERT_NE(view, 0);
    Step(4);
    EXPECT_THAT(Sent(0, sentBefore), testing::Contains("SetFallingDevice"));
    auto drops = Events(0, "drop_start");
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0]["device"], "parachute");
    EXPECT_TRUE(Events(1, "drop_start").empty()) << "only the owner starts the drop";
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE("client " + std::to_string(i));
        CharacterControl* c = CopyOn(i, view);
        ASSERT_NE(c, nullptr);
        EXPECT_TRUE(c->parachuteTemp && c->parachuteTemp->activeSelf());
        EXPECT_EQ(c->gravity, i == 0 ? 0.0f : 3.0f);  // the fall is the owner's; others follow the mirror
        EXPECT_FALSE(c->Landed());
    }
}

TEST_F(CharacterViewTest, AnotherCopysFootstepLandingSendsNothing) {
    EnterNamed(2);
    ASSERT_FALSE(HasFatalFailure());
    CharacterControl* mirror = CopyOn(1, OwnView(0));
    ASSERT_NE(mirror, nullptr);
    ASSERT_FALSE(mirror->Landed());  // other copies run no loop, so no landing test yet
    const size_t sent = Sent(1).size();
    In(1, [&] {
        mirror->footStep();
        return 0;
    });
    Step(2);
    EXPECT_TRUE(mirror->Landed());
    EXPECT_EQ(mirror->gravity, 10.0f);
    EXPECT_EQ(Sent(1).size(), sent);
    EXPECT_EQ(Events(1, "land").size(), 1u);  // its own character's only
}

TEST_F(CharacterViewTest, TheMasterRemovesAnOrphanOnceAndCountsOnlyALiveOne) {
    EnterNamed(3);
    ASSERT_FALSE(HasFatalFailure());
    const int live = OwnView(1), dead = OwnView(2);
    const float aliveBefore = Controller(0)->AliveCount();
    // Client 2's character is already dead on the master when its player leaves.
    CopyOn(0, dead)->alive = false;
    In(1, [&] { return Session(1).LeaveRoom(); });
    In(2, [&] { return Session(2).LeaveRoom(); });
    Step(10);

    auto removed = Events(0, "character_removed");
    ASSERT_EQ(removed.size(), 2u);
    std::map<int, bool> aliveByView;
    for (auto& r : removed) aliveByView[r["view"]] = r["alive"];
    EXPECT_TRUE(aliveByView.at(live));
    EXPECT_FALSE(aliveByView.at(dead));
    EXPECT_EQ(Controller(0)->AliveCount(), aliveBefore - 1);
    EXPECT_EQ(CopyOn(0, live), nullptr);
    EXPECT_EQ(CopyOn(0, dead), nullptr);
}

TEST_F(CharacterViewTest, AfterLeavingTheRoomNoOtherPlayersCopyActsAsTheOwner) {
    EnterNamed(3);
    ASSERT_FALSE(HasFatalFailure());
    std::vector<int> views{OwnView(0), OwnView(1)};
    std::vector<CharacterControl*> copies{CopyOn(2, views[0]), CopyOn(2, views[1])};
    const size_t sentBefore = Sent(2).size();
    In(2, [&] {
        auto& input = Ctx(2).GetSystem<engine::InputSystem>().Script();
        input.SetAxis("Vertical", 1);
        input.Tap("Weapon01", static_cast<int>(Ctx(0).FrameCount()) + 1);
        Session(2).LeaveRoom();
        // In the frame that follows the leave (before the copies go at its end), no copy of
        // another player reads as this client's own.
        for (CharacterControl* c : copies) EXPECT_FALSE(c->IsLocalCopy());
        return 0;
    });
    Step(1);
    EXPECT_EQ(Sent(2).size(), sentBefore);
}

TEST_F(CharacterViewTest, OwnerLoopStepsSeenThroughTheCallsTheySend) {
    EnterNamed(2);
    ASSERT_FALSE(HasFatalFailure());
    CharacterControl* c = CopyOn(0, OwnView(0));
    ASSERT_NE(c, nullptr);
    engine::ScriptedInput* script = In(0, [&] { return &Ctx(0).GetSystem<engine::InputSystem>().Script(); });
    engine::ScriptedInput& input = *script;
    auto holding = [&](int slot) {
        c->backpackWeapons[0].weaponName = "AKM";
        c->backpackWeapons[0].weaponType = 5;
        c->backpackWeapons[2].weaponName = "Axe";
        c->backpackWeapons[2].weaponType = 0;
        c->currWeaponArrayIndex = slot;
        c->currentWeapon = c->backpackWeapons[slot];
    };
    struct Row {
        const char* name;
        int slot;                        // the slot in the hands when auto-run starts
        std::vector<std::string> calls;  // what the owner sends, in order
    };
    for (const Row& row :
         {Row{"auto-run redraws slot 0 as a rifle", 0, {"HideAllWeapon", "SwapRifle"}},
          Row{"auto-run redraws slot 2 as the melee weapon", 2, {"HideAllWeapon", "SwapAxe"}}}) {
        SCOPED_TRACE(row.name);
        holding(row.slot);
        const size_t from = Sent(0).size();
        In(0, [&] {
            c->AutoMoveBtn();
            input.SetAxis("Horizontal", 0);
            input.SetAxis("Vertical", -1);
            return 0;
        });
        Step(2);
        EXPECT_TRUE(c->isAutoMove);
        EXPECT_EQ(c->vertical, 2.0f);  // whatever the stick says
        In(0, [&] {
            input.SetAxis("Horizontal", 0.5f);
            return 0;
        });
        Step(2);
        EXPECT_FALSE(c->isAutoMove);
        EXPECT_EQ(Sent(0, from), row.calls);
        In(0, [&] {
            input.SetAxis("Horizontal", 0);
            input.SetAxis("Vertical", 0);
            return 0;
        });
        Step(1);
    }

    // "Weapon01" while slot 0 is in the hands puts every weapon away.
    holding(0);
    size_t from = Sent(0).size();
    In(0, [&] {
        input.Tap("Weapon01", static_cast<int>(Ctx(0).FrameCount()) + 1);
        return 0;
    });
    Step(2);
    EXPECT_EQ(c->currWeaponArrayIndex, -1);
    EXPECT_EQ(Sent(0, from), std::vector<std::string>{"HideAllWeapon"});
    // ...and with slot 0 put away it draws it.
    from = Sent(0).size();
    In(0, [&] {
        input.Tap("Weapon01", static_cast<int>(Ctx(0).FrameCount()) + 1);
        return 0;
    });
    Step(2);
    EXPECT_EQ(Sent(0, from), std::vector<std::string>{"SwapRifle"});
}

TEST(CharacterHurtArrow, PointsTowardsTheAttackerAndTiesGoToTheSide) {
    using Arrow = PhotonCharacterView::HurtArrow;
    const engine::Vector3 forward(0, 0, 1), right(1, 0, 0), at(10, 0, 10);
    struct Case {
        engine::Vector3 attacker;
        Arrow expected;
    };
    for (const Case& c : {Case{{10, 0, 20}, Arrow::Up}, Case{{10, 0, 0}, Arrow::Down},
                          Case{{0, 0, 10}, Arrow::Left}, Case{{20, 0, 10}, Arrow::Right},
                          Case{{15, 0, 15}, Arrow::Right},  // exactly 45 degrees, front right
                          Case{{5, 0, 15}, Arrow::Left},    // exactly 45 degrees, front left
                          Case{{5, 0, 5}, Arrow::Left},     // exactly 45 degrees, back left
                          Case{{10, 0, 10}, Arrow::None}}) {
        SCOPED_TRACE(testing::PrintToString(std::vector<float>{c.attacker.x, c.attacker.z}));
        EXPECT_EQ(PhotonCharacterView::HurtArrowFor(forward, right, at, c.attacker), c.expected);
    }
}

}  // namespace
}  // namespace matchtest
