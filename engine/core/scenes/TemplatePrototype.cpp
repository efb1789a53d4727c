/*
 * Turns the JSON of a template into a flat list of nodes in one recursive pass. Compile starts
 * CompileNode at the "object" value; a node decodes its header values, passes its component list
 * to CompileComponents, appends itself and then recurses into its children. The helpers report
 * failure as a bare false without a message. One false anywhere makes Compile discard what was
 * built and return an unusable prototype.
 */
#include "engine/core/scenes/TemplatePrototype.h"

#include "engine/core/reflection/TypeRegistry.h"
#include "engine/core/scenes/Content.h"

namespace engine {

namespace {

// Reads one value with the loader's codec; false on any error (the JSON path reports it).
template <class T>
bool Decode(const nlohmann::json& j, const char* key, std::optional<T>& out) {
    // An absent key counts as success and leaves `out` empty, so a value that was not given stays
    // distinct from one given as the default.
    if (!j.contains(key)) return true;
    T value{};
    LoadContext scratch;
    if (!FieldCodec<T>::Read(j[key], value, scratch).empty()) return false;
    out = std::move(value);
    return true;
}

bool CompileComponents(const nlohmann::json& list, const TypeRegistry& registry,
                       TemplatePrototype::Node& node) {
    if (!list.is_array()) return false;
    for (auto& entry : list) {
        if (!entry.is_object()) return false;
        // "component" wins when both keys are present; "type" is then looked up as a field name
        // like the remaining keys.
        const char* typeKey = entry.contains("component") ? "component" : "type";
        if (!entry.contains(typeKey) || !entry[typeKey].is_string()) return false;
        const std::string type = entry[typeKey].get<std::string>();
        TemplatePrototype::ComponentNode comp;
        comp.type = registry.FindComponent(type);
        if (!comp.type) return false;
        for (auto& [key, value] : entry.items()) {
            if (key == typeKey) continue;
            if (key == "enabled") {
                if (!value.is_boolean()) return false;
                comp.enabled = value.get<bool>();
                continue;
            }
            TemplatePrototype::FieldSet set;
            set.field = comp.type->FindField(key);
            if (!set.field) return false;
            if (set.field->decode) {
                std::string error;
                set.set = set.field->decode(value, error);
                if (!error.empty()) return false;
            }
            // No setter, either because the field has no decoder or because the decoder returned
            // none without an error: keep the raw JSON.
            if (!set.set) set.value = value;
            set.label = type + "." + key;
            comp.fields.push_back(std::move(set));
        }
        node.components.push_back(std::move(comp));
    }
    return true;
}

bool CompileNode(const nlohmann::json& j, int parent, const std::string& path, const TypeRegistry& registry,
                 TemplatePrototype& proto, int depth) {
    static const char* const kKeys[] = {"name",     "tag",   "layer",      "active",  "position",
                                        "rotation", "scale", "components", "children"};
    // The root has depth 0, so 25 nested levels compile and a 26th fails.
    if (!j.is_object() || depth > 24) return false;
    for (auto& [key, value] : j.items()) {
        bool known = false;
        for (const char* k : kKeys) known = known || key == k;
        if (!known) return false;  // unknown fields, placed templates and overrides
    }
    TemplatePrototype::Node node;
    node.parent = parent;
    std::optional<std::string> name;
    if (!Decode(j, "name", name) || !Decode(j, "tag", node.tag) || !Decode(j, "layer", node.layer) ||
        !Decode(j, "active", node.active) || !Decode(j, "position", node.position) ||
        !Decode(j, "rotation", node.rotation) || !Decode(j, "scale", node.scale))
        return false;
    if (node.layer && (*node.layer < 0 || *node.layer > 31)) return false;
    node.name = name ? *name : "GameObject";
    if (j.contains("components") && !CompileComponents(j["components"], registry, node)) return false;
    // The index is taken before the children are visited, so a parent's index is lower than
    // theirs: a root with children A and B, where A holds C, gives root 0, A 1, C 2, B 3.
    const int index = static_cast<int>(proto.nodes.size());
    // The root's own name never enters a path: a child "Arm" gets "Arm" and its child "Hand" gets
    // "Arm/Hand". This must precede the move of `node`, which gives up its name.
    const std::string own = parent < 0 ? std::string() : parent == 0 ? node.name : path + "/" + node.name;
    proto.paths.emplace(own, index);
    proto.nodes.push_back(std::move(node));
    if (j.contains("children")) {
        if (!j["children"].is_array()) return false;
        for (auto& child : j["children"])
            if (!CompileNode(child, index, own, registry, proto, depth + 1)) return false;
    }
    return true;
}

}  // namespace

TemplatePrototype TemplatePrototype::Compile(const ContentFile& file, const TypeRegistry& registry) {
    TemplatePrototype proto;
    if (!file.root.is_object() || !file.root.contains("object")) return proto;
    const nlohmann::json& root = file.root["object"];
    // `proto` may already hold some nodes here, so a fresh one is returned instead.
    if (!CompileNode(root, -1, "", registry, proto, 0)) return TemplatePrototype{};
    proto.rootNamed = root.contains("name");
    proto.usable = true;
    return proto;
}

}  // namespace engine
