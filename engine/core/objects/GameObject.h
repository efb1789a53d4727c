#pragma once
// A scene object: name, tag, layer, active flag, transform, components.
//
// activeSelf is the object's own flag; activeInHierarchy also needs every ancestor active. The
// latter is cached and refreshed for the whole subtree whenever the flag or the parent of an
// object changes, so reading it costs no walk up the parent chain. LayerVersion advances
// (process-wide) whenever any object's layer is set, so a reader holding many objects' layers
// can tell cheaply whether any may differ.
// Components are created by AddComponent (Awake and OnEnable run inside the call when the
// object is active in the hierarchy) or by content loading. A copy of a template keeps the
// template's name exactly.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/Transform.h"

namespace engine {

class GameObject final : public Object {
  public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string t) { tag_ = std::move(t); }
    bool CompareTag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    static uint64_t LayerVersion() { return layerVersion_.load(std::memory_order_relaxed); }
    void SetLayer(int layer);  // 0..31; others are refused with a log line

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Transform& transform() const { return *transform_; }

    // True on a remote copy whose pose the network mirror writes: animators' root motion and
    // navigation agents then leave its transform alone.
    bool poseMirrored() const { return poseMirrored_; }
    void SetPoseMirrored(bool mirrored) { poseMirrored_ = mirrored; }

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        Attach(std::move(owned), detail::CallbackMaskOf<T>(), detail::ContactMaskOf<T>());
        return ref;
    }
    // The first component of type T (or derived), null when none. Components pending
    // destruction are still found until the end of the frame, as the object still has them.
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* p = dynamic_cast<T*>(c.get())) return p;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* p = dynamic_cast<T*>(c.get())) out.push_back(p);
        return out;
    }
    // Depth first, this object first; inactive children only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (includeInactive || activeInHierarchy())
            if (auto* p = GetComponent<T>()) return p;
        for (Transform* child : transform_->children())
            if (auto* p = child->gameObject().GetComponentInChildren<T>(includeInactive)) return p;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (Transform* t = transform_; t; t = t->parent())
            if (auto* p = t->gameObject().GetComponent<T>()) return p;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Engine messages: to every component of this object that has a registered method of
    // that name, enabled or not; nothing when the object is inactive. No receiver required.
    void SendMessage(std::string_view method) const;
    void SendMessage(std::string_view method, const Value& argument) const;
    // The same for this object and all its descendants.
    void BroadcastMessage(std::string_view method) const;
    void BroadcastMessage(std::string_view method, const Value& argument) const;

    // The scene this object was created in (the kept-objects scene after DontDestroyOnLoad).
    int sceneHandle() const { return sceneHandle_; }

  private:
    friend class Context;
    friend class Transform;
    friend class SceneLoader;
    void Attach(std::unique_ptr<Component> component, uint8_t callbacks,
                uint8_t contacts = detail::kHearsAllContacts);
    // Recomputes the cached activeInHierarchy of this object and its descendants.
    void RefreshActiveInHierarchy();
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (includeInactive || activeInHierarchy())
            for (auto& c : components_)
                if (auto* p = dynamic_cast<T*>(c.get())) out.push_back(p);
        for (Transform* child : transform_->children())
            child->gameObject().CollectInChildren<T>(out, includeInactive);
    }

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    static inline std::atomic<uint64_t> layerVersion_{1};
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool constructing_ = false;  // content is still being applied; callbacks wait
    bool poseMirrored_ = false;
    bool dying_ = false;  // taken by a destroy walk (its callbacks have run or are running)
    int sceneHandle_ = 0;
    uint32_t objectSlot_ = 0;         // index in the context's object list
    Transform* transform_ = nullptr;  // always components_[0]
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}

}  // namespace engine
