// Gun models and the sound events of a computer opponent's body, and the bot's gun table.
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/runtime/Context.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/GameTypes.h"
#include "game/character/weapons/firing/ComPonentControl.h"
#include "game/opponents/bots/AIWeapon.h"
#include "game/opponents/guns/EnemyAudio.h"
#include "game/opponents/guns/EnemyGunHolder.h"
#include "game/opponents/guns/EnemyWeapon.h"
#include "tests/support/SceneHelpers.h"
#include "tests/support/TestWorld.h"

namespace {

using game::AIWeapon;

// Stands in for the offline enemy: a body that shows gun `shown` of its row (-1: none).
class FakeBody : public engine::Component, public game::EnemyGunHolder {
  public:
    int shown = -1;
    // Filled by Spawn() in the order of the clip arrays; the pointers don't own the guns, which
    // belong to the instantiated body.
    std::vector<game::EnemyWeapon*> guns;
    // The range check covers both -1 and an index past the row. On null, index is left untouched,
    // so a caller may use it only when a gun came back.
    game::EnemyWeapon* GunInHand(int& index) const override {
        if (shown < 0 || shown >= static_cast<int>(guns.size())) return nullptr;
        index = shown;
        return guns[static_cast<size_t>(shown)];
    }
};

std::shared_ptr<engine::ContentLibrary> Content() {
    auto lib = std::make_shared<engine::ContentLibrary>();
    lib->AddData("audio/clips", nlohmann::json{{"Step", 0.3},
                                               {"Jump", 0.3},
                                               {"Death", 1.0},
                                               {"Shot0", 0.2},
                                               {"Shot1", 0.2},
                                               {"Shot2", 0.2},
                                               {"Reload0", 1.0},
                                               {"Reload1", 1.0},
                                               {"Reload2", 1.0}});
    // Every gun has its own AudioSource, silent on awake so that play counts start at zero, and a
    // Muzzle child whose ComPonentControl counts the shots.
    auto gun = [](const std::string& name, int type) {
        return nlohmann::json{
            {"name", name},
            {"components",
             {{{"type", "AudioSource"}, {"playOnAwake", false}},
              {{"type", "EnemyWeapon"}, {"weaponType", type}}}},
            {"children", {{{"name", "Muzzle"}, {"components", {{{"type", "ComPonentControl"}}}}}}}};
    };
    // The position in gunShoot and gunReload is the gun's index in the row, so gun 2 plays Shot2
    // and Reload2.
    lib->AddScene("Field", nlohmann::json::parse(R"({"objects": [
        {"name": "AudioClipManager", "components": [
            {"type": "AudioSource", "playOnAwake": false},
            {"type": "AudioClipManager", "playerStep": "Step", "playerJump": "Jump", "death": "Death",
             "gunShoot": ["Shot0", "Shot1", "Shot2"], "gunReload": ["Reload0", "Reload1", "Reload2"]}]}]})"));
    nlohmann::json body = {{"name", "Body"}, {"components", {{{"type", "FakeBody"}}}}};
    // EnemyAudio sits on a child with a separate AudioSource, which lets the tests tell body
    // sounds from gun sounds. The weapon types run from 1 while the row index runs from 0.
    body["children"] = {
        {{"name", "Sound"},
         {"components", {{{"type", "AudioSource"}, {"playOnAwake", false}}, {{"type", "EnemyAudio"}}}}},
        gun("remmington", 1),
        gun("Sniper", 2),
        gun("Pistol", 3)};
    lib->AddTemplate("Test/Body", {{"object", body}});
    return lib;
}

// FakeBody has to be registered under the name used in the template, or Test/Body could not be
// built with it.
void Register(engine::TypeRegistry& reg) {
    game::RegisterGameTypes(reg);
    reg.Component<FakeBody>("FakeBody");
}

class GunSoundTest : public ::testing::Test {
  protected:
    // Loads the field and creates one body with "Volume" as given (none: not stored).
    void Spawn(std::optional<float> volume) {
        // The volume is stored before the scene and the body exist, so whatever reads it while
        // they load sees the new value. Passing none doesn't clear a value stored earlier.
        if (volume) engine::PlayerPrefs::SetFloat("Volume", *volume);
        ASSERT_TRUE(ctx.LoadSceneNow("Field"));
        engine::GameObject* go = ctx.Instantiate("Test/Body");
        ASSERT_NE(go, nullptr);
        body = go->GetComponent<FakeBody>();
        // This order sets the row index: remmington 0, Sniper 1, Pistol 2. It must match the clip
        // arrays in Content().
        for (const char* name : {"remmington", "Sniper", "Pistol"})
            body->guns.push_back(go->transform().Find(name)->gameObject().GetComponent<game::EnemyWeapon>());
        sound = go->transform().Find("Sound")->gameObject().GetComponent<game::EnemyAudio>();
        bodySource = sound->gameObject().GetComponent<engine::AudioSource>();
    }
    // Null when nothing has played on that source yet. The tests ask again after each sound
    // instead of keeping the pointer.
    const engine::AudioSource::PlayRecord* LastOn(engine::AudioSource& s) {
        return s.recentPlays().empty() ? nullptr : &s.recentPlays().back();
    }
    testsupport::TestWorld world{Register, Content()};
    engine::Context& ctx = world.AddContext();
    FakeBody* body = nullptr;
    game::EnemyAudio* sound = nullptr;
    engine::AudioSource* bodySource = nullptr;
};

TEST_F(GunSoundTest, VolumeScalesStepsAndShotsButNeverTheDeathSound) {
    struct Case {
        std::optional<float> stored;
        float expected;
    };
    // The case without a stored volume must come first, because the 0.5 of the second case stays
    // in the preferences. Each pass spawns a new body, so its play lists start empty.
    for (const Case& c : {Case{std::nullopt, 1.0f}, Case{0.5f, 0.5f}}) {
        Spawn(c.stored);
        // EnemyAudio must have found the body above it by now, since the gun sounds depend on
        // asking it for the gun in hand.
        ASSERT_EQ(sound->enemyOffline.Get(), body);
        body->shown = 2;
        sound->StepAudio();
        ASSERT_NE(LastOn(*bodySource), nullptr);
        EXPECT_EQ(LastOn(*bodySource)->clip, "Step");
        EXPECT_FLOAT_EQ(LastOn(*bodySource)->volumeScale, c.expected);
        sound->DeathAudio();
        EXPECT_EQ(LastOn(*bodySource)->clip, "Death");
        // Still full volume in the 0.5 pass, where the step before it played at half.
        EXPECT_FLOAT_EQ(LastOn(*bodySource)->volumeScale, 1.0f);
        sound->ShootAudio();
        sound->ReloadAudio();
        engine::AudioSource& gunSource = *body->guns[2]->audioSource;
        // One shot and one reload; the assert also guards the two indexed reads below.
        ASSERT_EQ(gunSource.recentPlays().size(), 2u);
        EXPECT_EQ(gunSource.recentPlays()[0].clip, "Shot2");
        EXPECT_FLOAT_EQ(gunSource.recentPlays()[0].volumeScale, c.expected);
        EXPECT_EQ(gunSource.recentPlays()[1].clip, "Reload2");
        // The two are Step and Death. A gun sound sent to the body's source would make it three or
        // more.
        EXPECT_EQ(bodySource->recentPlays().size(), 2u);  // gun sounds come from the gun
        // The muzzle counts one although two gun sounds played: the shot fires it, the reload
        // doesn't.
        EXPECT_EQ(body->guns[2]
                      ->transform()
                      .Find("Muzzle")
                      ->gameObject()
                      .GetComponent<game::ComPonentControl>()
                      ->shotCount,
                  1);
    }
}

// Spawn() leaves shown at -1, so GunInHand() returns null for the shoot and reload events.
TEST_F(GunSoundTest, NoGunShownPlaysNoGunSoundAndBotEventsDoNothingOnAnOfflineBody) {
    Spawn(std::nullopt);
    sound->ShootAudio();
    sound->ReloadAudio();
    sound->ReloadOver();
    sound->AttackMotion();
    for (game::EnemyWeapon* gun : body->guns) {
        // Adding both counters catches a sound whichever way it was started, as a normal play or
        // as a one-shot.
        EXPECT_EQ(gun->audioSource->playCount() + gun->audioSource->oneShotCount(), 0);
        EXPECT_EQ(
            gun->transform().Find("Muzzle")->gameObject().GetComponent<game::ComPonentControl>()->shotCount,
            0);
    }
    // This reference is separate from enemyOffline and stays empty on a body like this one, so the
    // two bot events have nothing to act on.
    EXPECT_EQ(sound->enemy.Get(), nullptr);
}

TEST(AIWeaponTest, TableByType) {
    struct Row {
        int type, ammo, ammoMax, damage, range;
        float shootTime;
        bool fullAuto;
        int model;
    };
    // The model index isn't simply the type minus one: type 5 uses model 3, and type 4 has none,
    // hence -1. Type 5 is also the one row whose ammo and ammoMax differ.
    const Row rows[] = {{1, 7, 7, 20, 40, 0.5f, false, 0},
                        {2, 1, 1, 25, 150, 3.0f, false, 1},
                        {3, 12, 12, 10, 40, 0.3f, false, 2},
                        {5, 30, 10, 8, 60, 0.08f, true, 3},
                        {4, 0, 0, 0, 5, 0.2f, true, -1}};
    for (const Row& r : rows) {
        AIWeapon w(r.type);
        EXPECT_EQ(w.weaponType, r.type);
        EXPECT_EQ(w.ammo, r.ammo) << r.type;
        EXPECT_EQ(w.ammoMax, r.ammoMax) << r.type;
        EXPECT_EQ(w.weaponDamage, r.damage) << r.type;
        EXPECT_EQ(w.shootRange, r.range) << r.type;
        EXPECT_FLOAT_EQ(w.shootTime, r.shootTime) << r.type;
        EXPECT_EQ(w.fullAuto, r.fullAuto) << r.type;
        EXPECT_EQ(AIWeapon::GunModelOf(r.type), r.model) << r.type;
    }
    // Counts how often each type is listed, so repeated entries in weaponTypes are deliberate:
    // they act as weights when an entry is picked evenly. The array has slots for types 0 to 5,
    // and a higher type would need a larger one.
    int weight[6] = {};
    for (int t : AIWeapon::weaponTypes) ++weight[t];
    EXPECT_EQ(weight[1], 5);
    EXPECT_EQ(weight[2], 1);
    EXPECT_EQ(weight[3], 4);
    EXPECT_EQ(weight[5], 3);
}

}  // namespace
