#pragma once
// The network view component: gives an object a view id equal on every client of the room, an
// owner, the isMine test, and (when observed) a stream of its pose and chosen animator values.
//
// Scene views take their id from the scene data (field "viewID", below ViewIdRange). Views of
// network-instantiated objects get id, owner and creator from NetworkService before their
// object's Awake and OnEnable run. A view registers with its context's NetworkService in Awake
// and unregisters in OnDestroy; without a service (offline) it is inert and isMine is false.
//
// Mirroring: when observeTransform is on, the copy for which isMine holds sends its world
// position and rotation sendRate times per second, plus whatever gatherValues writes; other
// copies hand the values to applyValues and follow the pose: the first state snaps into
// place, each later one is approached from where the copy stands over the measured interval
// between samples (linear position, spherical rotation), so a 20 Hz stream moves the copy
// smoothly instead of in steps. MirroredPose() keeps the last pose received, so a copy that
// takes control can start from it (it is snapped there when control changes hands).
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/base/Math.h"
#include "engine/core/objects/Component.h"

namespace net {

class NetworkService;

class NetworkView : public engine::Component {
  public:
    // --- Configured in content --------------------------------------------------------------
    int32_t viewID = 0;
    bool observeTransform = false;
    float sendRate = 20.0f;  // mirrors per second

    // --- Mirrored values beyond the pose (the owner's animator parameters, say) ----------------
    std::function<void(std::vector<float>&)> gatherValues;
    std::function<void(const std::vector<float>&)> applyValues;

    // --- Network identity ---------------------------------------------------------------------
    int32_t ViewId() const { return viewID; }
    // 0: no owner (scene view, room object, or its player left).
    int32_t OwnerId() const;
    bool HasOwner() const { return OwnerId() != 0; }
    // The local player owns it, or it has no owner and this client is master; false outside a
    // room.
    bool isMine() const;
    bool IsSceneView() const { return !instantiated_; }
    bool IsRoomObject() const { return roomObject_; }
    const std::string& InstantiationPath() const { return path_; }

    struct Pose {
        engine::Vector3 position;
        engine::Quaternion rotation;
    };
    const std::optional<Pose>& MirroredPose() const { return mirrored_; }

    void Awake() override;
    void OnDestroy() override;

  private:
    friend class NetworkService;
    NetworkService* service_ = nullptr;
    bool registered_ = false;
    bool instantiated_ = false;
    bool roomObject_ = false;
    std::string path_;
    double nextSend_ = 0;
    std::optional<Pose> mirrored_;
    // Interpolation toward the last mirrored pose (remote copies).
    struct Blend {
        Pose from;
        double start = 0;     // unscaled clock, seconds
        double duration = 0;  // seconds
    };
    std::optional<Blend> blend_;
    std::optional<double> lastSampleAt_;
    double sampleInterval_ = 0;  // smoothed seconds between samples; 0: none measured yet
};

}  // namespace net
