/*
 * Builds the overlay in memory from queued entries, then writes it out. Run lets AddLegacyEntries
 * queue differences and whole files, loads each base file a difference names, finds the object and
 * merges the changes into it. Writing starts only when all differences have been applied, so a
 * missing base file or object stops the run before any output. The base files are read from the
 * content folder and the results go to the overlay folder.
 */
#include "tools/LegacyContent/LegacyContent.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace tools {

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

bool ReadJson(const fs::path& path, json& out, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = "cannot read " + path.string();
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // With exceptions turned off, a parse error comes back as a discarded value, tested next.
    out = json::parse(text.str(), nullptr, false);
    if (out.is_discarded()) {
        *error = path.string() + ": malformed JSON";
        return false;
    }
    return true;
}

// "a/b" gives two parts and "" gives none, so an empty path leaves the caller at the object it
// started from.
std::vector<std::string> SplitPath(const std::string& path) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : path) {
        if (c == '/') {
            // A scene's first part may itself hold slashes (a template path): kept together by
            // the caller, which looks the first part up before splitting the rest.
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty()) parts.push_back(part);
    return parts;
}

// Searches direct children only and returns the first with that name. The pointer refers into
// `node`, so it holds only while that child list is not resized.
json* FindChild(json& node, const std::string& name) {
    if (!node.contains("children")) return nullptr;
    for (json& child : node["children"])
        if (child.value("name", std::string()) == name) return &child;
    return nullptr;
}

// The object a difference names, or null.
json* FindObject(json& root, bool scene, const std::string& objectPath) {
    if (!scene) {
        json* node = &root["object"];
        for (const std::string& part : SplitPath(objectPath)) {
            node = FindChild(*node, part);
            if (!node) return nullptr;
        }
        return node;
    }
    // A top-level scene object by name, or by its template path (the longest that matches).
    json* best = nullptr;
    size_t bestLength = 0;
    for (json& object : root["objects"]) {
        for (const char* key : {"name", "template"}) {
            const std::string id = object.value(key, std::string());
            if (id.empty()) continue;
            // The added slash makes the match end at a whole name: "Circle" matches
            // "Circle/DuQuan" but not "Circle2/DuQuan". On equal lengths the earlier object stays,
            // since the comparison is strict.
            if ((objectPath == id || objectPath.rfind(id + "/", 0) == 0) && id.size() > bestLength) {
                best = &object;
                bestLength = id.size();
            }
        }
    }
    if (!best) return nullptr;
    // For "Circle/DuQuan" with "Circle" matched, bestLength is 6 and the rest from position 7 is
    // "DuQuan". A full match leaves nothing to walk, and the top-level object itself is returned.
    const std::string rest = objectPath.size() > bestLength ? objectPath.substr(bestLength + 1) : "";
    json* node = best;
    for (const std::string& part : SplitPath(rest)) {
        node = FindChild(*node, part);
        if (!node) return nullptr;
    }
    return node;
}

// Changes the first component whose "type" or "component" equals `type`, or appends a new one. The
// update is shallow: a field that is an array or object is replaced whole, and fields not named
// stay.
void MergeComponent(json& object, const std::string& type, const json& fields) {
    json& components = object["components"];
    if (!components.is_array()) components = json::array();
    for (json& c : components)
        if (c.value("type", std::string()) == type || c.value("component", std::string()) == type) {
            c.update(fields);
            return;
        }
    json added = {{"type", type}};
    added.update(fields);
    components.push_back(std::move(added));
}

// Scenes: one top-level object per line, as the base scenes are written.
std::string SceneText(const json& scene) {
    std::ostringstream out;
    out << "{\"objects\": [\n";
    // Only "objects" is carried over; any other top-level key of the scene would not reach the
    // output.
    const json& objects = scene["objects"];
    for (size_t i = 0; i < objects.size(); ++i) {
        out << "  " << objects[i].dump();
        if (i + 1 < objects.size()) out << ",";
        out << "\n";
    }
    out << "]}\n";
    return out.str();
}

}  // namespace

LegacyContent::LegacyContent(LegacyContentOptions options) : options_(std::move(options)) {
    if (options_.outDir.empty()) options_.outDir = (fs::path(options_.contentDir) / "legacy").string();
}

void LegacyContent::AddFile(std::string path, json contents) {
    outright_.emplace_back(std::move(path), std::move(contents));
}

bool LegacyContent::Write(const std::string& rel, const json& root, std::string* error) {
    const fs::path path = fs::path(options_.outDir) / rel;
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (ec) {
        *error = "cannot create " + path.parent_path().string() + ": " + ec.message();
        return false;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        *error = "cannot write " + path.string();
        return false;
    }
    // Scenes are told apart by folder alone, the same test Run uses to choose how FindObject reads
    // a path.
    const bool scene = rel.rfind("scenes/", 0) == 0;
    out << (scene ? SceneText(root) : root.dump(1) + "\n");
    files_.push_back(rel);
    return static_cast<bool>(out);
}

bool LegacyContent::Run(std::string* error) {
    // Anything queued before this point is dropped, so entries have to be added from within Run,
    // after the clearing.
    differences_.clear();
    outright_.clear();
    files_.clear();
    if (!AddLegacyEntries(error)) return false;
    // Base files in the order of their first difference, each patched once.
    std::vector<std::string> order;
    std::map<std::string, json> patched;
    for (const Difference& d : differences_) {
        // A later difference for the same file works on the copy already patched; reading the file
        // again would lose the earlier changes.
        if (!patched.count(d.file)) {
            json root;
            if (!ReadJson(fs::path(options_.contentDir) / d.file, root, error)) return false;
            patched.emplace(d.file, std::move(root));
            // The map sorts by name, so the order of first use is kept separately and decides the
            // order of Files().
            order.push_back(d.file);
        }
        json& root = patched[d.file];
        json* object = FindObject(root, d.file.rfind("scenes/", 0) == 0, d.objectPath);
        if (!object) {
            *error = d.file + ": no object \"" + d.objectPath + "\"";
            return false;
        }
        // The header goes onto the object first; an empty component name means the difference has
        // nothing more to merge.
        object->update(d.header);
        if (!d.component.empty()) MergeComponent(*object, d.component, d.fields);
    }
    for (const std::string& file : order)
        if (!Write(file, patched[file], error)) return false;
    for (const auto& [path, contents] : outright_)
        if (!Write(path, contents, error)) return false;
    return true;
}

}  // namespace tools
