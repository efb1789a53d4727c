// libFuzzer target: the preferences file reader, on any bytes a damaged or hostile profile may
// hold. Checks, besides the sanitizers' own: whatever is read survives a save and a second read
// unchanged (so a file the store accepted is never turned into one it sets aside), and loading
// the bytes as a profile's file never fails the store.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/core/reflection/TypeRegistry.h"
#include "engine/core/runtime/Context.h"
#include "engine/core/scenes/Content.h"
#include "engine/prefs/PrefsStore.h"

namespace {

using Entries = std::map<std::string, engine::PrefsStore::Entry, std::less<>>;

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "prefs fuzz: %s\n", what);
    std::abort();
}

bool SameEntries(const Entries& a, const Entries& b) {
    if (a.size() != b.size()) return false;
    for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib) {
        if (ia->first != ib->first || ia->second.index() != ib->second.index()) return false;
        if (auto* f = std::get_if<float>(&ia->second)) {
            // Bit for bit: a value must come back exactly.
            const float g = std::get<float>(ib->second);
            if (std::memcmp(f, &g, sizeof g) != 0) return false;
        } else if (ia->second != ib->second) {
            return false;
        }
    }
    return true;
}

const std::filesystem::path& Folder() {
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "prefs-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) Fail("no temporary folder");
        return std::filesystem::path(pattern);
    }();
    return folder;
}

// A context of its own, so the store's log lines go to a log that is not echoed.
void MakeQuietContext() {
    static engine::TypeRegistry registry;
    static engine::Context* context = [] {
        engine::ContextOptions options;
        options.content = std::make_shared<engine::ContentLibrary>();
        auto* c = new engine::Context(registry, options);
        c->Log().SetEcho(false);
        return c;
    }();
    static engine::ContextScope scope(*context);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MakeQuietContext();
    const std::string text(reinterpret_cast<const char*>(data), size);

    Entries read;
    std::string error;
    std::vector<std::string> setAside;
    if (engine::PrefsStore::Parse(text, read, &error, &setAside)) {
        engine::PrefsStore store;
        for (const auto& [key, value] : read) {
            if (auto* i = std::get_if<int32_t>(&value))
                store.SetInt(key, *i);
            else if (auto* f = std::get_if<float>(&value))
                store.SetFloat(key, *f);
            else
                store.SetString(key, std::get<std::string>(value));
        }
        if (!SameEntries(store.Entries(), read)) Fail("a value read was not kept");
        Entries again;
        std::vector<std::string> againAside;
        if (!engine::PrefsStore::Parse(store.Serialize(), again, &error, &againAside))
            Fail("a saved file does not read back");
        if (!againAside.empty()) Fail("a saved file has entries set aside");
        if (!SameEntries(again, read)) Fail("a saved file reads back different values");
    } else if (error.empty()) {
        Fail("a refused file gave no reason");
    }

    // The same bytes as a profile's file: the store opens, and the file is either read or set
    // aside, never lost.
    const std::filesystem::path folder = Folder();
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        std::filesystem::remove_all(entry.path(), ec);
    std::ofstream(folder / "prefs.json", std::ios::binary) << text;
    engine::PrefsStore store;
    if (!store.OpenFolder(folder.string())) Fail("the store did not open its folder");
    if (!std::filesystem::exists(folder / "prefs.json") &&
        !std::filesystem::exists(folder / "prefs.json.damaged"))
        Fail("the file was neither kept nor set aside");
    return 0;
}
