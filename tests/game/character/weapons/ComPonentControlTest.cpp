// The shot effect of a gun model: flash, light, particles and sound for 0.02 s, nothing while the
// model's holder is put away, and a settings record that refuses what it does not know.
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "game/character/weapons/firing/ComPonentControl.h"
#include "tests/game/character/weapons/WeaponsFixture.h"

namespace weaponstest {
namespace {

using game::ComPonentControl;

class ComPonentControlTest : public WeaponsFixture {
  protected:
    // The base set-up goes first because Spawn needs the context it creates. The component sits on
    // a child of the spawned object, hence the search through the children.
    void SetUp() override {
        WeaponsFixture::SetUp();
        hands = &Spawn("WeaponsTest/Hands");
        gun = hands->GetComponentInChildren<ComPonentControl>();
        ASSERT_NE(gun, nullptr);
        Step();
    }
    // True only when all three parts are found under the gun and their renderers are enabled; one
    // missing or dark part makes the whole flash count as off.
    bool FlashOn() {
        for (const char* part : {"Side", "Top", "Front"}) {
            engine::Transform* t = gun->transform().Find(part);
            if (!t || !t->gameObject().GetComponent<engine::Renderer>()->enabled()) return false;
        }
        return true;
    }
    engine::GameObject* hands = nullptr;
    ComPonentControl* gun = nullptr;
};

TEST_F(ComPonentControlTest, AShotFlashesFor002sWithLightParticlesAndSound) {
    auto* light = gun->GetComponent<engine::Light>();
    auto* smoke = gun->GetComponent<engine::ParticleSystem>();
    EXPECT_FALSE(FlashOn());
    EXPECT_FALSE(light->enabled());

    gun->SetIE();
    EXPECT_TRUE(FlashOn());
    EXPECT_TRUE(light->enabled());
    EXPECT_EQ(smoke->playCount(), 1);
    EXPECT_TRUE(gun->GetComponent<engine::AudioSource>()->isPlaying());
    EXPECT_FALSE(gun->sideSpriteShown.empty());
    EXPECT_FALSE(gun->topSpriteShown.empty());

    // One frame is 1/30 s, about 0.033 s, so a single step outlasts the 0.02 s flash.
    Step();
    EXPECT_FALSE(FlashOn());
    EXPECT_FALSE(light->enabled());
}

TEST_F(ComPonentControlTest, PutAwayOrDisabledPlaysNothing) {
    struct Case {
        const char* what;
        bool handsActive, gunActive, enabled;
    };
    // Each case clears one of the three switches and leaves the other two on, so a refused shot
    // can be traced to that switch alone.
    for (Case c : {Case{"holder inactive", false, true, true}, Case{"model inactive", true, false, true},
                   Case{"component disabled", true, true, false}}) {
        SCOPED_TRACE(c.what);
        hands->SetActive(c.handsActive);
        gun->gameObject().SetActive(c.gunActive);
        gun->SetEnabled(c.enabled);
        gun->SetIE();
        EXPECT_EQ(gun->shotCount, 0);
        EXPECT_FALSE(FlashOn());
        // All switches go back on because the next case uses the same gun; shotCount is not reset
        // here, so it must stay 0 across all three cases.
        hands->SetActive(true);
        gun->gameObject().SetActive(true);
        gun->SetEnabled(true);
    }
}

TEST_F(ComPonentControlTest, UnknownSettingIsAContentError) {
    // The key differs from the accepted useMuzzleflash only in the capital F, so setting names are
    // matched by case.
    Shared().content->AddTemplate("WeaponsTest/BadGun", nlohmann::json::parse(R"({"object": {"name": "BadGun",
        "components": [{"type": "ComPonentControl", "Components": {"useMuzzleFlash": true}}]}})"));
    ctx->Log().SetCapture(true);
    EXPECT_EQ(ctx->Instantiate("WeaponsTest/BadGun"), nullptr);
    EXPECT_TRUE(ctx->Log().Contains("useMuzzleFlash"));
}

}  // namespace
}  // namespace weaponstest
