// The sound bank: the click volume taken from the profile at creation, the click itself, and
// a bank loaded from scene data after the profile store's first start.
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/core/runtime/Context.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/GameTypes.h"
#include "game/flow/profile/AudioClipManager.h"
#include "game/flow/profile/PlayerPrefsManager.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::PlayerPrefs;
using game::AudioClipManager;

// Runs the sound bank against a content library built in memory: clip data, a start-up scene with
// the profile store, and a scene with one bank beside an audio source. The fixture opens one
// context on that library, and LoadBank() loads the bank's scene and returns the live instance.
// Clicks are then checked through the source's record of recent plays, which keeps clip, one-shot
// flag and volume scale. The last test uses the shipped content folder instead and walks its
// scenes in a single context.
std::shared_ptr<engine::ContentLibrary> Content() {
    auto lib = std::make_shared<engine::ContentLibrary>();
    // Each number becomes the clip's length: Shot1's 0.5 is read back later as gunShoot[1].length.
    lib->AddData("audio/clips",
                 nlohmann::json{{"ButtonClick", 0.25}, {"Shot0", 0.4}, {"Shot1", 0.5}, {"Reload0", 1.5}});
    lib->AddScene("Startup", nlohmann::json::parse(R"({"objects": [
        {"name": "PlayerPrefsManager", "components": [{"type": "PlayerPrefsManager"}]}]})"));
    lib->AddScene("BeginScene", nlohmann::json::parse(R"({"objects": [
        {"name": "AudioClipManager", "components": [
            {"type": "AudioSource", "playOnAwake": false},
            {"type": "AudioClipManager", "buttonClick": "ButtonClick", "gunShoot": ["Shot0", "Shot1"],
             "gunReload": ["Reload0"], "death": null}]}]})"));
    return lib;
}

class AudioClipManagerTest : public ::testing::Test {
  protected:
    // Store the volume before calling this, because the bank reads it while it is created. Each
    // call loads the scene again, so use the new reference, not an earlier one.
    AudioClipManager& LoadBank() {
        EXPECT_TRUE(ctx.LoadSceneNow("BeginScene"));
        EXPECT_TRUE(AudioClipManager::Instance());
        return *AudioClipManager::Instance();
    }
    // Must stay above ctx: members are initialised in declaration order, and ctx is bound to a
    // context this world creates.
    testsupport::TestWorld world{game::RegisterGameTypes, Content()};
    engine::Context& ctx = world.AddContext();
};

TEST_F(AudioClipManagerTest, ClickVolumeComesFromTheStoredVolume) {
    struct Case {
        const char* what;
        bool stored;
        float value;
        float expected;
    };
    // A missing key gives full volume, while a stored 0 stays 0, so the two must be told apart.
    // Values outside 0..1 are clamped: 7 gives 1 and -2 gives 0.
    const Case cases[] = {
        {"nothing stored", false, 0, 1.0f},
        {"half", true, 0.5f, 0.5f},
        {"silenced", true, 0.0f, 0.0f},
        {"hand-edited above 1", true, 7.0f, 1.0f},
        {"hand-edited below 0", true, -2.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Stored preferences outlast a scene load, so the previous case's value is cleared before
        // the next bank is created.
        PlayerPrefs::DeleteAll();
        if (c.stored) PlayerPrefs::SetFloat("Volume", c.value);
        AudioClipManager& bank = LoadBank();
        EXPECT_FLOAT_EQ(bank.volum, c.expected);
        bank.PlayClick();
        ASSERT_TRUE(bank.audioPlay);
        ASSERT_FALSE(bank.audioPlay->recentPlays().empty());
        const auto& play = bank.audioPlay->recentPlays().back();
        EXPECT_EQ(play.clip, "ButtonClick");
        EXPECT_TRUE(play.oneShot);
        // A silenced click is still recorded, with scale 0, so that case also finds an entry to
        // check.
        EXPECT_FLOAT_EQ(play.volumeScale, c.expected);
    }
}

TEST_F(AudioClipManagerTest, VolumeIsReadOnceAtCreation) {
    PlayerPrefs::SetFloat("Volume", 0.5f);
    AudioClipManager& bank = LoadBank();
    // Written after the bank exists, so the click below still plays at 0.5.
    PlayerPrefs::SetFloat("Volume", 0.9f);
    bank.PlayClick();
    EXPECT_FLOAT_EQ(bank.audioPlay->recentPlays().back().volumeScale, 0.5f);
}

TEST_F(AudioClipManagerTest, ClickPlaysOverTheSourcesOwnClip) {
    AudioClipManager& bank = LoadBank();
    engine::AudioSource& source = *bank.audioPlay;
    source.clip = *engine::AudioClip::Find("Reload0");
    source.Play();
    bank.PlayClick();
    bank.PlayClick();
    EXPECT_EQ(source.clip.name, "Reload0");  // untouched by the clicks
    // The second click adds to the first instead of replacing it.
    EXPECT_EQ(source.oneShotCount(), 2);
    EXPECT_TRUE(source.isPlaying());
}

TEST_F(AudioClipManagerTest, SceneDataFillsTheClipFields) {
    AudioClipManager& bank = LoadBank();
    ASSERT_EQ(bank.gunShoot.size(), 2u);
    EXPECT_EQ(bank.gunShoot[1].name, "Shot1");
    EXPECT_FLOAT_EQ(bank.gunShoot[1].length, 0.5f);
    ASSERT_EQ(bank.gunReload.size(), 1u);
    EXPECT_FALSE(bank.death);
}

TEST_F(AudioClipManagerTest, FirstStartThenLobbyClicksAtHalfVolume) {
    ASSERT_TRUE(ctx.LoadSceneNow("Startup"));
    // LoadScene only requests the change; the StepFrame below carries it out, unlike LoadSceneNow.
    ASSERT_TRUE(ctx.LoadScene("BeginScene"));
    ctx.StepFrame();
    ASSERT_TRUE(game::PlayerPrefsManager::Instance());
    ASSERT_TRUE(AudioClipManager::Instance());
    // The 0.5 comes from the store's first start in Startup; with nothing stored the bank would
    // take 1.
    EXPECT_FLOAT_EQ(AudioClipManager::Instance()->volum, 0.5f);
}

TEST_F(AudioClipManagerTest, ABankWithoutSourceOrClipStaysSilentAndSaysSoOnce) {
    ctx.Log().SetCapture(true);
    // Neither an AudioSource nor a clip is given, so both clicks take the silent path.
    auto& bare = ctx.CreateGameObject("Bank").AddComponent<AudioClipManager>();
    bare.PlayClick();
    bare.PlayClick();
    int warnings = 0;
    // Matches the warning by its wording, so rewording the message means changing this text too.
    for (const auto& line : ctx.Log().Captured())
        if (line.text.find("clicks are silent") != std::string::npos) ++warnings;
    EXPECT_EQ(warnings, 1);
}

}  // namespace

namespace {

// The shipped scenes: the profile store comes with the start-up scene, and every scene with
// buttons or a match controller carries a bank whose clips all exist in the sound bank data.
TEST(ShippedScenesTest, ProfileStoreAtStartUpAndABankInEveryPlayedScene) {
    std::string error;
    auto content = engine::ContentLibrary::LoadFolder(BR_CONTENT_DIR, &error);
    ASSERT_TRUE(content) << error;
    ASSERT_FALSE(content->BuildOrder().empty());
    EXPECT_EQ(content->BuildOrder().front(), "Startup");

    testsupport::TestWorld world{game::RegisterGameTypes, content};
    engine::Context& ctx = world.AddContext();
    ASSERT_TRUE(ctx.LoadSceneNow("Startup"));
    EXPECT_TRUE(game::PlayerPrefsManager::Instance());

    for (const char* scene :
         {"BeginScene", "WaitScene", "MainScene", "WaitScene_Offline", "MainScene_Offline"}) {
        SCOPED_TRACE(scene);
        ASSERT_TRUE(ctx.LoadSceneNow(scene));
        ASSERT_TRUE(AudioClipManager::Instance());
        AudioClipManager& bank = *AudioClipManager::Instance();
        // Equal handles show that the bank belongs to the scene just loaded and was not carried
        // over from the one before.
        EXPECT_EQ(bank.gameObject().sceneHandle(), ctx.ActiveScene().handle);
        EXPECT_TRUE(bank.buttonClick);
        EXPECT_TRUE(bank.audioPlay);
        // Weapon indices 0..9 cover the bots' gun models and the legacy weapon ids.
        EXPECT_GE(bank.gunShoot.size(), 10u);
        EXPECT_GE(bank.gunReload.size(), 10u);
        EXPECT_FLOAT_EQ(bank.volum, 0.5f);  // the store's first start ran in Startup
        // The store was kept.
        EXPECT_TRUE(game::PlayerPrefsManager::Instance());
    }
}

}  // namespace
