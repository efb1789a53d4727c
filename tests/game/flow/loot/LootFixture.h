#pragma once
// Scenario fixture of the loot tests: the shipped content (the loot, crate and bomb templates)
// plus test weapons (TestRifle, TestAxe), a test car, and a small scene built in code — a flat
// ground box on the ground layer (15, top at height 0), a roof box on another layer at x = 50
// (top at 3.5),
// the crate's map marker, one airdrop point, and a disabled match controller holding the loot
// lists — and either one offline context or several clients in one room of an in-process hub
// (client 0 creates it and is master), each standing in that scene. The clients, their traces
// and the stepping (every client, then the hub) are a testsupport::HubFixture.
#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/objects/GameObject.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/core/runtime/Context.h"
#include "game/GameTypes.h"
#include "net/NetworkService.h"
#include "net/RoomHub.h"
#include "tests/support/HubFixture.h"
#include "tests/support/SceneHelpers.h"

namespace loottest {

class LootFixture : public testsupport::HubFixture {
  protected:
    LootFixture() {
        game::RegisterGameTypes(registry);
        content = testsupport::LoadContentOrEmpty(BR_CONTENT_DIR);
        // A rifle and a melee weapon of the tests' own (the shipped set is the character's).
        content->AddTemplate("GameProps/Weapons/TestRifle", nlohmann::json::parse(R"({"object": {
              "name": "TestRifle", "components": [{"type": "NetworkView"},
                {"type": "SphereCollider", "isTrigger": true, "radius": 1.5},
                {"type": "WeaponData", "weaponName": "TestRifle", "weaponID": 5, "weaponLevel": 7,
                 "spriteIndex": 11, "useBullet": 30, "bulletCount": 60},
                {"type": "PlantReset"}]}})"));
        content->AddTemplate("GameProps/Weapons/TestAxe", nlohmann::json::parse(R"({"object": {
              "name": "TestAxe", "components": [{"type": "NetworkView"},
                {"type": "SphereCollider", "isTrigger": true, "radius": 1.5},
                {"type": "WeaponData", "weaponName": "TestAxe", "weaponID": 0, "spriteIndex": 12},
                {"type": "PlantReset"}]}})"));
        content->AddTemplate("CarPrefabs/TestCar", nlohmann::json::parse(R"({"object": {
              "name": "TestCar", "components": [{"type": "NetworkView"}]}})"));
        // A character of the tests' own: the pickup's data on a bare body (no animator), able to
        // carry TestRifle and Rifle (scope rifles, type 5), TestSniper (type 2) and TestAxe (melee).
        content->AddTemplate("LootTest/Character", nlohmann::json::parse(R"({"object": {
              "name": "TestCharacter", "tag": "Player",
              "components": [{"type": "NetworkView", "observeTransform": true},
                {"type": "AudioSource", "playOnAwake": false},
                {"type": "CharacterController", "radius": 0.4, "height": 1.8, "center": [0, 0.9, 0]},
                {"type": "PhotonCharacterView"},
                {"type": "CharacterControl", "playerName": "Tester",
                 "armourPrefabs": ["GameProps/Props/Armour1", "GameProps/Props/Armour2", "GameProps/Props/Armour3"],
                 "heartPrefabs": ["GameProps/Props/Heart1", "GameProps/Props/Heart2", "GameProps/Props/Heart3"],
                 "leftHolster": "leftHolster", "rightHolster": "rightHolster", "axeHolster": "axeHolster",
                 "handGunHolster": "deagleHolster",
                 "currentWeapon": {"weaponName": ""},
                 "backpackWeapons": [{"weaponName": ""}, {"weaponName": ""}, {"weaponName": ""}, {"weaponName": ""}],
                 "WeaponList": [
                   {"weaponName": "TestRifle", "weaponType": 5, "weaponTransform": "Models/TestRifle",
                    "AimPoint": "Models/TestRifle/Scope", "clipSize": 30},
                   {"weaponName": "Rifle", "weaponType": 5, "weaponTransform": "Models/Rifle",
                    "AimPoint": "Models/Rifle/Scope", "clipSize": 30},
                   {"weaponName": "TestAxe", "weaponType": 0, "weaponTransform": "Models/TestAxe"},
                   {"weaponName": "TestSniper", "weaponType": 2, "weaponTransform": "Models/TestSniper"}]}],
              "children": [{"name": "leftHolster"}, {"name": "rightHolster"}, {"name": "axeHolster"},
                {"name": "deagleHolster"},
                {"name": "Models", "children": [
                  {"name": "TestRifle", "active": false, "children": [{"name": "Scope", "active": false}]},
                  {"name": "Rifle", "active": false, "children": [{"name": "Scope", "active": false}]},
                  {"name": "TestAxe", "active": false},
                  {"name": "TestSniper", "active": false}]}]}})"));
        content->AddTemplate("GameProps/Weapons/TestSniper", nlohmann::json::parse(R"({"object": {
              "name": "TestSniper", "components": [{"type": "NetworkView"},
                {"type": "SphereCollider", "isTrigger": true, "radius": 1.5},
                {"type": "WeaponData", "weaponName": "TestSniper", "weaponID": 2, "spriteIndex": 13,
                 "useBullet": 5, "bulletCount": 10},
                {"type": "PlantReset"}]}})"));
        for (const char* controller : {"SrealControlSyem", "SingledModeContraled"}) {
            nlohmann::json scene = nlohmann::json::parse(R"({"objects": [
                  {"name": "Ground", "layer": 15, "position": [0, -1, 0],
                   "components": [{"type": "BoxCollider", "size": [400, 2, 400]}]},
                  {"name": "Roof", "layer": 0, "position": [50, 3, 0],
                   "components": [{"type": "BoxCollider", "size": [10, 1, 10]}]},
                  {"name": "ParadropCanvas", "components": [{"type": "ParadropCanvas"}]},
                  {"name": "DropPoints", "children": [{"name": "P0", "position": [-60, 0, 40]}]},
                  {"name": "GameControl", "components": [{"type": "NetworkView", "viewID": 2}]}]})");
            // The match controller only as the holder of the loot lists and airdrop points: it
            // is disabled, so none of its match steps run.
            scene["objects"][4]["components"].push_back({{"type", controller},
                                                         {"enabled", false},
                                                         {"isWait", false},
                                                         {"paradropPos", {"DropPoints/P0"}},
                                                         {"WeaponList", {"GameProps/Weapons/TestRifle"}},
                                                         {"PropList", {"GameProps/Props/Medical"}}});
            content->AddScene(std::string("LootTest_") + controller, scene, false);
        }
    }
    void TearDown() override {
        if (HasFailure()) room.PrintWarnings(40);
    }

    bool InRoom(size_t i) {
        net::NetworkService* s = net::NetworkService::Of(Ctx(i));
        return s && s->Session().InRoom();
    }

    engine::Context& AddClient(bool online) {
        testsupport::HubClients::Options how;
        how.online = online;
        how.captureLog = true;
        return room.Add(500 + clients.size(), "", how);
    }

    // One offline client in the test scene (with the offline controller unless told).
    void StartOffline(const std::string& controller = "SingledModeContraled") {
        engine::Context& ctx = AddClient(false);
        engine::ContextScope scope(ctx);
        ASSERT_TRUE(ctx.LoadSceneNow("LootTest_" + controller));
        Step(1);
    }

    // n clients in one room, each in the online test scene; client 0 is master.
    void StartOnline(size_t n) {
        for (size_t i = 0; i < n; ++i) {
            AddClient(true);
            ASSERT_TRUE(JoinRoom(i, "loot-test", "R", i == 0, net::RoomOptions{100, true, true}));
            In(i, [&] { return Ctx(i).LoadSceneNow("LootTest_SrealControlSyem"); });
        }
        Step(2);
    }

    // The live objects of client i whose name is `name` (copies keep their template's name).
    std::vector<engine::GameObject*> Named(size_t i, const std::string& name) {
        return In(i, [&] {
            std::vector<engine::GameObject*> out;
            for (engine::GameObject* root : Ctx(i).RootObjects())
                if (root->name() == name && !root->IsDestroyPending()) out.push_back(root);
            return out;
        });
    }
};

}  // namespace loottest
