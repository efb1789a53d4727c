// The downloads service: addresses it refuses, the cache-folder rule for file: addresses,
// the caps on what arrives, and delivery at dispatch only.
#include "engine/host/Downloads.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/reflection/TypeRegistry.h"
#include "engine/core/runtime/Context.h"
#include "engine/host/PngCodec.h"
#include "tests/support/FakeDownloadTransport.h"

namespace fs = std::filesystem;

namespace {

// Encodes a w by h picture with every channel set to 200. The cast makes the whole product size_t
// arithmetic; a 4 by 3 picture gives 48 bytes.
std::string Png(int w, int h) {
    engine::Picture p;
    p.width = w;
    p.height = h;
    p.channels = 4;
    p.pixels.assign(static_cast<size_t>(w) * h * 4, 200);
    return engine::EncodePng(p, nullptr);
}

class DownloadsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time apart; the removal below
        // clears what an earlier process with the same id may have left.
        folder = fs::temp_directory_path() / ("downloads_test_" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder / "ImageCache");
        downloads = &engine::Downloads::Of(ctx);
        downloads->SetCacheFolder((folder / "ImageCache").string() + "/");
        // The state is shared with the fake transport, so a test can fill in replies and read the
        // requests after the transport has been handed over.
        state = std::make_shared<testsupport::FakeDownloadTransport::State>();
        downloads->SetTransport(std::make_unique<testsupport::FakeDownloadTransport>(state));
    }
    void TearDown() override { fs::remove_all(folder); }

    // Fetches and dispatches once; the completion must come at the dispatch, not before.
    engine::PictureResult Fetch(const std::string& url) {
        engine::ContextScope scope(ctx);
        std::optional<engine::PictureResult> got;
        downloads->FetchPicture(url, [&](const engine::PictureResult& r) { got = r; });
        EXPECT_FALSE(got) << "delivered inside the call";
        downloads->Dispatch(ctx);
        EXPECT_TRUE(got) << url;
        // EXPECT_TRUE does not stop the function, so a completion that never came yields a default
        // result rather than reading an empty optional.
        return got.value_or(engine::PictureResult{});
    }

    // Declared before ctx, which is built from it: members are constructed in this order and
    // destroyed in reverse.
    engine::TypeRegistry registry;
    engine::Context ctx{registry};
    fs::path folder;
    engine::Downloads* downloads = nullptr;
    std::shared_ptr<testsupport::FakeDownloadTransport::State> state;
};

TEST_F(DownloadsTest, WebPicturesDecodeWithinTheCaps) {
    state->bodies["http://h/ok.png"] = Png(4, 3);
    // Just 2049 pixels in all, yet refused for its dimensions rather than for the number of bytes
    // received.
    state->bodies["https://h/wide.png"] = Png(2049, 1);
    state->bodies["http://h/junk"] = "<html>no picture</html>";
    // 5 << 20 is 5242880 bytes. The body is no picture either, so the reason "too large" shows
    // that the byte cap is applied before decoding.
    state->bodies["http://h/big"] = std::string(5u << 20, 'x');
    state->failures["http://h/stall"] = "timeout";

    auto ok = Fetch("http://h/ok.png");
    EXPECT_TRUE(ok.ok);
    EXPECT_EQ(ok.picture.width, 4);
    EXPECT_EQ(ok.picture.height, 3);
    EXPECT_EQ(ok.source, engine::PictureSource::Download);

    struct Row {
        const char* url;
        const char* reason;
    };
    // The two size reasons differ: "picture too large" concerns width and height, "too large" the
    // body's length. The last address has no entry in bodies or failures.
    for (const Row& row : {Row{"https://h/wide.png", "picture too large"},
                           Row{"http://h/junk", "not a picture"}, Row{"http://h/big", "too large"},
                           Row{"http://h/stall", "timeout"}, Row{"http://h/missing", "http 404"}}) {
        auto r = Fetch(row.url);
        EXPECT_FALSE(r.ok) << row.url;
        EXPECT_EQ(r.reason, row.reason) << row.url;
    }
}

TEST_F(DownloadsTest, OtherSchemesNeverReachTheTransport) {
    // The last entry has an accepted scheme but nothing after it, and is refused like the others.
    for (const char* url :
         {"ftp://h/p.png", "javascript:alert(1)", "data:image/png;base64,AAAA", "", "http://"}) {
        auto r = Fetch(url);
        EXPECT_FALSE(r.ok) << url;
    }
    // Checked over all five fetches: a failed result alone could also have come from the
    // transport, while an empty request list shows it was not asked.
    EXPECT_TRUE(state->requested.empty());
}

TEST_F(DownloadsTest, FileAddressesOnlyInsideTheCache) {
    {
        // The temporary stream closes at the end of the statement, so the bytes are on disk before
        // the fetch. The name has no extension, so the picture must be recognised without one.
        std::ofstream(folder / "ImageCache" / "123", std::ios::binary) << Png(2, 2);
        std::ofstream(folder / "outside.png", std::ios::binary) << Png(2, 2);
    }
    fs::create_symlink(folder / "outside.png", folder / "ImageCache" / "link");
    auto inside = Fetch("file://" + (folder / "ImageCache" / "123").string());
    EXPECT_TRUE(inside.ok) << inside.reason;
    EXPECT_EQ(inside.source, engine::PictureSource::File);
    // The second path begins with the cache folder's text and the third is an entry inside it, but
    // both lead to outside.png. Since that file is a valid picture, location is the only ground
    // for refusal.
    for (const fs::path& p : {folder / "outside.png", folder / "ImageCache" / ".." / "outside.png",
                              folder / "ImageCache" / "link", fs::path("/etc/passwd")}) {
        auto r = Fetch("file://" + p.string());
        EXPECT_FALSE(r.ok) << p;
        EXPECT_EQ(r.reason, "outside the cache") << p;
    }
    // A missing file within the folder passes the location rule and gets its own reason.
    EXPECT_EQ(Fetch("file://" + (folder / "ImageCache" / "absent").string()).reason, "no such file");
}

TEST_F(DownloadsTest, NoTransportMeansNoDownloader) {
    downloads->SetTransport(nullptr);
    // Even without a transport the failure arrives through Dispatch, because Fetch also checks the
    // timing.
    EXPECT_EQ(Fetch("https://h/p.png").reason, "no downloader");
}

TEST(PngCodec, RoundTripsAndRefusesDamage) {
    engine::Picture p;
    p.width = 3;
    p.height = 2;
    p.channels = 3;
    p.pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
    std::string png = engine::EncodePng(p, nullptr);
    ASSERT_FALSE(png.empty());
    EXPECT_EQ(png, engine::EncodePng(p, nullptr));  // same pixels, same bytes
    std::string why;
    // The second argument limits the dimensions: 3 by 2 passes with 16 here and is refused with 2
    // below.
    auto back = engine::DecodePng(png, 16, &why);
    ASSERT_TRUE(back) << why;
    EXPECT_EQ(back->channels, 4);
    // Three channels go in and four come out, so the second pixel moves from index 3 to index 4;
    // its red value is 4 in both.
    EXPECT_EQ(back->pixels[4], 4);    // second pixel's red
    EXPECT_EQ(back->pixels[7], 255);  // alpha added
    EXPECT_FALSE(engine::DecodePng(png.substr(0, png.size() / 2), 16, &why));
    EXPECT_FALSE(engine::DecodePng(png, 2, &why));
    EXPECT_EQ(why, "picture too large");
    // Leaves 17 bytes where 3 * 2 * 3 = 18 are needed, so encoding returns an empty string.
    p.pixels.pop_back();
    EXPECT_TRUE(engine::EncodePng(p, &why).empty());
}

}  // namespace
