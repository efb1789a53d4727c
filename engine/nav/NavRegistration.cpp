/*
 * Makes the navigation components known to a type registry by name. RegisterNav pairs each agent
 * field's text name with its member pointer, so the strings here must follow any rename of the
 * members they point to.
 */
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"

namespace engine {

void RegisterNav(TypeRegistry& reg) {
    reg.Component<NavMeshAgent>("NavMeshAgent")
        .Field("speed", &NavMeshAgent::speed)
        .Field("angularSpeed", &NavMeshAgent::angularSpeed)
        .Field("acceleration", &NavMeshAgent::acceleration)
        .Field("stoppingDistance", &NavMeshAgent::stoppingDistance)
        .Field("radius", &NavMeshAgent::radius)
        .Field("height", &NavMeshAgent::height)
        .Field("baseOffset", &NavMeshAgent::baseOffset)
        .Field("autoBraking", &NavMeshAgent::autoBraking)
        .Field("updatePosition", &NavMeshAgent::updatePosition)
        .Field("updateRotation", &NavMeshAgent::updateRotation);
    // Registered by name alone, with no fields.
    reg.Component<NavMeshSurface>("NavMeshSurface");
}

}  // namespace engine
