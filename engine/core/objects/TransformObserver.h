#pragma once
// What a system implements to learn which transforms moved without polling them all.
//
// A transform holds at most one observer (Transform::SetObserver). When its world pose may
// have changed (its own local values, an ancestor's, or its parent), the observer is told
// once; it is told again only after it calls Transform::AcknowledgeChange, so a transform
// moved many times in a frame costs its observer one call.
namespace engine {

class Transform;

class TransformObserver {
  public:
    virtual void TransformChanged(Transform& transform) = 0;

  protected:
    ~TransformObserver() = default;
};

}  // namespace engine
