/*
 * Stores each transform's pose relative to its parent and derives the world pose from it on
 * demand. Setters write local values and call Changed, which marks the whole subtree stale; the
 * world getters call RefreshWorld when the cache is stale. World-space setters first convert
 * through the parent, so they depend on the parent's current pose. Parent and child links are
 * changed together in SetParent, which also refreshes the cached active state.
 */
#include "engine/core/objects/Transform.h"

#include <algorithm>

#include "engine/core/objects/GameObject.h"

namespace engine {

void Transform::Changed() {
    // Depth first over the subtree; every transform below has its world pose derived from ours.
    Transform* stack[64];
    // Takes the children that do not fit in the 64 fixed slots, so ordinary subtrees are walked
    // without a heap allocation and wide ones still completely.
    std::vector<Transform*> overflow;
    int top = 0;
    stack[top++] = this;
    while (top > 0 || !overflow.empty()) {
        Transform* t;
        if (!overflow.empty()) {
            t = overflow.back();
            overflow.pop_back();
        } else {
            t = stack[--top];
        }
        ++t->changeCount_;
        t->worldValid_ = false;
        if (t->observer_ && !t->observerTold_) {
            // Raised before the call, so the observer is not told again while the flag stays set,
            // however often the pose changes.
            t->observerTold_ = true;
            t->observer_->TransformChanged(*t);
        }
        for (Transform* c : t->children_) {
            if (top < 64)
                stack[top++] = c;
            else
                overflow.push_back(c);
        }
    }
}

void Transform::RefreshWorld() const {
    // A stale parent is refreshed first, recursively up to the nearest valid ancestor. Example
    // without rotation: a parent at x 10 with scale 2 and a local x of 1 give a world x of 10 + 2
    // * 1 = 12.
    if (parent_) {
        // The same arithmetic as composing through the parent's TransformPoint and rotation.
        if (!parent_->worldValid_) parent_->RefreshWorld();
        worldPosition_ =
            parent_->worldRotation_ * Vector3::Scale(parent_->worldScale_, localPosition_) + Vector3{};
        worldPosition_ = worldPosition_ + parent_->worldPosition_;
        // Normalised at each level so that rounding errors do not build up down a deep hierarchy.
        worldRotation_ = (parent_->worldRotation_ * localRotation_).Normalized();
        worldScale_ = Vector3::Scale(parent_->worldScale_, localScale_);
    } else {
        worldPosition_ = localPosition_;
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    worldValid_ = true;
}

Vector3 Transform::position() const {
    if (!worldValid_) RefreshWorld();
    return worldPosition_;
}

Quaternion Transform::rotation() const {
    if (!worldValid_) RefreshWorld();
    return worldRotation_;
}

Vector3 Transform::lossyScale() const {
    if (!worldValid_) RefreshWorld();
    return worldScale_;
}

void Transform::SetPosition(Vector3 p) {
    // Inverts what RefreshWorld computes: world x 12 under a parent at x 10 with scale 2 is stored
    // as local x 1.
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    Changed();
}

void Transform::SetRotation(Quaternion q) {
    q = q.Normalized();
    localRotation_ = parent_ ? (Quaternion::Inverse(parent_->rotation()) * q).Normalized() : q;
    Changed();
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    Vector3 p = rotation() * Vector3::Scale(lossyScale(), local) + Vector3{};
    return p + position();
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    Vector3 s = lossyScale();
    Vector3 v = Quaternion::Inverse(rotation()) * (world - position());
    // An axis scaled to zero has no inverse; it yields 0 instead of infinity or NaN.
    auto div = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
    return {div(v.x, s.x), div(v.y, s.y), div(v.z, s.z)};
}

void Transform::Translate(Vector3 delta, bool worldSpace) {
    // A local delta is turned by the rotation but not scaled, so its length stays in world units.
    SetPosition(position() + (worldSpace ? delta : rotation() * delta));
}

void Transform::Rotate(Vector3 eulerDegrees, bool worldSpace) {
    Quaternion q = Quaternion::Euler(eulerDegrees);
    // A world-space turn multiplies on the left of the world rotation, a local one on the right of
    // the local rotation; swapping the sides would change the axes turned about.
    if (worldSpace)
        SetRotation(q * rotation());
    else
        SetLocalRotation(localRotation_ * q);
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float degrees) {
    Quaternion q = Quaternion::AngleAxis(degrees, axis);
    // Swings the offset from the point by q, then turns the object by the same q, so it keeps the
    // same side towards the point.
    SetPosition(point + q * (position() - point));
    SetRotation(q * rotation());
}

void Transform::LookAt(Vector3 worldPoint, Vector3 up) {
    Vector3 d = worldPoint - position();
    // A target closer than about one millionth of a unit gives no usable direction, so the
    // rotation is left as it is.
    if (d.SqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(d, up));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // Walks up from the new parent; meeting this transform there means the parent is itself or a
    // descendant, and linking would make the upward walks endless.
    for (Transform* p = parent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    // The world pose is read before the links change, since a stale cache would otherwise be
    // recomputed through the new parent.
    Vector3 wp = position();
    Quaternion wr = rotation();
    Vector3 ws = lossyScale();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    AdvanceStructureVersion();
    gameObject().RefreshActiveInHierarchy();
    // Local values are untouched so far, so without worldPositionStays the object takes a new
    // world pose under its new parent.
    Changed();
    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        Vector3 ps = parent_ ? parent_->lossyScale() : Vector3::one();
        // World scale 2 under a parent of scale 4 becomes local 0.5. For a parent axis of zero the
        // world value is kept as the local one.
        auto div = [](float a, float b) { return b != 0.0f ? a / b : a; };
        localScale_ = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
        // localScale_ was written directly, so the subtree has to be marked stale once more.
        Changed();
    }
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return const_cast<Transform*>(t);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= static_cast<int>(children_.size())) return nullptr;
    return children_[static_cast<size_t>(index)];
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        // Takes the first child with a matching name that is not being destroyed and does not come
        // back to try a later namesake if the rest of the path fails below it.
        for (Transform* c : cur->children_)
            if (c->gameObject().name() == part && !c->gameObject().IsDestroyPending()) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

bool Transform::IsChildOf(const Transform& other) const {
    // Starts at this transform, so a transform counts as a child of itself.
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
}

void Transform::SetAsLastSibling() {
    if (!parent_) return;
    std::erase(parent_->children_, this);
    parent_->children_.push_back(this);
}

void Transform::SetAsFirstSibling() {
    if (!parent_) return;
    std::erase(parent_->children_, this);
    parent_->children_.insert(parent_->children_.begin(), this);
}

void Transform::DetachChildren() {
    // SetParent erases each child from children_, so the loop has to run over a copy.
    auto copy = children_;
    for (Transform* c : copy) c->SetParent(nullptr, true);
}

}  // namespace engine
