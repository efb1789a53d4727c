/*
 * Turns content folders into in-memory maps keyed by resource path and answers lookups from them.
 * Loading walks the roots, decodes or parses each file by its extension and place, then settles
 * the build order; a failed file abandons the whole load. Lookups of JSON files and text return
 * pointers into the maps, which see a later replacement in place, while float arrays and meshes
 * are shared, so a holder keeps the one it got. The adders for scenes, templates, text and data
 * clear the derived cache before they change a map.
 */
#include "engine/core/scenes/Content.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine {

namespace fs = std::filesystem;

static bool ReadFile(const fs::path& p, std::string& out) {
    // Binary mode keeps the bytes unaltered; the .f32 and .mesh decoders check exact sizes.
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

// A dot counts only after the last slash, and only the last dot is cut: "data/x.en.json" gives
// "data/x.en", while "v1.2/readme" stays whole.
static std::string WithoutExtension(const std::string& rel) {
    size_t slash = rel.rfind('/');
    size_t dot = rel.rfind('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) return rel.substr(0, dot);
    return rel;
}

std::shared_ptr<ContentLibrary> ContentLibrary::LoadFolder(const std::string& folder, std::string* error) {
    return LoadRoots({folder}, error);
}

std::shared_ptr<ContentLibrary> ContentLibrary::LoadRoots(const std::vector<std::string>& roots,
                                                          std::string* error) {
    if (roots.empty()) {
        if (error) *error = "no content folder given";
        return nullptr;
    }
    auto lib = std::make_shared<ContentLibrary>();
    lib->folder_ = roots.front();
    // The last root first, so that every earlier root's files replace the ones it shadows.
    std::vector<std::string> build;
    for (auto root = roots.rbegin(); root != roots.rend(); ++root) {
        std::vector<std::string> rootBuild;
        bool rootHasBuild = false;
        if (!lib->AddFolder(*root, rootBuild, rootHasBuild, error)) return nullptr;
        // The earliest root is visited last, so its list overwrites those before it; a root
        // without a build.json leaves the list as it was.
        if (rootHasBuild) build = std::move(rootBuild);
    }
    for (auto& name : build) {
        // Checked only after all roots are merged, so an overlay's build list may name scenes that
        // exist only in the base content.
        if (!lib->scenes_.count(name)) {
            if (error) *error = "scenes/build.json names unknown scene \"" + name + "\"";
            return nullptr;
        }
        lib->buildOrder_.push_back(name);
    }
    // Scenes missing from the list follow in map order, by name, so each loaded scene has a build
    // index: a list of Menu with scenes Arena, Lobby and Menu gives Menu, Arena, Lobby.
    for (auto& [name, file] : lib->scenes_)
        if (std::find(lib->buildOrder_.begin(), lib->buildOrder_.end(), name) == lib->buildOrder_.end())
            lib->buildOrder_.push_back(name);
    return lib;
}

// Entries are assigned over existing keys, which is how an earlier root, added later, shadows the
// others. On false the maps may be partly filled, and LoadRoots then discards the library.
bool ContentLibrary::AddFolder(const std::string& folder, std::vector<std::string>& build, bool& hasBuild,
                               std::string* error) {
    ContentLibrary* lib = this;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        if (error) *error = "content folder \"" + folder + "\" does not exist";
        return false;
    }
    std::vector<fs::path> files;
    for (auto it = fs::recursive_directory_iterator(folder, ec); it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (ec) break;
        // A nested folder with scenes/ or templates/ of its own is another content root (an
        // overlay kept beside the base content), never part of this one.
        std::error_code probe;
        if (it->is_directory() && (fs::is_directory(it->path() / "scenes", probe) ||
                                   fs::is_directory(it->path() / "templates", probe))) {
            // Cancels only the descent into this folder; the walk goes on with its next sibling.
            it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file()) files.push_back(it->path());
    }
    // Sorting makes the result independent of directory order where two files share a key: with
    // data/a.json and data/a.txt, the .txt is later and supplies the text "data/a", while the
    // parsed data still comes from the .json.
    std::sort(files.begin(), files.end());
    for (const fs::path& p : files) {
        // generic_string gives forward slashes on every platform, which the prefix tests and the
        // keys below depend on.
        std::string rel = fs::relative(p, folder).generic_string();
        if (rel.empty() || rel[0] == '.' || rel.find("/.") != std::string::npos) continue;
        std::string text;
        if (!ReadFile(p, text)) {
            if (error) *error = "cannot read " + rel;
            return false;
        }
        const fs::path ext = p.extension();
        if (ext == ".png") continue;
        std::string key = WithoutExtension(rel);
        // Binary files are told by extension before the folder tests, so their key keeps the full
        // path: "scenes/a.f32" becomes "scenes/a".
        if (ext == ".f32") {
            std::vector<float> values;
            std::string why;
            if (!DecodeFloats(text, values, &why)) {
                if (error) *error = rel + ": " + why;
                return false;
            }
            lib->floats_[key] = std::make_shared<const std::vector<float>>(std::move(values));
            continue;
        }
        if (ext == ".mesh") {
            MeshAsset mesh;
            std::string why;
            if (!DecodeMesh(text, mesh, &why)) {
                if (error) *error = rel + ": " + why;
                return false;
            }
            lib->meshes_[key] = std::make_shared<const MeshAsset>(std::move(mesh));
            continue;
        }
        bool isJson = ext == ".json";
        nlohmann::json parsed;
        if (isJson) {
            // With exceptions turned off, malformed input comes back as a discarded value instead
            // of a throw.
            parsed = nlohmann::json::parse(text, nullptr, false);
            if (parsed.is_discarded()) {
                if (error) *error = rel + ": malformed JSON";
                return false;
            }
        }
        if (rel.rfind("scenes/", 0) == 0 && isJson) {
            // Cuts the 7 characters of "scenes/"; a scene in a subfolder keeps the rest of its
            // path, as in "Sub/A".
            std::string name = key.substr(7);
            if (name == "build") {
                if (!parsed.is_object() || !parsed.contains("scenes") || !parsed["scenes"].is_array()) {
                    if (error) *error = rel + ": expected {\"scenes\": [names]}";
                    return false;
                }
                hasBuild = true;
                build.clear();
                for (auto& s : parsed["scenes"])
                    if (s.is_string()) build.push_back(s.get<std::string>());
                continue;
            }
            lib->scenes_[name] = ContentFile{rel, std::move(parsed)};
        } else if (rel.rfind("templates/", 0) == 0 && isJson) {
            lib->templates_[key.substr(10)] = ContentFile{rel, std::move(parsed)};
        } else {
            // A data file is kept both parsed and as its raw text. Non-JSON files under scenes/ or
            // templates/ also end up here as text, with the folder name still in the key.
            if (isJson) lib->data_[key] = ContentFile{rel, parsed};
            lib->texts_[key] = std::move(text);
        }
    }
    return true;
}

const ContentFile* ContentLibrary::Scene(std::string_view name) const {
    // The maps use std::less<>, so a string_view is compared directly without building a
    // std::string.
    auto it = scenes_.find(name);
    return it == scenes_.end() ? nullptr : &it->second;
}

int ContentLibrary::SceneBuildIndex(std::string_view name) const {
    // A linear scan; a name listed twice reports its first position.
    for (size_t i = 0; i < buildOrder_.size(); ++i)
        if (buildOrder_[i] == name) return static_cast<int>(i);
    return -1;
}

const std::string* ContentLibrary::SceneName(int buildIndex) const {
    // Negative indices must be refused before the cast to size_t, which would turn them into huge
    // ones.
    if (buildIndex < 0 || buildIndex >= static_cast<int>(buildOrder_.size())) return nullptr;
    return &buildOrder_[static_cast<size_t>(buildIndex)];
}

const ContentFile* ContentLibrary::Template(std::string_view path) const {
    auto it = templates_.find(path);
    return it == templates_.end() ? nullptr : &it->second;
}

const std::string* ContentLibrary::Text(std::string_view path) const {
    auto it = texts_.find(path);
    return it == texts_.end() ? nullptr : &it->second;
}

const ContentFile* ContentLibrary::Data(std::string_view path) const {
    auto it = data_.find(path);
    return it == data_.end() ? nullptr : &it->second;
}

std::vector<std::string> ContentLibrary::TemplatePaths() const {
    std::vector<std::string> out;
    for (auto& [k, v] : templates_) out.push_back(k);
    return out;
}

void ContentLibrary::DropDerived() {
    // Parsed may be using the cache on another thread. Results already handed out live on through
    // their shared_ptr.
    std::lock_guard<std::mutex> lock(derived_->mutex);
    derived_->entries.clear();
}

std::shared_ptr<const std::vector<float>> ContentLibrary::Floats(std::string_view path) const {
    auto it = floats_.find(path);
    return it == floats_.end() ? nullptr : it->second;
}

std::shared_ptr<const MeshAsset> ContentLibrary::Mesh(std::string_view path) const {
    auto it = meshes_.find(path);
    return it == meshes_.end() ? nullptr : it->second;
}

namespace {

// Little-endian reads, whatever the host's byte order.
uint32_t ReadU32(const unsigned char* p) {
    // Each byte is widened before its shift, because a byte promoted to int could overflow at <<
    // 24. Bytes 01 02 00 00 read as 1 + 2 * 256 = 513.
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

float ReadF32(const unsigned char* p) {
    uint32_t bits = ReadU32(p);
    float f;
    // Copies the bit pattern rather than converting the number: 0x3F800000 becomes 1.0.
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

}  // namespace

// Eight bytes give two values, ten are refused, and empty input succeeds with an empty array. On
// failure out may already be partly filled, so go by the return value.
bool ContentLibrary::DecodeFloats(const std::string& bytes, std::vector<float>& out, std::string* error) {
    if (bytes.size() % 4 != 0) {
        if (error) *error = "size is not a whole number of float32 values";
        return false;
    }
    auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    out.resize(bytes.size() / 4);
    for (size_t i = 0; i < out.size(); ++i) {
        out[i] = ReadF32(p + i * 4);
        if (!std::isfinite(out[i])) {
            if (error) *error = "value " + std::to_string(i) + " is not finite";
            return false;
        }
    }
    return true;
}

bool ContentLibrary::DecodeMesh(const std::string& bytes, MeshAsset& out, std::string* error) {
    auto fail = [&](const char* why) {
        if (error) *error = why;
        return false;
    };
    auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    // The size test comes first, so the magic and both counts are known to be present before they
    // are read.
    if (bytes.size() < 12 || std::memcmp(p, "MSH1", 4) != 0) return fail("not a mesh (expected \"MSH1\")");
    // Held in 64 bits so that the size sum below cannot wrap for any pair of 32-bit counts.
    uint64_t vertexCount = ReadU32(p + 4), indexCount = ReadU32(p + 8);
    if (indexCount % 3 != 0) return fail("index count is not a multiple of 3");
    // Three vertices and three indices need 12 + 36 + 12 = 60 bytes exactly. Passing this before
    // the resizes also ties the memory requested to the real file size.
    if (bytes.size() != 12 + vertexCount * 12 + indexCount * 4) return fail("size does not match the counts");
    out.vertices.resize(vertexCount);
    const unsigned char* v = p + 12;
    for (uint64_t i = 0; i < vertexCount; ++i, v += 12) {
        Vector3 q{ReadF32(v), ReadF32(v + 4), ReadF32(v + 8)};
        if (!q.IsFinite()) return fail("a vertex is not finite");
        out.vertices[i] = q;
    }
    out.triangles.resize(indexCount);
    // v already stands at the first index, where the vertex loop left it.
    for (uint64_t i = 0; i < indexCount; ++i, v += 4) {
        uint32_t index = ReadU32(v);
        // Read as unsigned, a stored -1 is 4294967295 and fails this test too.
        if (index >= vertexCount) return fail("a triangle index is out of range");
        out.triangles[i] = static_cast<int>(index);
    }
    return true;
}

void ContentLibrary::AddFloats(std::string path, std::vector<float> values) {
    floats_[std::move(path)] = std::make_shared<const std::vector<float>>(std::move(values));
}

void ContentLibrary::AddMesh(std::string path, MeshAsset mesh) {
    meshes_[std::move(path)] = std::make_shared<const MeshAsset>(std::move(mesh));
}

void ContentLibrary::AddScene(std::string name, nlohmann::json root, bool addToBuild) {
    DropDerived();
    // Replacing a scene keeps its place in the build order. With addToBuild false, a new scene can
    // be found by name but has no build index.
    if (addToBuild && std::find(buildOrder_.begin(), buildOrder_.end(), name) == buildOrder_.end())
        buildOrder_.push_back(name);
    scenes_[name] = ContentFile{"scenes/" + name + ".json", std::move(root)};
}

void ContentLibrary::AddTemplate(std::string path, nlohmann::json root) {
    DropDerived();
    templates_[path] = ContentFile{"templates/" + path + ".json", std::move(root)};
}

void ContentLibrary::AddText(std::string path, std::string text) {
    DropDerived();
    texts_[std::move(path)] = std::move(text);
}

void ContentLibrary::AddData(std::string path, nlohmann::json root) {
    DropDerived();
    // The dump must come before root is moved from on the next line.
    texts_[path] = root.dump();
    data_[path] = ContentFile{path + ".json", std::move(root)};
}

}  // namespace engine
