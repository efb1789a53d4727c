/*
 * Asks the network service for one "Plane" room object at start and hands it to the online
 * controller. The conditions that rule a creation out end Start silently, and only a failed
 * creation is logged. The controller is optional: without one the plane is still created, but not
 * stored.
 */
#include "game/flow/plane/PlaneCreate.h"

#include "engine/core/base/Log.h"
#include "engine/core/objects/Transform.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/core/runtime/Context.h"
#include "game/flow/match/SrealControlSyem.h"
#include "game/flow/plane/Plane.h"
#include "game/flow/startup/RPCSender.h"
#include "net/NetworkService.h"

namespace game {

void PlaneCreate::Start() {
    if (!RPCSender::InRoom() || !SrealControlSyem::IsMasterClient()) return;
    SrealControlSyem* control = SrealControlSyem::Instance().Get();
    // Both places are checked because either can be filled alone: Plane.Awake sets the instance,
    // while the controller's field is set by whoever creates the plane.
    if (Plane::Instance().Get() || (control && control->plane)) return;
    net::NetworkService* service = net::NetworkService::Of(engine::Context::Current());
    if (!service) return;
    engine::GameObject* created =
        service->InstantiateRoomObject("Plane", transform().position(), engine::Quaternion::identity());
    if (!created) {
        engine::LogError("PlaneCreate: the plane could not be created");
        return;
    }
    if (control) control->plane = created;
}

void RegisterPlaneCreate(engine::TypeRegistry& reg) {
    reg.Component<PlaneCreate>("PlaneCreate");
}

}  // namespace game
