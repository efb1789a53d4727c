#pragma once
// RoomSceneDriver: the lobby driver of the room scenario tests. It stays across scene loads;
// when its client joins a room it holds the room's incoming events and loads `scene`, and once
// that scene is up it lets them through, so the room's buffered calls and network objects reach
// the test scene's receivers and not the lobby's (as the game's room connector does for the
// waiting scene). Register it once per registry (RegisterRoomSceneDriver) and name the scene
// in the lobby: {"type": "RoomSceneDriver", "scene": "MyTestScene"}.
//
// Header-only, as HubClients.
#include <string>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/core/runtime/Context.h"
#include "engine/core/scenes/Scene.h"
#include "net/NetworkService.h"
#include "net/RoomClient.h"

namespace testsupport {

class RoomSceneDriver : public engine::Component {
  public:
    std::string scene;

    void Awake() override {
        engine::Context& ctx = engine::Context::Current();
        ctx.DontDestroyOnLoad(gameObject());
        net::NetworkService* service = net::NetworkService::Of(ctx);
        service->joinedRoom.Subscribe(*this, [this, service] {
            service->Session().PauseIncoming();
            engine::Context::Current().LoadScene(scene);
        });
    }
    void OnSceneLoaded(const engine::Scene& loaded) override {
        net::NetworkService* service = net::NetworkService::Of(engine::Context::Current());
        if (service->Session().IsIncomingPaused() && loaded.name == scene)
            service->Session().ResumeIncoming();
    }
};

inline void RegisterRoomSceneDriver(engine::TypeRegistry& registry) {
    registry.Component<RoomSceneDriver>("RoomSceneDriver").Field("scene", &RoomSceneDriver::scene);
}

}  // namespace testsupport
