// The promotion picture button on the shipped BeginScene, with the fake downloads transport
// and a temporary profile folder: parsing the host's list, the weighted draw, the preference
// copy and its reload, the image cache, stale completions, and the tap.
#include "game/ui/lobby/ClickButtonToWeb.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/base/Random.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/runtime/Application.h"
#include "engine/core/runtime/Context.h"
#include "engine/host/Downloads.h"
#include "engine/host/HostBridge.h"
#include "engine/host/PngCodec.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "game/GameTypes.h"
#include "tests/support/FakeDownloadTransport.h"
#include "tests/support/SceneHelpers.h"
#include "tests/support/TestWorld.h"

namespace fs = std::filesystem;
using game::ClickButtonToWeb;

namespace {

// Fills width * height * 4 bytes, four channels a pixel, with the value 120, so Png(16, 8) encodes
// 512 bytes. The cast comes first so that the whole product is computed in size_t rather than int.
std::string Png(int w, int h) {
    engine::Picture p;
    p.width = w;
    p.height = h;
    p.pixels.assign(static_cast<size_t>(w) * h * 4, 120);
    return engine::EncodePng(p, nullptr);
}

class PromoWorld : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test's name keep test processes that run side by side out of each
        // other's folders.
        profile =
            fs::temp_directory_path() / ("promo_test_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was killed before TearDown can leave a folder behind. A picture still cached
        // there would suppress the download that a test counts.
        fs::remove_all(profile);
        fs::create_directories(profile);
        engine::ContextScope scope(ctx);
        engine::Application::State().persistentDataPath = profile.string();
        // The test keeps one reference and the transport another, so bodies, hold and requested
        // stay reachable after the transport itself has been moved into Downloads.
        state = std::make_shared<testsupport::FakeDownloadTransport::State>();
        engine::Downloads::Of(ctx).SetTransport(std::make_unique<testsupport::FakeDownloadTransport>(state));
        ctx.Log().SetCapture(true);
        ASSERT_TRUE(ctx.LoadSceneNow("BeginScene"));
        world.Step();
        promo = testsupport::ObjectAt(ctx, "ClickButtonToWeb")->GetComponent<ClickButtonToWeb>();
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use promo
        // without checking it again.
        ASSERT_NE(promo, nullptr);
    }
    void TearDown() override { fs::remove_all(profile); }

    void Host(const std::string& method, std::optional<std::string> arg) {
        engine::HostBridge::Of(ctx).Post("ClickButtonToWeb", method, std::move(arg));
    }
    // The world runs 30 frames a second, and adding 0.5 rounds to the nearest frame: 1.2 s gives
    // 36.5, cut to 36 frames.
    void Seconds(double s) { world.Step(static_cast<int>(s * 30 + 0.5)); }
    // Must stay declared above ctx, whose initializer calls AddContext() on it; members are
    // initialized in the order of declaration.
    testsupport::TestWorld world{game::RegisterGameTypes, testsupport::LoadContentOrEmpty(BR_CONTENT_DIR)};
    engine::Context& ctx = world.AddContext();
    fs::path profile;
    std::shared_ptr<testsupport::FakeDownloadTransport::State> state;
    ClickButtonToWeb* promo = nullptr;
};

TEST(ClickButtonToWebSlots, WeightsFillAtMostTenSlots) {
    // Entry i takes as many slots as its weight until ten are filled: 3 and 3 leave four, so the
    // weight of 10 is cut to 4.
    EXPECT_EQ(ClickButtonToWeb::Slots({3, 3, 10}), (std::vector<int>{0, 0, 0, 1, 1, 1, 2, 2, 2, 2}));
    // The first entry already fills the ten slots, so the second can never be drawn.
    EXPECT_EQ(ClickButtonToWeb::Slots({10, 5}), std::vector<int>(10, 0));
    // Zero and negative weights give no slot, and with no positive weight the result is empty.
    EXPECT_EQ(ClickButtonToWeb::Slots({0, -3, 0}), std::vector<int>{});
    EXPECT_EQ(ClickButtonToWeb::CacheName("http://a/p.png"), ClickButtonToWeb::CacheName("http://a/p.png"));
    EXPECT_NE(ClickButtonToWeb::CacheName("http://a/p.png"), ClickButtonToWeb::CacheName("http://a/q.png"));
}

TEST_F(PromoWorld, ParsesCompleteTriplesOnly) {
    struct Row {
        std::string msg;
        size_t entries;
    };
    // The first message splits into six fields, two triples. The others break one rule at a time,
    // such as a trailing separator, a weight that is no number, a weight out of range or a link of
    // another scheme.
    for (const Row& row :
         {Row{"http://p/0;https://l/0;2;http://p/1;https://l/1;1", 2}, Row{"http://p/0;https://l/0;3;", 1},
          Row{"http://p/0;https://l/0;x", 0}, Row{"http://p/0;ftp://x;3", 0},
          Row{"javascript:a;https://l;3", 0}, Row{"http://p/0;https://l/0;1001", 0},
          Row{"http://p/0;https://l/0;-1", 0}, Row{"", 0}, Row{";;;;;", 0}}) {
        // Disabling empties the three lists, so entries of the previous row cannot be counted in
        // this one.
        promo->SetEnabled(false);
        promo->SetEnabled(true);
        Host("OnGetPicLink", row.msg);
        world.Step();
        // The three lists are parallel: entry i is Pics[i], Links[i] and Pros[i], so a refused
        // triple must be missing from each of them.
        EXPECT_EQ(promo->Pics.size(), row.entries) << row.msg;
        EXPECT_EQ(promo->Links.size(), row.entries) << row.msg;
        EXPECT_EQ(promo->Pros.size(), row.entries) << row.msg;
    }
}

TEST_F(PromoWorld, StoresTheListAndReloadsAtMostTen) {
    Host("OnGetPicLink", "http://p/0;https://l/0;2;http://p/1;https://l/1;1");
    world.Step();
    engine::ContextScope scope(ctx);
    EXPECT_EQ(engine::PlayerPrefs::GetString("Pic1"), "http://p/1");
    EXPECT_EQ(engine::PlayerPrefs::GetString("Link0"), "https://l/0");
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Pro0"), 2);
    // The default "unset" tells a key that was never written from one that holds an empty string;
    // the empty string is what ends the stored list.
    EXPECT_EQ(engine::PlayerPrefs::GetString("Pic2", "unset"), "");  // the list's end

    // Twelve entries overwrite the end mark at Pic2, so only the limit of ten can stop the reload.
    for (int i = 0; i < 12; ++i) {
        engine::PlayerPrefs::SetString("Pic" + std::to_string(i), "http://p/" + std::to_string(i));
        engine::PlayerPrefs::SetString("Link" + std::to_string(i), "https://l");
    }
    promo->SetEnabled(false);
    promo->SetEnabled(true);
    // OnGameEnd carries no list, so the lists are filled again from the preferences.
    Host("OnGameEnd", std::nullopt);
    world.Step();
    EXPECT_EQ(promo->Pics.size(), 10u);
    // The empty Pic3 ends the reload after entries 0 to 2, although Pic4 to Pic11 are still
    // stored.
    engine::PlayerPrefs::SetString("Pic3", "");
    promo->SetEnabled(false);
    promo->SetEnabled(true);
    Host("OnGameEnd", std::nullopt);
    world.Step();
    EXPECT_EQ(promo->Pics.size(), 3u);
    bool logged = false;
    for (const auto& line : ctx.Log().Captured())
        logged |= line.text.find("Pics.Count3:Links.Count3:Pros.Count3") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST_F(PromoWorld, DownloadsOnceThenShowsFromTheCache) {
    state->bodies["http://p/a.png"] = Png(16, 8);
    Host("OnGetPicLink", "http://p/a.png;https://l/a;5");
    world.Step();
    auto* button = testsupport::ObjectAt(ctx, "ClickButtonToWeb/WebImage")->GetComponent<engine::Button>();
    EXPECT_FALSE(button->interactable);
    Seconds(1.2);  // first pick at +1 s
    ASSERT_EQ(state->requested.size(), 1u);
    EXPECT_TRUE(button->interactable);
    EXPECT_EQ(promo->linkValue, "https://l/a");
    fs::path cached = profile / "ImageCache" / ClickButtonToWeb::CacheName("http://p/a.png");
    ASSERT_TRUE(fs::exists(cached));
    std::ifstream in(cached, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The file must decode as a PNG by itself, because later picks are shown from it without the
    // transport.
    EXPECT_TRUE(engine::DecodePng(bytes, 2048, nullptr));

    Seconds(30);  // the next pick reads the file and downloads nothing
    EXPECT_EQ(state->requested.size(), 1u);

    button->Click();
    const auto& calls = engine::HostBridge::Of(ctx).Calls();
    ASSERT_FALSE(calls.empty());
    // The tap opens the link that belongs to the picture on show, as linkValue held it above.
    EXPECT_EQ(calls.back().kind, engine::HostCall::Kind::OpenUrl);
    EXPECT_EQ(calls.back().text, "https://l/a");
}

TEST_F(PromoWorld, RefusedPicturesAreNeverCachedAndChangeNothing) {
    state->bodies["http://p/junk"] = "not a png";
    state->bodies["http://p/huge"] = Png(4000, 1);
    // One body does not decode at all; the other is a valid PNG that is 4000 pixels wide.
    for (const char* url : {"http://p/junk", "http://p/huge"}) {
        promo->SetEnabled(false);
        promo->SetEnabled(true);
        Host("OnGetPicLink", std::string(url) + ";https://l;1");
        Seconds(1.2);
        EXPECT_FALSE(fs::exists(profile / "ImageCache" / ClickButtonToWeb::CacheName(url))) << url;
        // The link changes only together with its picture, so a refused picture leaves it empty.
        EXPECT_EQ(promo->linkValue, "") << url;
    }
    auto* button = testsupport::ObjectAt(ctx, "ClickButtonToWeb/WebImage")->GetComponent<engine::Button>();
    EXPECT_FALSE(button->interactable);
}

TEST_F(PromoWorld, OnlyTheLatestLoadIsShown) {
    state->bodies["http://p/0"] = Png(2, 2);
    state->bodies["http://p/1"] = Png(3, 3);
    // Holding the transport keeps both loads unfinished until the second pick has been made.
    state->hold = true;
    Host("OnGetPicLink", "http://p/0;https://l/0;1;http://p/1;https://l/1;1");
    world.Step();
    engine::ContextScope scope(ctx);
    // Weights 1 and 1 give the slots {0, 1}, so the scripted draws 0 and 1 pick entry 0 and then
    // entry 1.
    ctx.Random().ScriptInts({0, 1});
    promo->OnShowWebButton();  // entry 0
    promo->OnShowWebButton();  // entry 1, started later
    // Both bodies can now arrive in the same step; the result for entry 0 is stale and must not
    // replace entry 1.
    state->hold = false;
    world.Step();
    EXPECT_EQ(promo->PicsNum, 1);
    EXPECT_EQ(promo->pictureValue, "http://p/1");
    EXPECT_EQ(promo->linkValue, "https://l/1");
}

TEST_F(PromoWorld, DisablingClearsTheListsAndStopsRepetition) {
    Host("OnGetPicLink", "http://p/0;https://l/0;1");
    world.Step();
    promo->SetEnabled(false);
    // Enabling again must not restart the repeated calls by itself, so the checks run on an
    // enabled component with empty lists.
    promo->SetEnabled(true);
    EXPECT_TRUE(promo->Pics.empty());
    EXPECT_FALSE(promo->IsInvoking("OnShowWebButton"));
    EXPECT_FALSE(promo->IsInvoking("OnChangeBtnAnim"));
}

}  // namespace
