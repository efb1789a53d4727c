/*
 * Fills a type registry with the physics component types, giving each a name and a list of named
 * fields bound through pointers to members. RegisterPhysics does this in one pass: a Component
 * call starts an entry for a type, and the Field calls chained on it add to that same entry. The
 * compiler checks that the member exists, but the string beside it is independent text that it
 * does not compare.
 */
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/physics/WheelCollider.h"

namespace engine {

// Only the listed members reach the registry. Run-time state used by the physics step, such as a
// Rigidbody's velocity_ and pendingForce_, has no Field call, and a new member stays out until a
// line is added for it.
void RegisterPhysics(TypeRegistry& reg) {
    reg.Component<BoxCollider>("BoxCollider")
        .Field("isTrigger", &BoxCollider::isTrigger)
        .Field("center", &BoxCollider::center)
        .Field("size", &BoxCollider::size);
    reg.Component<SphereCollider>("SphereCollider")
        .Field("isTrigger", &SphereCollider::isTrigger)
        .Field("center", &SphereCollider::center)
        .Field("radius", &SphereCollider::radius);
    // The world clamps direction to 0 to 2 when it builds the capsule, so a value of 5 acts as 2.
    reg.Component<CapsuleCollider>("CapsuleCollider")
        .Field("isTrigger", &CapsuleCollider::isTrigger)
        .Field("center", &CapsuleCollider::center)
        .Field("radius", &CapsuleCollider::radius)
        .Field("height", &CapsuleCollider::height)
        .Field("direction", &CapsuleCollider::direction);
    reg.Component<TerrainCollider>("TerrainCollider")
        .Field("sampleCountX", &TerrainCollider::sampleCountX)
        .Field("sampleCountZ", &TerrainCollider::sampleCountZ)
        .Field("size", &TerrainCollider::size)
        .Field("heights", &TerrainCollider::heights)
        .Field("heightsAsset", &TerrainCollider::heightsAsset);
    reg.Component<MeshCollider>("MeshCollider")
        .Field("isTrigger", &MeshCollider::isTrigger)
        .Field("vertices", &MeshCollider::vertices)
        .Field("triangles", &MeshCollider::triangles)
        .Field("meshAsset", &MeshCollider::meshAsset);
    reg.Component<WheelCollider>("WheelCollider")
        .Field("center", &WheelCollider::center)
        .Field("radius", &WheelCollider::radius)
        .Field("suspensionDistance", &WheelCollider::suspensionDistance)
        .Field("mass", &WheelCollider::mass);
    // constraints is one value read bit by bit: 112 (16 + 32 + 64) locks rotation on the three
    // axes.
    reg.Component<Rigidbody>("Rigidbody")
        .Field("mass", &Rigidbody::mass)
        .Field("drag", &Rigidbody::drag)
        .Field("angularDrag", &Rigidbody::angularDrag)
        .Field("useGravity", &Rigidbody::useGravity)
        .Field("isKinematic", &Rigidbody::isKinematic)
        .Field("constraints", &Rigidbody::constraints)
        .Field("centerOfMass", &Rigidbody::centerOfMass)
        .Field("detectCollisions", &Rigidbody::detectCollisions);
    reg.Component<CharacterController>("CharacterController")
        .Field("radius", &CharacterController::radius)
        .Field("height", &CharacterController::height)
        .Field("center", &CharacterController::center)
        .Field("slopeLimit", &CharacterController::slopeLimit)
        .Field("stepOffset", &CharacterController::stepOffset)
        .Field("skinWidth", &CharacterController::skinWidth)
        .Field("minMoveDistance", &CharacterController::minMoveDistance)
        .Field("detectCollisions", &CharacterController::detectCollisions);
}

}  // namespace engine
