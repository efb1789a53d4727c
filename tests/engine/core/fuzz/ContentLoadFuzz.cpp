// libFuzzer target: the content loader, on any scene (and template) text a content folder may
// hold. Each input is one scene file, optionally followed by "\n===\n" and one template file;
// both are written into a fresh content folder, which is loaded with ContentLibrary::LoadFolder,
// and a loaded scene is built into a context and run for a few frames. Malformed content must be
// refused with a message (file and field), never crash, hang or corrupt memory; a scene that
// builds must run.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Anim.h"
#include "engine/audio/Audio.h"
#include "engine/core/objects/Component.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/core/runtime/Context.h"
#include "engine/core/scenes/Content.h"
#include "engine/render/Render.h"
#include "engine/ui/Ui.h"

namespace {

enum class Mood { Calm, Angry };

// One field of every kind the loader decodes.
class FuzzFields : public engine::Component {
  public:
    int32_t count = 0;
    uint8_t small = 0;
    float speed = 0;
    bool flag = false;
    Mood mood = Mood::Calm;
    std::string label;
    engine::Vector2 size;
    engine::Vector3 offset;
    engine::Quaternion turn;
    engine::Template spawn;
    std::vector<int32_t> numbers;
    std::vector<std::string> names;
    engine::Ref<engine::GameObject> target;
    engine::Ref<engine::Transform> anchor;
    engine::Ref<FuzzFields> peer;
    std::vector<engine::Ref<engine::GameObject>> targets;
};

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "content fuzz: %s\n", what.c_str());
    std::abort();
}

engine::TypeRegistry& Registry() {
    static engine::TypeRegistry* registry = [] {
        auto* r = new engine::TypeRegistry();
        engine::RegisterUi(*r);
        engine::RegisterAudio(*r);
        engine::RegisterRender(*r);
        engine::RegisterAnim(*r);
        r->Component<FuzzFields>("FuzzFields")
            .Field("count", &FuzzFields::count)
            .Field("small", &FuzzFields::small)
            .Field("speed", &FuzzFields::speed)
            .Field("flag", &FuzzFields::flag)
            .Field("mood", &FuzzFields::mood)
            .Field("label", &FuzzFields::label)
            .Field("size", &FuzzFields::size)
            .Field("offset", &FuzzFields::offset)
            .Field("turn", &FuzzFields::turn)
            .Field("spawn", &FuzzFields::spawn)
            .Field("numbers", &FuzzFields::numbers)
            .Field("names", &FuzzFields::names)
            .Field("target", &FuzzFields::target)
            .Field("anchor", &FuzzFields::anchor)
            .Field("peer", &FuzzFields::peer)
            .Field("targets", &FuzzFields::targets);
        return r;
    }();
    return *registry;
}

const std::filesystem::path& Folder() {
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "content-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) Fail("no temporary folder");
        return std::filesystem::path(pattern);
    }();
    return folder;
}

void Write(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) Fail("cannot write " + path.string());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find("\n===\n");
    const std::string scene = input.substr(0, split);
    const std::string templ = split == std::string::npos ? std::string() : input.substr(split + 5);

    const std::filesystem::path folder = Folder();
    std::error_code ec;
    std::filesystem::remove_all(folder / "scenes", ec);
    std::filesystem::remove_all(folder / "templates", ec);
    Write(folder / "scenes" / "build.json", R"({"scenes": ["Fuzz"]})");
    Write(folder / "scenes" / "Fuzz.json", scene);
    if (split != std::string::npos) Write(folder / "templates" / "Fuzz" / "Box.json", templ);

    std::string error;
    std::shared_ptr<engine::ContentLibrary> content =
        engine::ContentLibrary::LoadFolder(folder.string(), &error);
    if (!content) {
        if (error.empty()) Fail("a refused content folder gave no reason");
        return 0;
    }
    engine::ContextOptions options;
    options.content = content;
    engine::Context context(Registry(), options);
    engine::ContextScope scope(context);
    context.Log().SetEcho(false);
    context.Log().SetCapture(false);
    if (!context.LoadSceneNow("Fuzz")) return 0;
    for (int frame = 0; frame < 3; ++frame) context.StepFrame();
    return 0;
}
