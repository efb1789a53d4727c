// The profile store: first-start defaults, kept values, its key layout, coins, and the file
// surviving across runs on one profile folder.
#include <unistd.h>

#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/runtime/Context.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/GameTypes.h"
#include "game/flow/profile/PlayerPrefsManager.h"
#include "game/flow/profile/PrefKeys.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::PlayerPrefs;
using game::PlayerPrefsManager;
namespace PrefKeys = game::PrefKeys;

// Only "Startup" contains the manager. If one is found after "BeginScene" has loaded, it was
// carried over and not created again by the scene.
std::shared_ptr<engine::ContentLibrary> TwoScenes() {
    auto lib = std::make_shared<engine::ContentLibrary>();
    lib->AddScene("Startup", nlohmann::json::parse(R"({"objects": [
        {"name": "PlayerPrefsManager", "components": [{"type": "PlayerPrefsManager"}]}]})"));
    lib->AddScene("BeginScene", nlohmann::json::parse(R"({"objects": [{"name": "Lobby"}]})"));
    return lib;
}

// Collects the keys of the "pref" trace events of one context.
struct PrefTrace {
    std::vector<std::string> keys;
    // Only writes made after this call are collected, so tests attach after storing their own
    // values and before loading the scene. A key written twice is listed twice, which lets the
    // size of the list count writes.
    void Attach(engine::Context& ctx) {
        ctx.Trace().SetSink([this](const std::string& line) {
            auto j = nlohmann::json::parse(line);
            if (j.value("kind", "") == "pref") keys.push_back(j.value("key", ""));
        });
    }
};

class PlayerPrefsManagerTest : public ::testing::Test {
  protected:
    testsupport::TestWorld world{game::RegisterGameTypes, TwoScenes()};
    engine::Context& ctx = world.AddContext();
};

TEST_F(PlayerPrefsManagerTest, FirstStartOnAnEmptyStoreWritesExactlyTheDefaults) {
    PrefTrace trace;
    trace.Attach(ctx);
    ASSERT_TRUE(ctx.LoadSceneNow("Startup"));

    ASSERT_TRUE(PlayerPrefsManager::Instance());
    const auto& entries = PlayerPrefs::Store().Entries();
    std::vector<std::string> keys;
    for (const auto& [key, value] : entries) keys.push_back(key);
    // Compared in the order the store lists its entries, which for these keys is alphabetical. One
    // extra or missing key fails the test.
    EXPECT_EQ(keys, (std::vector<std::string>{"Acc0", "Body0", "Hair0", "Head0", "LingMin", "Parachute0",
                                              "Volume"}));
    // Seven keys and seven write events together show that each default was written exactly once.
    EXPECT_EQ(trace.keys.size(), 7u);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("Volume", -1), 0.5f);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("LingMin", -1), 0.5f);
    for (const char* key : {"Parachute0", "Head0", "Hair0", "Acc0", "Body0"})
        EXPECT_EQ(PlayerPrefs::GetInt(key), 1) << key;
    // Floats, not ints: a reader through the wrong type would get its default.
    EXPECT_EQ(PlayerPrefs::GetInt("Volume", -1), -1);
}

TEST_F(PlayerPrefsManagerTest, LaterStartKeepsStoredValuesAndWritesNothing) {
    PlayerPrefs::SetFloat("Volume", 0.8f);
    PlayerPrefs::SetFloat("LingMin", 0.25f);
    for (const char* key : {"Parachute0", "Head0", "Hair0", "Acc0", "Body0"}) PlayerPrefs::SetInt(key, 1);
    PrefTrace trace;
    trace.Attach(ctx);

    ASSERT_TRUE(ctx.LoadSceneNow("Startup"));

    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("Volume"), 0.8f);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("LingMin"), 0.25f);
    // Rewriting a value with the same number would also leave an event, so an empty list means the
    // start checked the keys and wrote none of them.
    EXPECT_TRUE(trace.keys.empty());
}

TEST_F(PlayerPrefsManagerTest, ItemZeroIsOwnedAgainAtEveryStart) {
    // Even a zero stored under the flag (or a zero volume, a legitimate setting) is handled:
    // the flag comes back, the volume stays.
    PlayerPrefs::SetInt("Head0", 0);
    PlayerPrefs::SetFloat("Volume", 0.0f);
    ASSERT_TRUE(ctx.LoadSceneNow("Startup"));
    EXPECT_EQ(PlayerPrefs::GetInt("Head0"), 1);
    // The fallback of -1 tells a stored zero from a missing key: a volume that had been deleted
    // would read -1 here.
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("Volume", -1), 0.0f);
}

TEST_F(PlayerPrefsManagerTest, SurvivesSceneLoadsAndALaterCopyReplacesInstance) {
    ASSERT_TRUE(ctx.LoadSceneNow("Startup"));
    engine::Ref<PlayerPrefsManager> first = PlayerPrefsManager::Instance();
    // Unlike LoadSceneNow, this only requests the load, and the frame that follows carries it out.
    ASSERT_TRUE(ctx.LoadScene("BeginScene"));
    ctx.StepFrame();
    EXPECT_EQ(ctx.ActiveScene().name, "BeginScene");
    // The reference turns false once its object is destroyed, so this proves the same manager is
    // still alive, not a new one in its place.
    EXPECT_TRUE(first);
    EXPECT_EQ(PlayerPrefsManager::Instance(), first);
    EXPECT_NE(ctx.Find("PlayerPrefsManager"), nullptr);

    auto& second = ctx.CreateGameObject("Second").AddComponent<PlayerPrefsManager>();
    EXPECT_EQ(PlayerPrefsManager::Instance().Get(), &second);
}

TEST_F(PlayerPrefsManagerTest, SelectionOwnershipAndShopFlagsAreThreeKeys) {
    auto& store = ctx.CreateGameObject("P").AddComponent<PlayerPrefsManager>();
    store.SetUseParachute(3);
    store.SetHasParachute(4);
    // Written straight to the store, since this test uses the manager's methods only for selection
    // and ownership. Composite appends the index to the word, giving "UnlockParachute0".
    PlayerPrefs::SetInt(PrefKeys::Composite(PrefKeys::UnlockParachute, 0), 1);

    EXPECT_EQ(PlayerPrefs::GetInt("Parachute"), 3);
    EXPECT_EQ(PlayerPrefs::GetInt("Parachute4"), 1);
    // This test never set that flag. It comes from the defaults the manager writes as soon as it
    // is added, before any frame.
    EXPECT_EQ(PlayerPrefs::GetInt("Parachute0"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("UnlockParachute0"), 1);
    EXPECT_EQ(store.GetUseParachute(), 3);
    EXPECT_EQ(store.GetHasParachute(4), 1);
    EXPECT_EQ(store.GetHasParachute(3), 0);
    // Selecting does not own, owning does not select.
    store.SetUseParachute(0);
    EXPECT_EQ(store.GetHasParachute(4), 1);
    // Item 4 is owned through "Parachute4", yet its shop flag was never written and reads 0, so
    // owning an item does not touch the shop's key.
    EXPECT_EQ(PlayerPrefs::GetInt("UnlockParachute4"), 0);
}

TEST_F(PlayerPrefsManagerTest, EachKindUsesItsOwnKeys) {
    auto& s = ctx.CreateGameObject("P").AddComponent<PlayerPrefsManager>();
    struct Kind {
        const char* word;
        void (PlayerPrefsManager::*setUse)(int);
        int (PlayerPrefsManager::*getUse)() const;
        void (PlayerPrefsManager::*setHas)(int);
        int (PlayerPrefsManager::*getHas)(int) const;
    };
    // A new kind needs a row here with its four accessors. The word must be the exact key prefix,
    // because the test builds the expected keys from it.
    const Kind kinds[] = {
        {"Parachute", &PlayerPrefsManager::SetUseParachute, &PlayerPrefsManager::GetUseParachute,
         &PlayerPrefsManager::SetHasParachute, &PlayerPrefsManager::GetHasParachute},
        {"Head", &PlayerPrefsManager::SetUseHead, &PlayerPrefsManager::GetUseHead,
         &PlayerPrefsManager::SetHasHead, &PlayerPrefsManager::GetHasHead},
        {"Hair", &PlayerPrefsManager::SetUseHair, &PlayerPrefsManager::GetUseHair,
         &PlayerPrefsManager::SetHasHair, &PlayerPrefsManager::GetHasHair},
        {"Acc", &PlayerPrefsManager::SetUseAcc, &PlayerPrefsManager::GetUseAcc,
         &PlayerPrefsManager::SetHasAcc, &PlayerPrefsManager::GetHasAcc},
        {"Body", &PlayerPrefsManager::SetUseBody, &PlayerPrefsManager::GetUseBody,
         &PlayerPrefsManager::SetHasBody, &PlayerPrefsManager::GetHasBody},
    };
    // Each kind gets its own numbers: Parachute selects 10 and owns 11, and so on up to Body,
    // which selects 14 and owns 15. Equal numbers would hide two kinds sharing a key.
    int n = 10;
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.word);
        // Read before anything is set for this kind. If it shared a selection key with an earlier
        // kind, it would show that kind's number instead of 0.
        EXPECT_EQ((s.*k.getUse)(), 0);
        (s.*k.setUse)(n);
        (s.*k.setHas)(n + 1);
        EXPECT_EQ(PlayerPrefs::GetInt(k.word), n);
        EXPECT_EQ(PlayerPrefs::GetInt(std::string(k.word) + std::to_string(n + 1)), 1);
        EXPECT_EQ((s.*k.getUse)(), n);
        EXPECT_EQ((s.*k.getHas)(n + 1), 1);
        ++n;
    }
    // No kind wrote another's selection.
    EXPECT_EQ(s.GetUseParachute(), 10);
    EXPECT_EQ(s.GetUseBody(), 14);
}

TEST_F(PlayerPrefsManagerTest, MoneyAddsSubtractsAndNeverGoesIntoDebt) {
    auto& s = ctx.CreateGameObject("P").AddComponent<PlayerPrefsManager>();
    ctx.Log().SetCapture(true);
    // The balance is not among the defaults written at start, so a missing key has to read as
    // zero.
    EXPECT_FLOAT_EQ(s.GetMoney(), 0.0f);
    EXPECT_TRUE(s.AddMoney(200));
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("Money"), 200.0f);

    // More than the balance: refused and logged, the balance stays (it would read -100).
    EXPECT_FALSE(s.SubtractMoney(300));
    EXPECT_FLOAT_EQ(s.GetMoney(), 200.0f);
    EXPECT_TRUE(ctx.Log().Contains("SubtractMoney"));

    // Spending the whole balance is allowed: 200 - 200 leaves exactly 0. Only an amount above the
    // balance is refused.
    EXPECT_TRUE(s.SubtractMoney(200));
    EXPECT_FLOAT_EQ(s.GetMoney(), 0.0f);

    // Amounts that would drain or poison the balance.
    for (float bad :
         {-50.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        // A negative amount would turn adding into taking and the reverse. NaN fails every ordered
        // comparison, so a plain "more than the balance" test would let it through, and adding
        // infinity would leave a balance that no spending could reduce.
        EXPECT_FALSE(s.AddMoney(bad)) << bad;
        EXPECT_FALSE(s.SubtractMoney(bad)) << bad;
    }
    EXPECT_FLOAT_EQ(s.GetMoney(), 0.0f);
}

TEST(PlayerPrefsManagerFileTest, SecondRunOnOneProfileFolderKeepsValuesAndWritesNothing) {
    // The process id keeps test processes running at the same time out of each other's folder. Ids
    // are reused, so leftovers of an earlier process are removed first.
    auto folder = std::filesystem::temp_directory_path() / ("profile-test-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::vector<std::string> runs[2];
    for (int run = 0; run < 2; ++run) {
        testsupport::TestWorld world{game::RegisterGameTypes, TwoScenes()};
        engine::Context& ctx = world.AddContext();
        // The folder must be open before the scene loads. Otherwise the manager would find an
        // empty store on the second run and write the defaults again.
        ASSERT_TRUE(PlayerPrefs::Store().OpenFolder(folder.string()));
        PrefTrace trace;
        trace.Attach(ctx);
        ASSERT_TRUE(ctx.LoadSceneNow("Startup"));
        if (run == 0) PlayerPrefs::SetFloat("Volume", 0.8f);  // the slider moved
        world.Step(2);
        runs[run] = trace.keys;
        EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("Volume"), 0.8f);
    }
    // Seven defaults plus the slider change, so "Volume" is in the list twice. The second run
    // finds all keys in the folder and writes none.
    EXPECT_EQ(runs[0].size(), 8u);
    EXPECT_TRUE(runs[1].empty());
    std::filesystem::remove_all(folder);
}

}  // namespace
