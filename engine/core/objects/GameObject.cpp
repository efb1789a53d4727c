/*
 * Keeps an object's component list and cached active state, and delivers messages by method name.
 * Components enter through Attach, which sets their owner and masks before telling the context. An
 * activation change goes from the object's own flag to the cached flags of the subtree and then to
 * the context. Messages run over weak snapshots, because a receiver may alter the object.
 */
#include "engine/core/objects/GameObject.h"

#include "engine/core/runtime/Context.h"

namespace engine {

GameObject::GameObject(std::string name) : name_(std::move(name)) {
    auto t = std::make_unique<Transform>();
    transform_ = t.get();
    // Attached first, which keeps the transform at components_[0]. Attach turns the mask 0 into 1,
    // so it is listed among all components but in no frame pass.
    Attach(std::move(t), 0, 0);
}

GameObject::~GameObject() = default;

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        LogWarning("SetLayer: layer " + std::to_string(layer) + " is outside 0..31 (" + name_ + ")");
        return;
    }
    layer_ = layer;
    layerVersion_.fetch_add(1, std::memory_order_relaxed);
}

void GameObject::RefreshActiveInHierarchy() {
    const Transform* parent = transform_->parent();
    // Reads the parent's cached flag, so a parent must be updated before its children, as the
    // recursion below does.
    const bool active = activeSelf_ && (!parent || parent->gameObject().activeInHierarchy_);
    // Below an unchanged flag the subtree already reads right.
    if (active == activeInHierarchy_) return;
    activeInHierarchy_ = active;
    for (Transform* child : transform_->children()) child->gameObject().RefreshActiveInHierarchy();
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    // Read before the refresh overwrites the cache; the context needs the old value to tell
    // whether the effective state changed.
    bool was = activeInHierarchy();
    activeSelf_ = active;
    RefreshActiveInHierarchy();
    GetContext().NotifyActiveChanged(*this, was);
}

void GameObject::Attach(std::unique_ptr<Component> component, uint8_t callbacks, uint8_t contacts) {
    Component* c = component.get();
    c->gameObject_ = this;
    c->callbacks_ = static_cast<uint8_t>(callbacks | 1u);
    c->contactCallbacks_ = contacts;
    components_.push_back(std::move(component));
    Transform::AdvanceStructureVersion();
    GetContext().OnComponentAttached(*c);
}

void GameObject::SendMessage(std::string_view method) const {
    SendMessage(method, Value());
}

void GameObject::SendMessage(std::string_view method, const Value& argument) const {
    if (!activeInHierarchy()) return;
    Context& ctx = GetContext();
    std::vector<Ref<Component>> targets;
    // A called method may add components, which could invalidate iteration over components_, or
    // destroy one, whose handle then reads null and is skipped.
    for (auto& c : components_) targets.emplace_back(c.get());
    // The overload without an argument passes an empty Value, so an explicit None counts as no
    // argument too.
    bool hasArg = argument.Type() != ValueType::None;
    for (auto& ref : targets) {
        if (!ref) continue;
        if (hasArg) {
            Value args[1] = {argument};
            ctx.CallMethod(*ref, method, std::span<const Value>(args, 1), true);
        } else {
            ctx.CallMethod(*ref, method, {}, true);
        }
    }
}

void GameObject::BroadcastMessage(std::string_view method) const {
    BroadcastMessage(method, Value());
}

void GameObject::BroadcastMessage(std::string_view method, const Value& argument) const {
    if (!activeInHierarchy()) return;
    SendMessage(method, argument);
    std::vector<Ref<GameObject>> children;
    for (Transform* t : transform_->children()) children.emplace_back(&t->gameObject());
    // Each child checks its own active state, so an inactive one ends the broadcast for its whole
    // branch.
    for (auto& child : children)
        if (child) child->BroadcastMessage(method, argument);
}

}  // namespace engine
