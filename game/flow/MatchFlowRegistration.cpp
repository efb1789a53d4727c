#include "game/flow/MatchFlowRegistration.h"

#include "engine/core/TypeRegistry.h"
#include "game/character/CharacterControl.h"
#include "game/character/PlayerCamera.h"
#include "game/flow/GameControlReceiver.h"
#include "game/flow/MatchControllerBase.h"
#include "game/flow/Plane.h"
#include "game/flow/SingledModeContraled.h"
#include "game/flow/SrealControlSyem.h"
#include "game/opponents/AIMotor.h"

namespace game {

void RegisterMatchFlow(engine::TypeRegistry& reg) {
    using engine::ReceivePolicy;
    using S = SrealControlSyem;

    auto controller = reg.Component<S>("SrealControlSyem");
    RegisterMatchControllerFields(controller);
    controller.Field("Wave1Time", &S::Wave1Time)
        .Field("Wave2Time", &S::Wave2Time)
        .Field("Wave3Time", &S::Wave3Time)
        .Field("Wave4Time", &S::Wave4Time)
        .Field("Wave1Alive", &S::Wave1Alive)
        .Field("Wave2Alive", &S::Wave2Alive)
        .Field("Wave3Alive", &S::Wave3Alive)
        .Field("Wave4Alive", &S::Wave4Alive)
        .Field("Wave1ScaleTime", &S::Wave1ScaleTime)
        .Field("Wave2ScaleTime", &S::Wave2ScaleTime)
        .Field("Wave3ScaleTime", &S::Wave3ScaleTime)
        .Field("Wave4ScaleTime", &S::Wave4ScaleTime);
    // Scheduled by name 3 s after the waiting room starts.
    reg.Method<&S::CreatEnemy>("CreatEnemy");
    // Kill lines come from whichever client saw the death.
    reg.Remote<&S::ReportDeathInfo>("ReportDeathInfo", ReceivePolicy::AnySender);
    // The landing character's client announces the begin; the receiver accepts only true.
    reg.Remote<&S::SetBegin>("SetBegin", ReceivePolicy::AnySender);
    // Match-wide values that only the master decides.
    reg.Remote<&S::SetAliveCount>("SetAliveCount", ReceivePolicy::MasterOnly);
    reg.Remote<&S::SetSafeAreaPos>("SetSafeAreaPos", ReceivePolicy::MasterOnly);
    reg.Remote<&S::SetSpeed>("SetSpeed", ReceivePolicy::MasterOnly);
    reg.Remote<&S::SetWaitTime>("SetWaitTime", ReceivePolicy::MasterOnly);
    reg.Remote<&S::SetBombUIOn>("SetBombUIOn", ReceivePolicy::MasterOnly);
    reg.Remote<&S::BombClear>("BombClear", ReceivePolicy::MasterOnly);
    reg.Remote<&S::SetDownPosIndex>("SetDownPosIndex", ReceivePolicy::MasterOnly);
    reg.Remote<&S::SetAIActive>("SetAIActive", ReceivePolicy::MasterOnly);
    reg.Remote<&S::CreateBomb>("CreateBomb", ReceivePolicy::MasterOnly);

    using G = GameControlReceiver;
    reg.Component<G>("GameControlReceiver");
    reg.Remote<&G::GoToMainScene>("GoToMainScene", ReceivePolicy::MasterOnly);
    reg.Remote<&G::OnGetDuQuan>("OnGetDuQuan", ReceivePolicy::MasterOnly);
    reg.Remote<&G::OnGetPlaneLeftRight>("OnGetPlaneLeftRight", ReceivePolicy::MasterOnly);
    reg.Remote<&G::OnGetTriggerID>("OnGetTriggerID", ReceivePolicy::MasterOnly);
    reg.Remote<&G::OnGetPlanePos>("OnGetPlanePos", ReceivePolicy::MasterOnly);

    RegisterSingledModeContraled(reg);

    reg.Component<Plane>("Plane");
    reg.Remote<&Plane::SetFlyPointa>("SetFlyPointa", ReceivePolicy::MasterOnly);

    // First, partial classes of other modules; their modules take these over.
    reg.Component<PlayerCamera>("PlayerCamera").Field("target", &PlayerCamera::target);
    reg.Component<CharacterControl>("CharacterControl");
    reg.Component<AIMotor>("AIMotor");
}

}  // namespace game
