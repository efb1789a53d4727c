// The island generator: its committed output is current, its options are checked, and the
// seed reaches the world.
#include "tools/IslandCreate/IslandCreate.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as stored, which the byte-for-byte comparison needs. A file that
// cannot be opened reads as an empty string, so callers check existence or size separately.
std::string ReadFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream buffer;
    buffer << file.rdbuf();
    return buffer.str();
}

// A scratch content folder that lives as long as the object. Its name joins the running test's
// name, the suffix and the process id, so test processes running side by side get separate
// folders. Build it inside a test body: outside a running test there is no current_test_info() to
// read.
class TempFolder {
  public:
    explicit TempFolder(const std::string& suffix = "") {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path = fs::path(::testing::TempDir()) /
               ("IslandCreateTest_" + std::string(info->name()) + suffix + "_" + std::to_string(::getpid()));
        // Clears what an earlier process with the same id may have left, so a test sees only files
        // written in its own run.
        fs::remove_all(path);
        fs::create_directories(path / "scenes");
    }
    ~TempFolder() {
        std::error_code ec;
        // The error_code overload reports a failed removal without throwing, which a destructor
        // must not do.
        fs::remove_all(path, ec);
    }
    // The committed match scenes, which the generator patches in place.
    void CopyMatchScenes() const {
        for (const char* scene : {"MainScene.json", "MainScene_Offline.json"})
            fs::copy_file(fs::path(BR_CONTENT_DIR) / "scenes" / scene, path / "scenes" / scene,
                          fs::copy_options::overwrite_existing);
    }
    fs::path path;
};

TEST(IslandCreate, RegeneratingGivesTheCommittedFilesByteForByte) {
    TempFolder temp;
    temp.CopyMatchScenes();
    tools::IslandOptions options;
    options.contentDir = temp.path.string();
    tools::IslandCreate generator(options);
    std::string error;
    ASSERT_TRUE(generator.Run(&error)) << error;
    // An empty list would let the comparison loop pass without comparing a file.
    ASSERT_FALSE(generator.Files().empty());
    for (const std::string& rel : generator.Files()) {
        SCOPED_TRACE(rel);
        const fs::path committed = fs::path(BR_CONTENT_DIR) / rel;
        ASSERT_TRUE(fs::exists(committed)) << "not committed; run the \"island\" target and commit";
        // Compared without printing megabytes on a mismatch.
        EXPECT_TRUE(ReadFile(temp.path / rel) == ReadFile(committed))
            << "the committed island is stale: run the \"island\" target and commit";
    }
    // Nothing the generator owns is left over from an older run.
    for (const auto& entry : fs::directory_iterator(fs::path(BR_CONTENT_DIR) / "island")) {
        // Rebuilt in the same form as the entries of Files(), relative to the content folder with
        // a forward slash, so the two can be compared as strings.
        std::string rel = "island/" + entry.path().filename().string();
        EXPECT_NE(std::find(generator.Files().begin(), generator.Files().end(), rel), generator.Files().end())
            << rel << " is not written by the generator any more";
    }
}

TEST(IslandCreate, TheSeedReachesTheWorld) {
    TempFolder a("a"), b("b");
    tools::IslandOptions options;
    // With patching off the run gets by without match scenes, which neither temporary folder
    // holds.
    options.patchScenes = false;
    options.samples = 129;
    options.picturePixels = 64;
    options.contentDir = a.path.string();
    std::string error;
    ASSERT_TRUE(tools::IslandCreate(options).Run(&error)) << error;
    // Besides the folder, the seed is the one option that changes between the two runs, so a
    // difference in the output comes from it.
    options.seed += 1;
    options.contentDir = b.path.string();
    ASSERT_TRUE(tools::IslandCreate(options).Run(&error)) << error;
    EXPECT_TRUE(ReadFile(a.path / "island/Terrain.f32") != ReadFile(b.path / "island/Terrain.f32"));
    EXPECT_TRUE(ReadFile(a.path / "templates/Island/Island.json") !=
                ReadFile(b.path / "templates/Island/Island.json"));
    // One 4-byte value per sample: 129 * 129 * 4 = 66564 bytes. This also shows that the first
    // file was really written, since a missing one would read as size 0.
    EXPECT_EQ(ReadFile(a.path / "island/Terrain.f32").size(), 129u * 129u * 4u);
}

TEST(IslandCreate, RefusesWhatItCannotWrite) {
    TempFolder temp;  // no match scenes in it
    struct Case {
        const char* what;
        tools::IslandOptions options;
        const char* errorPart;
    };
    tools::IslandOptions base;
    base.contentDir = temp.path.string();
    base.samples = 129;
    base.picturePixels = 64;
    // Each case spoils one setting of the same base. noScenes stays equal to base, because the
    // empty scenes folder is already its fault.
    tools::IslandOptions noFolder = base, fewSamples = base, hugePicture = base, noScenes = base;
    noFolder.contentDir.clear();
    fewSamples.samples = 10;
    hugePicture.picturePixels = 100000;
    const Case cases[] = {{"no folder", noFolder, "no content folder"},
                          {"too few samples", fewSamples, "samples"},
                          {"picture too large", hugePicture, "picture"},
                          {"scenes missing", noScenes, "MainScene.json"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_FALSE(tools::IslandCreate(c.options).Run(&error));
        // The folder lacks the match scenes in every case, so a failed run alone proves little;
        // the message shows which check refused it.
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
    }
}

}  // namespace
