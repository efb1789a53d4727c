#pragma once
// Plane: the transport plane that carries the players over the island.
//
// Online, the master client creates it as a room object in the last seconds of the waiting
// room and sends its flight line to everyone through the buffered SetFlyPointa, so a client
// that joins later still receives it. A plane created in "WaitScene" keeps its object across
// the switch to the match scene, where the online controller calls Init the first time its
// frame update finds the plane. Offline, the match scene carries its own plane, which aims the
// followers at itself before its first frame.
//
// Lifecycle:
// - Creation: Instance = this; kept across loads when created in "WaitScene".
// - Start, only in "MainScene_Offline": volume = "Volume" (0 when absent); the fog follower,
//   the minimap camera and the heading marker follow the plane.
// - After every scene load: "MainScene" or "MainScene_Offline" set the volume to "Volume"
//   (1 when absent); "LoadingScene" or "BeginScene" destroy the plane locally.
// - Init: volume = "Volume" (0 when absent); the fog follower, the minimap camera, the heading
//   marker and the scene camera follow the plane; the plane moves to `left`; the online
//   controller's jump point becomes the child named "PlayerCreatPos" (the last one when
//   several carry the name).
//
// Trace: `plane_init` {left, right, jumpPoint} at Init (points as [x, y, z]; jumpPoint null
// without a "PlayerCreatPos" child).
//
// Choices:
// - SetFlyPointa is accepted from the master only (the room object's controller) and only with
//   finite points; anything else is refused and logged, leaving the line unchanged.
// - The plane's collider (tagged "Plane", on PlaneLayer) meets the drop zone's layer and no
//   other: a plane on PlaneLayer sets that row of its context's collision matrix at creation, so
//   it raises no contact or trigger pair with anything else it flies through.
// - Init is a plain method: nothing sends it, so it is not a remote-call receiver.
#include "engine/core/base/Math.h"
#include "engine/core/objects/Component.h"
#include "engine/core/runtime/Context.h"

namespace engine {
class TypeRegistry;
class Transform;
}  // namespace engine

namespace game {

class Plane : public engine::Component {
  public:
    static engine::Ref<Plane>& Instance() { return engine::InstanceSlot<Plane>(); }

    // The plane's layer and the one layer it meets (the drop zone's; the island generator uses
    // the same numbers).
    static constexpr int PlaneLayer = 29;
    static constexpr int DropZoneLayer = 28;

    engine::Vector3 left;   // start of the flight line
    engine::Vector3 right;  // end of the flight line

    void Awake() override;
    void Start() override;
    void OnSceneLoaded(const engine::Scene& scene) override;

    // Remote-call receiver (master, AllBuffered): the flight line.
    void SetFlyPointa(engine::Vector3 _left, engine::Vector3 _right);

    // Aims the cameras at the plane, puts it at its start point and hands over the jump point.
    void Init();

    // The jump point: the last child named "PlayerCreatPos" (any depth), or none.
    engine::Transform* JumpPoint() const;

  private:
    void SetVolume(float whenAbsent);
};

// Registers Plane's configurable fields and the methods called on it by name.
void RegisterPlane(engine::TypeRegistry& registry);

}  // namespace game
