#pragma once
// Position, rotation and scale of an object, and its place in the hierarchy.
//
// Local values are stored; world values are derived through the parent chain and cached. Any
// change of a transform's local values or parent invalidates the cached world pose of it and
// every transform below it and advances their change counters (changeCount), so a reader can
// tell cheaply whether a world pose moved since it last looked. One observer per transform
// (see TransformObserver) is told of such changes without being polled. Scale is applied
// component-wise without shear, as for the axis-aligned scales content uses.
//
// StructureVersion advances (process-wide) whenever a transform changes parent, or an object
// gains, loses or frees components: an answer read off the hierarchy and the component lists
// (a collider's body, say) stays good while it has not moved.
#include <atomic>
#include <cstdint>
#include <vector>

#include "engine/core/base/Math.h"
#include "engine/core/objects/Component.h"
#include "engine/core/objects/TransformObserver.h"

namespace engine {

class Transform final : public Component {
  public:
    Vector3 localPosition() const { return localPosition_; }
    Quaternion localRotation() const { return localRotation_; }
    Vector3 localScale() const { return localScale_; }
    void SetLocalPosition(Vector3 p) {
        localPosition_ = p;
        Changed();
    }
    void SetLocalRotation(Quaternion q) {
        localRotation_ = q.Normalized();
        Changed();
    }
    void SetLocalScale(Vector3 s) {
        localScale_ = s;
        Changed();
    }
    Vector3 localEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 e) {
        localRotation_ = Quaternion::Euler(e);
        Changed();
    }

    Vector3 position() const;
    Quaternion rotation() const;
    // World scale, the product of the local scales up the chain.
    Vector3 lossyScale() const;
    void SetPosition(Vector3 p);
    void SetRotation(Quaternion q);
    Vector3 eulerAngles() const { return rotation().EulerAngles(); }
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
    void SetPositionAndRotation(Vector3 p, Quaternion q) {
        SetPosition(p);
        SetRotation(q);
    }

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    void SetForward(Vector3 f) { SetRotation(Quaternion::LookRotation(f)); }

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }
    Vector3 InverseTransformDirection(Vector3 world) const { return Quaternion::Inverse(rotation()) * world; }

    void Translate(Vector3 delta, bool worldSpace = false);
    void Rotate(Vector3 eulerDegrees, bool worldSpace = false);
    void RotateAround(Vector3 point, Vector3 axis, float degrees);
    void LookAt(Vector3 worldPoint, Vector3 up = Vector3::up());
    void LookAt(const Transform& target) { LookAt(target.position()); }

    Transform* parent() const { return parent_; }
    // Re-parents; with worldPositionStays the world pose is kept, otherwise the local one.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* root() const;
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    // Child by name, or by a '/'-separated path of names below this transform.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& other) const;
    int GetSiblingIndex() const;
    void SetAsLastSibling();
    void SetAsFirstSibling();
    void DetachChildren();

    // Advances whenever the world pose of this transform may have changed.
    uint64_t changeCount() const { return changeCount_; }
    TransformObserver* observer() const { return observer_; }
    // Sets (or with null clears) the one observer; it is told of the next change.
    void SetObserver(TransformObserver* observer) {
        observer_ = observer;
        observerTold_ = false;
    }
    // The observer has seen the change it was told of; the next one tells it again.
    void AcknowledgeChange() { observerTold_ = false; }

    static uint64_t StructureVersion() { return structureVersion_.load(std::memory_order_relaxed); }
    static void AdvanceStructureVersion() { structureVersion_.fetch_add(1, std::memory_order_relaxed); }

  private:
    friend class GameObject;
    friend class Context;
    static inline std::atomic<uint64_t> structureVersion_{1};
    Vector3 localPosition_{};
    Quaternion localRotation_{};
    Vector3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    TransformObserver* observer_ = nullptr;
    bool observerTold_ = false;
    uint64_t changeCount_ = 0;
    // The world pose, valid while worldValid_ (cleared for this transform and all below it on
    // every change, recomputed on the next read).
    mutable bool worldValid_ = false;
    mutable Vector3 worldPosition_{};
    mutable Quaternion worldRotation_{};
    mutable Vector3 worldScale_{1, 1, 1};

    // Local values or the parent changed: invalidates the world poses below and tells observers.
    void Changed();
    void RefreshWorld() const;
};

}  // namespace engine
