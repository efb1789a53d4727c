/*
 * Loads a content folder into maps of scenes, templates, data and texts, and answers lookups by
 * path without extension. LoadFolder sorts the files, routes them by leading folder and then
 * settles the build order; an unreadable file or malformed JSON fails the whole load. The Add
 * methods enter content from code and drop the derived entries first. Lookups hand out pointers
 * into this storage, or null when nothing matches.
 */
#include "engine/core/Content.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine {

namespace fs = std::filesystem;

static bool ReadFile(const fs::path& p, std::string& out) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

static std::string WithoutExtension(const std::string& rel) {
    size_t slash = rel.rfind('/');
    size_t dot = rel.rfind('.');
    // The dot must come after the last slash: "v1.2/readme" stays whole, while "a/b.tar.gz" loses
    // just ".gz".
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) return rel.substr(0, dot);
    return rel;
}

std::shared_ptr<ContentLibrary> ContentLibrary::LoadFolder(const std::string& folder, std::string* error) {
    auto lib = std::make_shared<ContentLibrary>();
    lib->folder_ = folder;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        if (error) *error = "content folder \"" + folder + "\" does not exist";
        return nullptr;
    }
    std::vector<fs::path> files;
    for (auto it = fs::recursive_directory_iterator(folder, ec); it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (ec) break;
        if (it->is_regular_file()) files.push_back(it->path());
    }
    // Directory iteration has no fixed order. Sorting makes the outcome repeatable when two files
    // share a key: "a.txt" follows "a.md" and replaces its text.
    std::sort(files.begin(), files.end());
    std::vector<std::string> build;
    for (const fs::path& p : files) {
        std::string rel = fs::relative(p, folder).generic_string();
        // Hidden files and folders are skipped by their path inside the content folder, so a dot
        // in the folder's own path does not matter.
        if (rel.empty() || rel[0] == '.' || rel.find("/.") != std::string::npos) continue;
        std::string text;
        if (!ReadFile(p, text)) {
            if (error) *error = "cannot read " + rel;
            return nullptr;
        }
        bool isJson = p.extension() == ".json";
        nlohmann::json parsed;
        if (isJson) {
            parsed = nlohmann::json::parse(text, nullptr, false);
            if (parsed.is_discarded()) {
                if (error) *error = rel + ": malformed JSON";
                return nullptr;
            }
        }
        std::string key = WithoutExtension(rel);
        if (rel.rfind("scenes/", 0) == 0 && isJson) {
            // 7 is the length of "scenes/", so scenes/levels/one.json becomes the scene
            // "levels/one".
            std::string name = key.substr(7);
            if (name == "build") {
                if (!parsed.is_object() || !parsed.contains("scenes") || !parsed["scenes"].is_array()) {
                    if (error) *error = rel + ": expected {\"scenes\": [names]}";
                    return nullptr;
                }
                for (auto& s : parsed["scenes"])
                    if (s.is_string()) build.push_back(s.get<std::string>());
                continue;
            }
            lib->scenes_[name] = ContentFile{rel, std::move(parsed)};
        } else if (rel.rfind("templates/", 0) == 0 && isJson) {
            lib->templates_[key.substr(10)] = ContentFile{rel, std::move(parsed)};
        } else {
            // A JSON file here is kept twice, parsed and as its original text. Files below scenes/
            // or templates/ that are not JSON also land here, with the folder still in their key.
            if (isJson) lib->data_[key] = ContentFile{rel, parsed};
            lib->texts_[key] = std::move(text);
        }
    }
    // Checked after the loop, because build.json may be read before the scenes it names.
    for (auto& name : build) {
        if (!lib->scenes_.count(name)) {
            if (error) *error = "scenes/build.json names unknown scene \"" + name + "\"";
            return nullptr;
        }
        lib->buildOrder_.push_back(name);
    }
    // Scenes missing from the build list are appended: with just "b" listed, "b" has index 0 and
    // the others follow in map order.
    for (auto& [name, file] : lib->scenes_)
        if (std::find(lib->buildOrder_.begin(), lib->buildOrder_.end(), name) == lib->buildOrder_.end())
            lib->buildOrder_.push_back(name);
    return lib;
}

const ContentFile* ContentLibrary::Scene(std::string_view name) const {
    auto it = scenes_.find(name);
    return it == scenes_.end() ? nullptr : &it->second;
}

int ContentLibrary::SceneBuildIndex(std::string_view name) const {
    for (size_t i = 0; i < buildOrder_.size(); ++i)
        if (buildOrder_[i] == name) return static_cast<int>(i);
    // Also the answer for a scene that AddScene stored without a build entry.
    return -1;
}

const std::string* ContentLibrary::SceneName(int buildIndex) const {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(buildOrder_.size())) return nullptr;
    // The pointer leads into buildOrder_, which AddScene may grow; a name needed beyond that has
    // to be copied.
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

// Runs before a map changes, so that entries derived from the earlier content do not outlive it.
void ContentLibrary::DropDerived() {
    std::lock_guard<std::mutex> lock(derived_->mutex);
    derived_->entries.clear();
}

void ContentLibrary::AddScene(std::string name, nlohmann::json root, bool addToBuild) {
    DropDerived();
    // Adding a scene again replaces its content but keeps its place in the build order.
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
    // The text is produced before root is moved away on the next line.
    texts_[path] = root.dump();
    data_[path] = ContentFile{path + ".json", std::move(root)};
}

}  // namespace engine
