/*
 * Builds the world the character tests run in and drives the shooter by hand. The suite set-up
 * registers the recorder component, the character template and the scene in the shared content,
 * and each test then loads that scene and spawns its shooter from the template. A spawned
 * character gets one frame to set itself up and is then disabled, so firing happens when Frames
 * calls FireStep. Targets and weapon swaps go through the same context, and a test that needs a
 * drawn weapon calls Draw before it presses "Fire".
 */
#include "tests/game/character/weapons/CharacterFixture.h"

#include "engine/core/reflection/TypeRegistry.h"

namespace weaponstest {

namespace {

// Holsters, muzzles and aim points are given as child paths, so renaming a child means changing
// each path that names it. Slot order matters to the tests: 0 is the rifle, 1 the sniper rifle, 2
// the axe and 3 the nameless bare hands. So do the numbers: the rifle's 24 damage takes a target
// from 100 to 76, and its clip of 30 is the count that reloads fill up to.
const char* kShooterTemplate = R"({"object": {"name": "Shooter", "tag": "Player",
  "components": [
    {"type": "NetworkView"}, {"type": "PhotonCharacterView"}, {"type": "AudioSource", "playOnAwake": false},
    {"type": "CharacterController"},
    {"type": "CharacterControl", "meleeAttackDis": 2.5, "noenoughtSound": "GunReload0",
     "bloodFX": "Weapons/BloodFX", "bloodPos": "Hand",
     "leftHolster": "leftHolster", "rightHolster": "rightHolster", "axeHolster": "axeHolster",
     "handGunHolster": "deagleHolster",
     "backpackWeapons": [
       {"weaponName": "Rifle", "weaponType": 5, "fireRate": 0.1, "Damage": 24, "clipSize": 30,
        "magazine": 30, "totalAmmo": 90, "weaponTransform": "leftHolster/Rifle",
        "weaponMuzzlePoint": "leftHolster/Rifle/Muzzle", "holsterPosition": "leftHolster",
        "handPosition": "Hand", "AimPoint": "leftHolster/Rifle/AimPoint", "AimPointLevel": 2},
       {"weaponName": "Sniper", "weaponType": 2, "fireRate": 1.5, "Damage": 85, "clipSize": 5,
        "magazine": 5, "totalAmmo": 15, "weaponTransform": "rightHolster/Sniper",
        "weaponMuzzlePoint": "rightHolster/Sniper", "holsterPosition": "rightHolster",
        "handPosition": "Hand", "AimPointLevel": 1},
       {"weaponName": "Axe", "weaponType": 0, "Damage": 30, "weaponTransform": "axeHolster/Axe",
        "holsterPosition": "axeHolster", "handPosition": "Hand"},
       {"weaponName": ""}],
     "WeaponList": [
       {"weaponName": "Rifle", "weaponType": 5, "fireRate": 0.1, "Damage": 24, "clipSize": 30,
        "weaponTransform": "leftHolster/Rifle", "weaponMuzzlePoint": "leftHolster/Rifle/Muzzle",
        "handPosition": "Hand", "AimPoint": "leftHolster/Rifle/AimPoint"},
       {"weaponName": "RPG", "weaponType": 4, "fireRate": 2.0, "clipSize": 1, "bulletPrefab": "Rocket",
        "weaponTransform": "RPG", "weaponMuzzlePoint": "RPG", "handPosition": "Hand"},
       {"weaponName": "Axe", "weaponType": 0, "Damage": 30, "weaponTransform": "axeHolster/Axe",
        "handPosition": "Hand"}]}],
  "children": [
    {"name": "Camera", "position": [0, 1.6, -3], "components": [{"type": "Camera", "fieldOfView": 50}]},
    {"name": "Hand", "position": [0.3, 1.4, 0.4]},
    {"name": "leftHolster", "position": [-0.3, 1.2, -0.2], "children": [
      {"name": "Rifle", "children": [
        {"name": "Muzzle", "position": [0, 0, 0.8], "components": [{"type": "ComPonentControl"}]},
        {"name": "AimPoint", "active": false}]}]},
    {"name": "rightHolster", "position": [0.3, 1.2, -0.2], "children": [
      {"name": "Sniper", "components": [{"type": "ComPonentControl"}]}]},
    {"name": "axeHolster", "position": [0, 1.0, -0.3], "children": [{"name": "Axe"}]},
    {"name": "deagleHolster", "position": [0.2, 0.9, 0]},
    {"name": "RPG", "active": false, "position": [0.3, 1.4, 0.6]}]}})";

}  // namespace

void CharacterFixture::SetUpTestSuite() {
    WeaponsFixture::SetUpTestSuite();
    static bool added = false;
    // googletest calls this once per test suite, and several suites share one registry and
    // content. The flag keeps the additions below to one time per process, while the base set-up
    // still runs for each suite.
    if (added) return;
    added = true;
    engine::TypeRegistry& reg = *Shared().registry;
    reg.Component<HitRecorder>("WeaponsTestHitRecorder");
    // The damage messages find these methods by the registered name, so the strings must match
    // what the senders use or the recorder stays empty.
    reg.Method<&HitRecorder::OnHit>("OnHit");
    reg.Method<&HitRecorder::TakeDamage>("TakeDamage");
    Shared().content->AddTemplate("WeaponsTest/Shooter", nlohmann::json::parse(kShooterTemplate));
    Shared().content->AddScene("WeaponsCharacterScene", nlohmann::json::parse(R"({"objects": [
        {"template": "UI/GameOnThePadPanel"}, {"template": "Weapons/PoolController"}]})"),
                               false);
}

void CharacterFixture::SetUp() {
    WeaponsFixture::SetUp();
    ctx->LoadSceneNow("WeaponsCharacterScene");
    // One frame lets the hit-mark pool and the HUD start before a shooter exists that may use
    // them.
    Step();
    shooter = &SpawnCharacter("Shooter", {0, 0, 0});
}

void CharacterFixture::Frames(int frames) {
    for (int i = 0; i < frames; ++i) {
        // The step comes first so that input scripted before the call is already current when
        // FireStep reads it. FireStep runs at most once per frame, which also limits how finely
        // shots can be spaced.
        Step();
        if (shooter->rifleAiming) shooter->FireStep();
    }
}

// Spawning advances the whole world by one frame, so objects already placed move on too. The order
// inside matters: the name is set after the set-up frame, which would overwrite it, and the
// component is disabled last, since it needs that frame to set itself up.
game::CharacterControl& CharacterFixture::SpawnCharacter(const std::string& name, engine::Vector3 at) {
    engine::GameObject* o = ctx->Instantiate("WeaponsTest/Shooter", at, engine::Quaternion::identity());
    EXPECT_NE(o, nullptr);
    o->SetName(name);
    auto* c = o->GetComponent<game::CharacterControl>();
    ctx->StepFrame();  // its set-up (which takes the profile's name)
    c->playerName = name;
    // Fills in the camera if set-up left none; the zoom, miss and blow tests use it directly.
    if (!c->m_mainCam) c->m_mainCam = o->GetComponentInChildren<engine::Camera>(true);
    c->SetEnabled(false);  // the tests drive what its frame loop would
    return *c;
}

engine::GameObject& CharacterFixture::Box(const std::string& name, engine::Vector3 at, engine::Vector3 size,
                                          const std::string& tag, int layer) {
    engine::GameObject& o = ctx->CreateGameObject(name);
    o.transform().SetPosition(at);
    o.SetTag(tag);
    o.SetLayer(layer);
    // The size goes on the collider and the transform stays unscaled, so a child such as a bot's
    // head is not stretched by its parent.
    o.AddComponent<engine::BoxCollider>().size = size;
    return o;
}

void CharacterFixture::Draw(int slot) {
    shooter->StartRoutine(shooter->SwapRifle(slot), "SwapRifle");
    // The swap is a routine spread over frames. 0.6 s has to outlast it, because tests check the
    // slot and the aiming state straight after this call.
    StepSeconds(0.6f);
}

}  // namespace weaponstest
