#pragma once
// A template compiled once for instantiation: its object tree with every component type
// looked up, every header value and every context-free field value decoded, and the fields
// that must be read at every copy (references, per-context assets) kept as their JSON.
//
// Compiled once per content library and type registry (cached through
// ContentLibrary::Parsed under the registry's id, so a registry made later never meets type
// pointers of one destroyed before it) and shared read-only by every context.
//
// The compiled form covers plain object trees. A template that places other templates or
// overrides objects, or that holds any content error, is marked unusable and built from its
// JSON as before, so every rule and every error text of the loader stays that of one code
// path (Context::BuildObjects).
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/base/Math.h"

namespace engine {

class Component;
struct ComponentTypeInfo;
struct ContentFile;
struct FieldInfo;
class TypeRegistry;

struct TemplatePrototype {
    struct FieldSet {
        const FieldInfo* field = nullptr;
        std::function<void(Component&)> set;  // the decoded value; empty: read `value` per copy
        nlohmann::json value;
        std::string label;  // "Type.field", for error messages
    };
    struct ComponentNode {
        const ComponentTypeInfo* type = nullptr;
        std::optional<bool> enabled;
        std::vector<FieldSet> fields;  // in the order the loader applies them
    };
    struct Node {
        int parent = -1;  // index of the parent node; -1 for the root
        std::string name;
        std::optional<std::string> tag;
        std::optional<int> layer;
        std::optional<bool> active;
        std::optional<Vector3> position;
        std::optional<Quaternion> rotation;
        std::optional<Vector3> scale;
        std::vector<ComponentNode> components;
    };

    bool usable = false;
    bool rootNamed = false;   // the template names its root (else a copy takes the path's last part)
    std::vector<Node> nodes;  // depth first, parents before children; nodes[0] is the root
    // Reference paths below the root ("" is the root) to node indices; the first of equal
    // paths wins, as in the loader.
    std::map<std::string, int, std::less<>> paths;

    static TemplatePrototype Compile(const ContentFile& file, const TypeRegistry& registry);
};

}  // namespace engine
