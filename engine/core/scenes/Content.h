#pragma once
// The content library: scenes, templates, text assets and data files of one content folder,
// parsed once and shared read-only by every context of a process.
//
// Everything is found by resource path through this library, never by joining a path from
// outside input: a template path a peer sends is looked up in the map, and an unknown path
// is simply absent.
//   scenes/<Name>.json        scene "Name"; scenes/build.json lists the build order
//   templates/<path>.json     template "<path>" ("GameProps/Weapons/AKM")
//   <path>.f32                float array "<path>" ("island/Terrain"): raw little-endian IEEE
//                             float32 values, nothing else (the file size is a multiple of 4)
//   <path>.mesh               triangle mesh "<path>" ("island/Town0_Floors"), little-endian:
//                             "MSH1", uint32 vertexCount, uint32 indexCount, vertexCount x 3
//                             float32 (x, y, z), indexCount x int32 (three per triangle)
//   <path>.png                pictures for people (the island's map); not loaded
//   any other file            text asset "<relative path without extension>" ("data/LanguageEN"),
//                             and for .json files also a parsed data file under the same path
// Binary assets are read and checked (finite values, indices in range) once when the folder
// loads and handed out as shared read-only arrays, so every context of a process uses the same
// memory and physics can recognise shared data by its address.
//
// Object tree format (scenes: {"objects": [...]}, templates: {"object": {...}}):
//   {"name": "Canvas", "tag": "Untagged", "layer": 5, "active": true,
//    "position": [x,y,z], "rotation": [ex,ey,ez], "scale": [x,y,z],
//    "components": [{"type": "Text", "enabled": true, "<field>": value, ...}],
//    "children": [ ... ]}
// A component whose own fields include "type" names its type with "component" instead.
// An object may instead be {"template": "<path>", ...overrides}: a copy of the template whose
// name, tag, layer, active flag and transform may be overridden, and whose listed components
// get their fields set (added when the template lacks them). "overrides": [{"path":
// "Panel/Button", ...header, "components": [...]}] does the same for objects inside the copy;
// their reference fields resolve in the placing file, so a button inside a placed template can
// call an object of the scene. A field absent from the data
// keeps the constructor's default; unknown types and fields are errors naming file and field.
//
// Derived data: Parsed() keeps what a parser made of one asset (a language table, a list of
// names) so that it is made once per process and shared, read-only, by every context that
// asks; the entry is keyed by asset path and parser name and made on first use. The library
// stays logically const: adding an asset drops what was derived so far. A parser that has
// something to report returns it inside its result, so each caller can log it in its own
// context as it would have without the cache.
// Context::Instantiate keeps each template's compiled form (TemplatePrototype) here too,
// under the type registry's id.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/base/Math.h"

namespace engine {

struct ContentFile {
    std::string file;  // for error messages
    nlohmann::json root;
};

// A triangle mesh read from a .mesh file.
struct MeshAsset {
    std::vector<Vector3> vertices;
    std::vector<int> triangles;  // three vertex indices per triangle
};

class ContentLibrary {
  public:
    // Reads a content folder. Returns null and sets *error on a malformed file.
    static std::shared_ptr<ContentLibrary> LoadFolder(const std::string& folder, std::string* error);
    // Reads an ordered list of content roots into one library: a file in an earlier root
    // shadows the file of the same resource path in every later one (an overlay folder in
    // front of the base content). scenes/build.json comes from the earliest root that has one.
    static std::shared_ptr<ContentLibrary> LoadRoots(const std::vector<std::string>& roots,
                                                     std::string* error);

    const ContentFile* Scene(std::string_view name) const;
    int SceneBuildIndex(std::string_view name) const;  // -1 when not in the build list
    const std::string* SceneName(int buildIndex) const;
    const std::vector<std::string>& BuildOrder() const { return buildOrder_; }
    const ContentFile* Template(std::string_view path) const;
    bool HasTemplate(std::string_view path) const { return Template(path) != nullptr; }
    const std::string* Text(std::string_view path) const;
    const ContentFile* Data(std::string_view path) const;
    std::vector<std::string> TemplatePaths() const;
    // Binary assets by resource path; null when absent.
    std::shared_ptr<const std::vector<float>> Floats(std::string_view path) const;
    std::shared_ptr<const MeshAsset> Mesh(std::string_view path) const;
    const std::string& Folder() const { return folder_; }

    // The shared result of `parse` for one asset (see the header comment).
    template <class T, class Parse>
    std::shared_ptr<const T> Parsed(std::string_view path, std::string_view parser, Parse&& parse) const {
        std::string key = std::string(parser) + '\n' + std::string(path);
        {
            std::lock_guard<std::mutex> lock(derived_->mutex);
            auto it = derived_->entries.find(key);
            if (it != derived_->entries.end()) return std::static_pointer_cast<const T>(it->second);
        }
        // Made outside the lock; when two threads race, the first stored result is kept.
        std::shared_ptr<const T> made = std::make_shared<const T>(parse());
        std::lock_guard<std::mutex> lock(derived_->mutex);
        auto [it, inserted] = derived_->entries.emplace(std::move(key), made);
        return std::static_pointer_cast<const T>(it->second);
    }

    // For tests and tools that build content in code.
    void AddScene(std::string name, nlohmann::json root, bool addToBuild = true);
    void AddTemplate(std::string path, nlohmann::json root);
    void AddText(std::string path, std::string text);
    void AddData(std::string path, nlohmann::json root);
    void AddFloats(std::string path, std::vector<float> values);
    void AddMesh(std::string path, MeshAsset mesh);

    // Decoders of the two binary formats above; false with *error set on a malformed file.
    static bool DecodeFloats(const std::string& bytes, std::vector<float>& out, std::string* error);
    static bool DecodeMesh(const std::string& bytes, MeshAsset& out, std::string* error);

  private:
    // Adds one folder's files, replacing entries of the same resource path.
    bool AddFolder(const std::string& folder, std::vector<std::string>& build, bool& hasBuild,
                   std::string* error);
    struct Derived {
        std::mutex mutex;
        std::map<std::string, std::shared_ptr<const void>, std::less<>> entries;
    };
    void DropDerived();

    std::unique_ptr<Derived> derived_ = std::make_unique<Derived>();
    std::string folder_;
    std::map<std::string, ContentFile, std::less<>> scenes_;
    std::vector<std::string> buildOrder_;
    std::map<std::string, ContentFile, std::less<>> templates_;
    std::map<std::string, std::string, std::less<>> texts_;
    std::map<std::string, ContentFile, std::less<>> data_;
    std::map<std::string, std::shared_ptr<const std::vector<float>>, std::less<>> floats_;
    std::map<std::string, std::shared_ptr<const MeshAsset>, std::less<>> meshes_;
};

}  // namespace engine
