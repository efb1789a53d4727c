// Content roots: an overlay folder in front of the base content shadows files of the same
// resource path and leaves the rest to the base; a nested root is not part of the base.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/scenes/Content.h"

namespace {

namespace fs = std::filesystem;
using engine::ContentLibrary;

// Builds content folders on disk and checks which copy of a scene, template or text asset the
// library returns when roots are stacked. Each test makes one Roots, writes its files and then
// loads them, and the destructor removes the whole tree. The overlay folder sits inside the base
// folder, so one set of files serves both the stacked load and the load of the base alone. Roots
// are passed overlay first, and the expected names show that the earlier root wins.
class Roots {
  public:
    Roots() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Test name plus process id keeps tests that run at the same time in separate processes
        // from deleting each other's files.
        base = fs::path(::testing::TempDir()) /
               ("ContentRoots_" + std::string(info->name()) + "_" + std::to_string(::getpid()));
        fs::remove_all(base);
        overlay = base / "legacy";
    }
    ~Roots() {
        std::error_code ec;
        // The error_code overload reports failure through ec; a throw from a destructor would end
        // the whole test run.
        fs::remove_all(base, ec);
    }
    static void Write(const fs::path& file, const std::string& text) {
        fs::create_directories(file.parent_path());
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before any load reads the file.
        std::ofstream(file, std::ios::binary) << text;
    }
    fs::path base, overlay;
};

std::string TemplateNamed(const std::string& name) {
    // The name goes in unescaped: "A" gives {"object": {"name": "A"}}, while a quote in it would
    // break the JSON.
    return R"({"object": {"name": ")" + name + R"("}})";
}

TEST(ContentRoots, AnOverlayShadowsSamePathsAndTheBaseKeepsTheRest) {
    Roots r;
    r.Write(r.base / "scenes/Main.json", R"({"objects": [{"name": "Base"}]})");
    r.Write(r.base / "scenes/Other.json", R"({"objects": []})");
    r.Write(r.base / "scenes/build.json", R"({"scenes": ["Main", "Other"]})");
    r.Write(r.base / "templates/Props/Box.json", TemplateNamed("BaseBox"));
    r.Write(r.base / "templates/Props/Crate.json", TemplateNamed("BaseCrate"));
    r.Write(r.base / "data/Words.txt", "base");
    r.Write(r.overlay / "scenes/Main.json", R"({"objects": [{"name": "Overlay"}]})");
    r.Write(r.overlay / "templates/Props/Box.json", TemplateNamed("OverlayBox"));
    r.Write(r.overlay / "templates/Props/New.json", TemplateNamed("OverlayNew"));

    std::string error;
    auto lib = ContentLibrary::LoadRoots({r.overlay.string(), r.base.string()}, &error);
    ASSERT_TRUE(lib) << error;
    EXPECT_EQ(lib->Scene("Main")->root["objects"][0]["name"], "Overlay");
    EXPECT_NE(lib->Scene("Other"), nullptr);
    EXPECT_EQ(lib->Template("Props/Box")->root["object"]["name"], "OverlayBox");
    EXPECT_EQ(lib->Template("Props/Crate")->root["object"]["name"], "BaseCrate");
    EXPECT_EQ(lib->Template("Props/New")->root["object"]["name"], "OverlayNew");
    EXPECT_EQ(*lib->Text("data/Words"), "base");
    // The base's build list holds, as the overlay brings none.
    EXPECT_EQ(lib->BuildOrder(), (std::vector<std::string>{"Main", "Other"}));

    // The base alone never sees the nested overlay, not even as text assets.
    auto plain = ContentLibrary::LoadFolder(r.base.string(), &error);
    ASSERT_TRUE(plain) << error;
    EXPECT_EQ(plain->Scene("Main")->root["objects"][0]["name"], "Base");
    EXPECT_EQ(plain->Template("Props/New"), nullptr);
    EXPECT_EQ(plain->Text("legacy/templates/Props/Box"), nullptr);
    EXPECT_EQ(plain->Data("legacy/scenes/Main"), nullptr);
}

TEST(ContentRoots, AMissingOrMalformedRootFailsTheLoadNamingIt) {
    Roots r;
    r.Write(r.base / "templates/A.json", TemplateNamed("A"));
    std::string error;
    EXPECT_FALSE(ContentLibrary::LoadRoots({(r.base / "absent").string(), r.base.string()}, &error));
    EXPECT_NE(error.find("absent"), std::string::npos) << error;
    EXPECT_FALSE(ContentLibrary::LoadRoots({}, &error));
    // The base still holds a valid A.json at this path, so a broken overlay copy has to fail the
    // load, not fall back to the base.
    r.Write(r.overlay / "templates/A.json", "{broken");
    EXPECT_FALSE(ContentLibrary::LoadRoots({r.overlay.string(), r.base.string()}, &error));
    EXPECT_NE(error.find("templates/A.json"), std::string::npos) << error;
}

}  // namespace
