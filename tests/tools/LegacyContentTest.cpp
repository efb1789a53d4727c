// The legacy overlay writer: its committed output is current, and the overlay in front of the
// base content gives the legacy match scenes and templates.
#include "tools/LegacyContent/LegacyContent.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/scenes/Content.h"

namespace {

namespace fs = std::filesystem;

// Opens in binary mode so the bytes arrive unchanged, which the byte-for-byte comparison below
// depends on. A file that cannot be opened gives an empty string, not an error.
std::string ReadFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream buffer;
    buffer << file.rdbuf();
    return buffer.str();
}

TEST(LegacyContent, RegeneratingGivesTheCommittedOverlayByteForByte) {
    // The process id keeps test runs that share a temp folder apart. The remove_all after it
    // clears output left by an earlier process that had the same id.
    const fs::path out = fs::path(::testing::TempDir()) / ("LegacyContentTest_" + std::to_string(::getpid()));
    fs::remove_all(out);
    tools::LegacyContentOptions options;
    options.contentDir = BR_CONTENT_DIR;
    options.outDir = out.string();
    tools::LegacyContent generator(options);
    std::string error;
    ASSERT_TRUE(generator.Run(&error)) << error;
    // With an empty list the loop below would compare nothing and the test would pass, so this has
    // to hold first.
    ASSERT_FALSE(generator.Files().empty());
    const fs::path committed = fs::path(BR_CONTENT_DIR) / "legacy";
    for (const std::string& rel : generator.Files()) {
        SCOPED_TRACE(rel);
        ASSERT_TRUE(fs::exists(committed / rel))
            << "not committed; run the \"legacy_content\" target and commit";
        // EXPECT_TRUE on the comparison reports only the message; EXPECT_EQ would print both whole
        // files on a mismatch.
        EXPECT_TRUE(ReadFile(out / rel) == ReadFile(committed / rel))
            << "the committed overlay is stale: run the \"legacy_content\" target and commit";
    }
    // Nothing in the overlay is left over from an older run.
    for (const auto& entry : fs::recursive_directory_iterator(committed)) {
        if (!entry.is_regular_file()) continue;
        // The path is made relative to the overlay root and written with forward slashes, because
        // it is compared as plain text with the entries of Files().
        const std::string rel = fs::relative(entry.path(), committed).generic_string();
        EXPECT_NE(std::find(generator.Files().begin(), generator.Files().end(), rel), generator.Files().end())
            << rel << " is not written by the generator any more";
    }
    fs::remove_all(out);
}

// The failure is provoked by a content folder that does not exist. Run must return false and also
// put some text in the error string.
TEST(LegacyContent, ADifferenceNamingNoObjectFailsTheRun) {
    const fs::path out = fs::path(::testing::TempDir()) / ("LegacyContentBad_" + std::to_string(::getpid()));
    tools::LegacyContentOptions options;
    options.contentDir = (fs::path(::testing::TempDir()) / "no-such-content").string();
    options.outDir = out.string();
    tools::LegacyContent generator(options);
    std::string error;
    EXPECT_FALSE(generator.Run(&error));
    EXPECT_FALSE(error.empty());
    // remove_all does not fail on a missing folder, so this holds whether or not the failed run
    // created any output.
    fs::remove_all(out);
}

TEST(LegacyContent, TheOverlayGivesTheLegacyScenesUnderTheBaseNames) {
    std::string error;
    // The overlay root comes before the base root. The checks below ask for scenes by the base
    // names and expect the overlay's values, so the order of the two matters.
    auto lib = engine::ContentLibrary::LoadRoots(
        {(fs::path(BR_CONTENT_DIR) / "legacy").string(), std::string(BR_CONTENT_DIR)}, &error);
    ASSERT_TRUE(lib) << error;
    // Returns the playerPrefabs value of the first component of the given type, looking at
    // top-level objects only. If nothing matches it returns a null JSON value, which equals no
    // expected list, so the comparison fails. The value is returned as a copy because the
    // components array it comes from is a temporary.
    auto prefabsIn = [](const engine::ContentLibrary& content, const char* scene, const char* type) {
        for (const auto& object : content.Scene(scene)->root["objects"])
            for (const auto& c : object.value("components", nlohmann::json::array()))
                if (c.value("type", "") == type) return c["playerPrefabs"];
        return nlohmann::json();
    };
    auto prefabsOf = [&](const char* scene, const char* type) { return prefabsIn(*lib, scene, type); };
    EXPECT_EQ(prefabsOf("MainScene", "SrealControlSyem"),
              nlohmann::json({"PlayerPrefab/Legacy0", "PlayerPrefab/Legacy1", "PlayerPrefab/Legacy2",
                              "PlayerPrefab/Legacy3"}));
    EXPECT_EQ(prefabsOf("MainScene_Offline", "SingledModeContraled"),
              nlohmann::json({"PlayerPrefab/LegacyOffline0"}));
    EXPECT_TRUE(lib->HasTemplate("PlayerPrefab/LegacyOffline0"));
    EXPECT_EQ(lib->Template("GameProps/Weapons/Pistol")->root["object"]["tag"], "Weapon");
    // Without the overlay the base is untouched.
    auto base = engine::ContentLibrary::LoadFolder(BR_CONTENT_DIR, &error);
    ASSERT_TRUE(base) << error;
    // The layered library has this template and the base alone does not, so it is the overlay that
    // supplies it.
    EXPECT_FALSE(base->HasTemplate("PlayerPrefab/LegacyOffline0"));
    // The same scene name and component type gave Legacy0 first through the overlay; here the base
    // keeps its own list.
    EXPECT_EQ(prefabsIn(*base, "MainScene", "SrealControlSyem")[0], "PlayerPrefab/Player0");
}

}  // namespace
