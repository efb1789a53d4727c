// Building object trees from content: scene loads and template instantiation.
#include <algorithm>
#include <typeinfo>

#include "engine/core/runtime/Context.h"

namespace engine {

// Turns parsed JSON into objects and components in two phases: the whole tree is built first, then
// awoken object by object. Instantiate uses a compiled prototype when it is usable and otherwise
// falls back to BuildObjects, which walks the JSON through BuildObject, ApplyObjectHeader and
// ApplyComponents. References between objects are queued in a LoadContext and run once the tree
// they may point into exists. New objects go into `created` as soon as they are made, so that
// after a failure DiscardBuilt can find and remove the partial tree. Errors travel up as text, and
// a non-empty `error` stops the build.
static const char* const kObjectKeys[] = {"name",     "tag",      "layer",    "active",
                                          "position", "rotation", "scale",    "components",
                                          "children", "template", "overrides"};

// The list includes "components", "children", "template" and "overrides", which ApplyObjectHeader
// accepts but does not apply; BuildObject handles those. A new header field needs an entry here as
// well as its own branch in ApplyObjectHeader, or it is rejected as unknown.
static bool KnownObjectKey(const std::string& key) {
    for (const char* k : kObjectKeys)
        if (key == k) return true;
    return false;
}

// Writes only the header fields present in `j`, so the same code serves a fresh object, a placed
// template copy and an override. Stops at the first problem with `error` set; fields applied
// before it stay written, and the caller is expected to discard the tree.
void Context::ApplyObjectHeader(GameObject& go, const nlohmann::json& j, LoadContext& lc,
                                std::string& error) {
    auto where = [&](const std::string& field) {
        return lc.file + ": object \"" + go.name() + "\": " + field + ": ";
    };
    // All keys are checked before anything is written, so a misspelt field is reported before the
    // object is touched.
    for (auto& [key, value] : j.items()) {
        if (!KnownObjectKey(key)) {
            error = where(key) + "unknown object field";
            return;
        }
    }
    // Read returns an empty string on success. Each value is read into a local first, so a failed
    // read leaves that field of the object as it was.
    std::string err;
    if (j.contains("name")) {
        std::string n;
        if (!(err = FieldCodec<std::string>::Read(j["name"], n, lc)).empty())
            return void(error = where("name") + err);
        // The name goes first, and `where` reads it at call time, so errors in later fields show
        // the new name.
        go.name_ = n;
    }
    if (j.contains("tag")) {
        std::string t;
        if (!(err = FieldCodec<std::string>::Read(j["tag"], t, lc)).empty())
            return void(error = where("tag") + err);
        go.tag_ = t;
    }
    if (j.contains("layer")) {
        int layer = 0;
        if (!(err = FieldCodec<int>::Read(j["layer"], layer, lc)).empty())
            return void(error = where("layer") + err);
        if (layer < 0 || layer > 31) return void(error = where("layer") + "must be 0..31");
        go.layer_ = layer;
        // Goes with each direct write of `layer_`, here and in BuildPrototype, because the counter
        // is the only sign to other code that some object's layer changed.
        GameObject::layerVersion_.fetch_add(1, std::memory_order_relaxed);
    }
    if (j.contains("active")) {
        bool a = true;
        if (!(err = FieldCodec<bool>::Read(j["active"], a, lc)).empty())
            return void(error = where("active") + err);
        go.activeSelf_ = a;
        // `activeSelf_` is only the object's own flag; the hierarchy state derived from it has to
        // be refreshed after the write, with the object already under its parent.
        go.RefreshActiveInHierarchy();
    }
    Transform& t = go.transform();
    if (j.contains("position")) {
        Vector3 p;
        if (!(err = FieldCodec<Vector3>::Read(j["position"], p, lc)).empty())
            return void(error = where("position") + err);
        t.localPosition_ = p;
    }
    if (j.contains("rotation")) {
        Quaternion q;
        if (!(err = FieldCodec<Quaternion>::Read(j["rotation"], q, lc)).empty())
            return void(error = where("rotation") + err);
        t.localRotation_ = q;
    }
    if (j.contains("scale")) {
        Vector3 s;
        if (!(err = FieldCodec<Vector3>::Read(j["scale"], s, lc)).empty())
            return void(error = where("scale") + err);
        t.localScale_ = s;
    }
    t.Changed();  // the fields were written directly; cached world poses below are stale
}

// Adds or edits components from a JSON list. With `overrideExisting`, an entry edits the first
// component of exactly that type and adds one when there is none; without it, each entry adds a
// component. On an error the entries already applied stay in place.
void Context::ApplyComponents(GameObject& go, const nlohmann::json& list, LoadContext& lc,
                              bool overrideExisting, std::string& error) {
    auto where = [&](const std::string& field) {
        return lc.file + ": object \"" + go.name() + "\": " + field + ": ";
    };
    if (!list.is_array()) return void(error = where("components") + "expected a list");
    for (auto& entry : list) {
        // The type is named by "type", or by "component" when the component has a field
        // called "type" of its own.
        const char* typeKey = entry.is_object() && entry.contains("component") ? "component" : "type";
        if (!entry.is_object() || !entry.contains(typeKey) || !entry[typeKey].is_string())
            return void(error = where("components") + "each component needs a \"type\"");
        std::string type = entry[typeKey].get<std::string>();
        const ComponentTypeInfo* info = registry_.FindComponent(type);
        if (!info) return void(error = where(type) + "unknown component type");
        Component* comp = nullptr;
        if (overrideExisting)
            for (auto& c : go.components_)
                if (std::type_index(typeid(*c)) == info->type) {
                    comp = c.get();
                    break;
                }
        if (!comp) comp = info->add(go);
        for (auto& [key, value] : entry.items()) {
            if (key == typeKey) continue;
            // Handled ahead of the field lookup, so "enabled" means the component's own switch for
            // all types. It is written directly, with no notification, since the object has not
            // been awoken yet.
            if (key == "enabled") {
                if (!value.is_boolean())
                    return void(error = where(type + ".enabled") + "expected true or false");
                comp->enabled_ = value.get<bool>();
                continue;
            }
            const FieldInfo* field = info->FindField(key);
            if (!field) return void(error = where(type + "." + key) + "unknown field");
            // Twice in one placement (the placement's components and an override of the same
            // object, or one type listed twice) is a content error, not a silent last-wins.
            const std::pair<const void*, const void*> setKey{comp, field};
            if (std::find(lc.fieldsSet.begin(), lc.fieldsSet.end(), setKey) != lc.fieldsSet.end())
                return void(error = where(type + "." + key) + "set twice in one placement");
            lc.fieldsSet.push_back(setKey);
            // Reading one field may queue several fixes; those from this index onward belong to it
            // and get its label.
            const size_t deferredBefore = lc.deferred.size();
            std::string err = field->read(*comp, value, lc);
            if (!err.empty()) return void(error = where(type + "." + key) + err);
            // A reference that fails to resolve later still names its object and field.
            for (size_t d = deferredBefore; d < lc.deferred.size(); ++d)
                lc.deferred[d] = [fix = std::move(lc.deferred[d]),
                                  prefix = "object \"" + go.name() + "\": " + type + "." + key + ": "]() {
                    std::string e = fix();
                    return e.empty() ? e : prefix + e;
                };
        }
    }
}

// Resolves a template's reference paths: they start below its root, and "" (or ".") is the
// root itself. `rootName` is the root's name as its objects were indexed.
static std::function<GameObject*(std::string_view)> TemplateResolver(
    const std::map<std::string, GameObject*>& byPath, std::string rootName) {
    return [&byPath, rootName = std::move(rootName)](std::string_view p) -> GameObject* {
        std::string key = p.empty() || p == "." ? rootName : rootName + "/" + std::string(p);
        auto it = byPath.find(key);
        return it == byPath.end() ? nullptr : it->second;
    };
}

// Records an object and its descendants, parents first, under their current names. When two
// siblings share a name, emplace keeps the first, and references resolve to that one.
static void IndexSubtree(GameObject& go, const std::string& path,
                         std::map<std::string, GameObject*>& byPath) {
    byPath.emplace(path, &go);
    for (Transform* c : go.transform().children())
        IndexSubtree(c->gameObject(), path + "/" + c->gameObject().name(), byPath);
}

// Builds from the compiled form without walking the JSON tree. On failure it returns null and
// leaves the partial tree for the caller, who must pass `created` to DiscardBuilt. A prototype
// with no nodes also gives null, with `error` left empty.
GameObject* Context::BuildPrototype(const TemplatePrototype& proto, const std::string& file,
                                    Transform* parent, std::vector<GameObject*>& created,
                                    std::string& error) {
    LoadContext lc;
    lc.file = file;
    std::vector<GameObject*> made(proto.nodes.size(), nullptr);
    for (size_t i = 0; i < proto.nodes.size(); ++i) {
        const TemplatePrototype::Node& node = proto.nodes[i];
        GameObject* go = &AddObject(std::make_unique<GameObject>(node.name));
        // Marks the object as not yet awoken; DiscardBuilt clears the mark when the build fails.
        go->constructing_ = true;
        created.push_back(go);
        made[i] = go;
        // A parent index must be lower than the node's own, because `made` is filled in node
        // order. A negative index marks a node that goes directly under the caller's `parent`,
        // which may be null.
        Transform* p = node.parent < 0 ? parent : &made[static_cast<size_t>(node.parent)]->transform();
        if (p) go->transform().SetParent(p, false);
        if (node.tag) go->tag_ = *node.tag;
        if (node.layer) {
            go->layer_ = *node.layer;
            GameObject::layerVersion_.fetch_add(1, std::memory_order_relaxed);
        }
        if (node.active) {
            go->activeSelf_ = *node.active;
            go->RefreshActiveInHierarchy();
        }
        Transform& t = go->transform();
        if (node.position) t.localPosition_ = *node.position;
        if (node.rotation) t.localRotation_ = *node.rotation;
        if (node.scale) t.localScale_ = *node.scale;
        for (const TemplatePrototype::ComponentNode& cn : node.components) {
            Component* comp = cn.type->add(*go);
            if (cn.enabled) comp->enabled_ = *cn.enabled;
            for (const TemplatePrototype::FieldSet& f : cn.fields) {
                // A field with a ready setter needs no JSON and no LoadContext. The others are
                // read from their stored value here, which may queue references as in
                // ApplyComponents.
                if (f.set) {
                    f.set(*comp);
                    continue;
                }
                const size_t deferredBefore = lc.deferred.size();
                std::string err = f.field->read(*comp, f.value, lc);
                if (!err.empty()) {
                    error = file + ": object \"" + go->name() + "\": " + f.label + ": " + err;
                    return nullptr;
                }
                for (size_t d = deferredBefore; d < lc.deferred.size(); ++d)
                    lc.deferred[d] = [fix = std::move(lc.deferred[d]),
                                      prefix = "object \"" + go->name() + "\": " + f.label + ": "]() {
                        std::string e = fix();
                        return e.empty() ? e : prefix + e;
                    };
            }
        }
    }
    // Set only after the loop, so a reference can point at a node that comes later than its owner.
    // Paths map to node indexes, and `made` turns an index into this copy's object.
    lc.resolve = [&](std::string_view p) -> GameObject* {
        auto it = proto.paths.find(p == "." ? std::string_view() : p);
        return it == proto.paths.end() ? nullptr : made[static_cast<size_t>(it->second)];
    };
    for (auto& d : lc.deferred) {
        std::string err = d();
        if (!err.empty()) {
            error = file + ": " + err;
            return nullptr;
        }
    }
    return made.empty() ? nullptr : made[0];
}

// Builds one JSON entry and its children. A "template" entry first builds the template's own tree,
// then layers this entry's header, components and overrides on the copy; other entries create a
// new object. Paths go into `byPath` with `prefix` in front, so "Panel" under "Canvas" becomes
// "Canvas/Panel". Returns null with `error` set on failure.
GameObject* Context::BuildObject(const nlohmann::json& j, Transform* parent, LoadContext& lc,
                                 const std::string& prefix, std::vector<GameObject*>& created,
                                 std::map<std::string, GameObject*>& byPath, std::string& error, int depth) {
    if (!j.is_object()) {
        error = lc.file + ": an object entry must be a JSON object";
        return nullptr;
    }
    // Both a child level and a template step add one, starting from 0, so depth 24 is still built
    // and 25 is refused. This is what ends the recursion when a template includes itself.
    if (depth > 24) {
        error = lc.file + ": objects nested too deeply (a template including itself?)";
        return nullptr;
    }
    GameObject* go = nullptr;
    // Clearing per placement lets this entry set a field that the template already set, while
    // setting it twice within the entry remains an error.
    lc.fieldsSet.clear();  // a new placement
    if (j.contains("template")) {
        if (!j["template"].is_string()) {
            error = lc.file + ": \"template\" must be a template path";
            return nullptr;
        }
        std::string path = j["template"].get<std::string>();
        const ContentFile* tf = content_->Template(path);
        if (!tf) {
            error = lc.file + ": unknown template \"" + path + "\"";
            return nullptr;
        }
        const nlohmann::json& troot = tf->root.contains("object") ? tf->root["object"] : tf->root;
        // The template gets its own context and path map, so its references resolve inside the
        // copy and its errors name the template's file.
        LoadContext tlc;
        tlc.file = tf->file;
        std::map<std::string, GameObject*> tpaths;
        std::vector<GameObject*> tcreated;
        GameObject* root = BuildObject(troot, parent, tlc, "", tcreated, tpaths, error, depth + 1);
        // Must come before the null check: a template that failed halfway has still created
        // objects, and the outermost caller has to see them to discard them.
        created.insert(created.end(), tcreated.begin(), tcreated.end());
        if (!root) return nullptr;
        // The template's objects were indexed under the root's name before the copy is
        // named after the template path.
        tlc.resolve = TemplateResolver(tpaths, root->name_);
        // An unnamed template takes the last part of its path, so "UI/Panel" gives "Panel". A
        // "name" in the placing entry is applied later and wins.
        if (!troot.contains("name")) {
            size_t slash = path.rfind('/');
            root->name_ = slash == std::string::npos ? path : path.substr(slash + 1);
        }
        // Run before the entry's own header and overrides, so a rename there cannot break the
        // template's internal references.
        for (auto& d : tlc.deferred) {
            std::string err = d();
            if (!err.empty()) {
                error = tf->file + ": " + err;
                return nullptr;
            }
        }
        go = root;
        nlohmann::json header = j;
        header.erase("template");
        header.erase("components");
        header.erase("children");
        header.erase("overrides");
        ApplyObjectHeader(*go, header, lc, error);
        if (!error.empty()) return nullptr;
        // Shares the `fieldsSet` list with the overrides below, so a field set here and again by
        // an override with an empty path is reported as set twice.
        if (j.contains("components")) ApplyComponents(*go, j["components"], lc, true, error);
        if (!error.empty()) return nullptr;
        // Overrides reach objects inside the copy: {"path": "Panel/Button", ...header,
        // "components": [...]}; their references resolve in the file that places the copy.
        if (j.contains("overrides")) {
            if (!j["overrides"].is_array()) {
                error = lc.file + ": object \"" + go->name_ + "\": overrides: expected a list";
                return nullptr;
            }
            for (auto& o : j["overrides"]) {
                if (!o.is_object() || !o.contains("path") || !o["path"].is_string()) {
                    error = lc.file + ": object \"" + go->name_ + "\": overrides: each needs a \"path\"";
                    return nullptr;
                }
                std::string opath = o["path"].get<std::string>();
                Transform* target = opath.empty() ? &go->transform() : go->transform().Find(opath);
                if (!target) {
                    error = lc.file + ": object \"" + go->name_ + "\": overrides: no object \"" + opath +
                            "\" in the template";
                    return nullptr;
                }
                nlohmann::json oheader = o;
                // "path" is not a known object key, so ApplyObjectHeader would reject the override
                // if it stayed in.
                oheader.erase("path");
                oheader.erase("components");
                ApplyObjectHeader(target->gameObject(), oheader, lc, error);
                if (error.empty() && o.contains("components"))
                    ApplyComponents(target->gameObject(), o["components"], lc, true, error);
                if (!error.empty()) return nullptr;
            }
        }
        // Indexed after the overrides so that the paths use the final names. This is how the
        // placing file's references reach objects inside the copy; children added below are
        // indexed by their own calls.
        IndexSubtree(*go, prefix + go->name_, byPath);
    } else {
        // Only a provisional name: a "name" that is not a string falls back to "GameObject" here,
        // and ApplyObjectHeader then reports the error.
        std::string name =
            j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : "GameObject";
        go = &AddObject(std::make_unique<GameObject>(name));
        go->constructing_ = true;
        created.push_back(go);
        if (parent) go->transform().SetParent(parent, false);
        ApplyObjectHeader(*go, j, lc, error);
        if (!error.empty()) return nullptr;
        byPath.emplace(prefix + go->name_, go);
        if (j.contains("components")) ApplyComponents(*go, j["components"], lc, false, error);
        if (!error.empty()) return nullptr;
    }
    // Applies to both branches, so a placed template can be given extra children besides its own.
    // Parents enter `created` before their children, which later sets the order of awakening.
    if (j.contains("children")) {
        if (!j["children"].is_array()) {
            error = lc.file + ": object \"" + go->name_ + "\": children: expected a list";
            return nullptr;
        }
        for (auto& child : j["children"])
            if (!BuildObject(child, &go->transform(), lc, prefix + go->name_ + "/", created, byPath, error,
                             depth + 1))
                return nullptr;
    }
    return go;
}

namespace {
// Counts a running build for as long as the scope lasts, early returns included. It also covers
// the beforeAwake hook and the Awake calls, so nested builds raise the count further.
struct BuildGuard {
    int& depth;
    explicit BuildGuard(int& d) : depth(d) { ++depth; }
    ~BuildGuard() { --depth; }
};
}  // namespace

// Destroys the topmost objects first, since destroying one takes its subtree along; the
// `life_->object` test then skips those already gone. The second loop takes whatever is left, such
// as an object whose parent is neither null nor `parent`.
void Context::DiscardBuilt(const std::vector<GameObject*>& created, Transform* parent) {
    // Nothing of a broken tree stays: none of it has been awoken, so no callbacks run.
    for (GameObject* g : created) {
        for (auto& c : g->components_) {
            c->awoken_ = false;
            c->enableNotified_ = false;
        }
        g->constructing_ = false;
    }
    for (GameObject* g : created)
        if (g->life_->object && (!g->transform().parent() || g->transform().parent() == parent))
            DestroyNow(*g);
    for (GameObject* g : created)
        if (g->life_->object) DestroyNow(*g);
    // Stays last, because the loops above still read objects in `created` after some of them have
    // been destroyed.
    ForgetDestroyed();
}

// Builds a whole scene or template file, resolves its references, then awakens it. An empty result
// can mean a failure or an empty "objects" list; only the error text tells them apart, and it is
// written only on failure, so the caller should pass in an empty string.
std::vector<GameObject*> Context::BuildObjects(const ContentFile& file, Transform* parent,
                                               const std::function<void(GameObject&)>& beforeAwake,
                                               std::string* errorOut) {
    ContextScope scope(*this);
    BuildGuard guard(buildDepth_);
    std::string error;
    LoadContext lc;
    lc.file = file.file;
    std::map<std::string, GameObject*> byPath;
    std::vector<GameObject*> created;
    std::vector<GameObject*> roots;
    bool isTemplate = file.root.contains("object");
    if (isTemplate) {
        if (GameObject* r = BuildObject(file.root["object"], parent, lc, "", created, byPath, error, 0))
            roots.push_back(r);
    } else if (file.root.contains("objects") && file.root["objects"].is_array()) {
        for (auto& j : file.root["objects"]) {
            GameObject* r = BuildObject(j, parent, lc, "", created, byPath, error, 0);
            if (!r) break;
            roots.push_back(r);
        }
    } else {
        error = file.file + ": expected {\"objects\": [...]} or {\"object\": {...}}";
    }
    if (error.empty()) {
        // A template's references start below its root, a scene's at the root's own name: the same
        // button is "Button" in a template with root "Panel" but "Panel/Button" in a scene.
        if (isTemplate && !roots.empty()) {
            lc.resolve = TemplateResolver(byPath, roots[0]->name_);
        } else {
            lc.resolve = [&byPath](std::string_view p) -> GameObject* {
                auto it = byPath.find(std::string(p));
                return it == byPath.end() ? nullptr : it->second;
            };
        }
        for (auto& d : lc.deferred) {
            std::string err = d();
            if (!err.empty()) {
                error = file.file + ": " + err;
                break;
            }
        }
    }
    if (!error.empty()) {
        DiscardBuilt(created, parent);
        if (errorOut) *errorOut = error;
        return {};
    }
    // The hook runs for all roots before the first Awake, so no callback sees a root that has not
    // been set up.
    if (beforeAwake)
        for (GameObject* r : roots) beforeAwake(*r);
    // Awake code can run anything, including destroying objects of this tree, so each one is
    // checked again just before its turn.
    for (GameObject* g : created)
        if (g->life_->object) AwakeAndEnable(*g);
    return roots;
}

GameObject* Context::Instantiate(const Template& templ, std::optional<Vector3> position,
                                 std::optional<Quaternion> rotation, Transform* parent,
                                 const std::function<void(GameObject&)>& beforeAwake) {
    ContextScope scope(*this);
    const ContentFile* file = content_->Template(templ.path);
    if (!file) {
        LogError("Instantiate: unknown template \"" + templ.path + "\"");
        return nullptr;
    }
    // The compiled form, made once per library and registry; a template it does not cover is
    // built from its JSON.
    auto proto =
        content_->Parsed<TemplatePrototype>(templ.path, "prototype/" + std::to_string(registry_.Id()),
                                            [&] { return TemplatePrototype::Compile(*file, registry_); });
    std::string error;
    if (proto->usable) {
        BuildGuard guard(buildDepth_);
        std::vector<GameObject*> created;
        GameObject* root = BuildPrototype(*proto, file->file, parent, created, error);
        if (!root) {
            DiscardBuilt(created, parent);
            LogError("Instantiate \"" + templ.path + "\": " + error);
            return nullptr;
        }
        // The name and pose are set before the hook and the Awake calls, so both see the final
        // values. A position or rotation that is not given leaves the template's own.
        if (!proto->rootNamed) {
            size_t slash = templ.path.rfind('/');
            root->SetName(slash == std::string::npos ? templ.path : templ.path.substr(slash + 1));
        }
        if (position) root->transform().SetPosition(*position);
        if (rotation) root->transform().SetRotation(*rotation);
        if (beforeAwake) beforeAwake(*root);
        for (GameObject* g : created)
            if (g->life_->object) AwakeAndEnable(*g);
        return root;
    }
    // BuildObjects runs this hook after references are resolved, so renaming the root here does
    // not disturb path lookup.
    auto roots = BuildObjects(
        *file, parent,
        [&](GameObject& g) {
            if (!file->root.contains("object") || !file->root["object"].contains("name")) {
                size_t slash = templ.path.rfind('/');
                g.SetName(slash == std::string::npos ? templ.path : templ.path.substr(slash + 1));
            }
            if (position) g.transform().SetPosition(*position);
            if (rotation) g.transform().SetRotation(*rotation);
            if (beforeAwake) beforeAwake(g);
        },
        &error);
    // An empty "objects" list yields no roots and no error text, hence the substitute message.
    if (roots.empty()) {
        LogError("Instantiate \"" + templ.path + "\": " + (error.empty() ? "template has no object" : error));
        return nullptr;
    }
    return roots.front();
}

}  // namespace engine
