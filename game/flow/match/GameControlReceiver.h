#pragma once
// GameControlReceiver: the room-state relay.
//
// Holds what the whole room must agree on across the change from the waiting room to the
// match (the first circle's centre index, a plane flight line, the display names already
// given out) and releases the clients that are not the master into the match scene. It is
// created once, in the start-up scene, and kept across every scene load (KeepAcrossLoads), with
// a scene network view of fixed id, so its values and remote calls survive when the match
// controllers of the two online scenes are replaced.
//
// After every scene load it looks up the scene's online match controller; in "MainScene" the
// master sends GoToMainScene to all (the master switched first, on its own countdown); in
// "BeginScene" and "LoadingScene" it empties the name list, so every room starts with none.
//
// Choices and safe forms:
// - Every receiver here carries room-wide values that only the master decides, so all of them
//   are master-only; indices must be non-negative (and within the match controller's circle
//   list once the match scene runs), points and floats finite.
// - GoToMainScene acts only in "WaitScene" on a controller that is still waiting. When the
//   waiting room's preload does not exist yet it is remembered (goToMainPending) and the
//   controller honours it when it starts the preload; every scene load forgets it.
// - GetConnectPlayer has no sender in the game, so it is a plain method, not a remote receiver.
#include <string>
#include <vector>

#include "engine/core/base/Math.h"
#include "engine/core/objects/Component.h"
#include "engine/core/runtime/Context.h"
#include "net/NetworkView.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class SrealControlSyem;

class GameControlReceiver : public engine::Component {
  public:
    static engine::Ref<GameControlReceiver>& _instance() {
        return engine::InstanceSlot<GameControlReceiver>();
    }

    std::vector<std::string> useNameList;       // display names in use in the current room
    int connectPlayer = 0;                      // the room's player count at the last GetConnectPlayer
    engine::Ref<SrealControlSyem> gameControl;  // the online controller of the current scene
    engine::Ref<net::NetworkView> photonView;   // the relay's own view

    // --- Properties ------------------------------------------------------------------------------
    int duQuanIndex() const { return duQuanIndex_; }
    void duQuanIndex(int value) { duQuanIndex_ = value; }
    engine::Vector3 planePos() const { return planePos_; }
    void planePos(engine::Vector3 value) { planePos_ = value; }
    engine::Vector3 planeLeft() const { return planeLeft_; }
    void planeLeft(engine::Vector3 value) { planeLeft_ = value; }
    engine::Vector3 planeRight() const { return planeRight_; }
    void planeRight(engine::Vector3 value) { planeRight_ = value; }
    float TriggerID() const { return triggerID_; }
    void TriggerID(float value) { triggerID_ = value; }
    // A GoToMainScene arrived before the waiting room's preload existed.
    bool goToMainPending() const { return goToMainPending_; }
    // The controller takes the remembered switch when it starts its preload.
    bool TakeGoToMainPending();
    void RememberGoToMain();

    // --- Engine callbacks ------------------------------------------------------------------------
    void Awake() override;
    void OnSceneLoaded(const engine::Scene& scene) override;

    // --- Senders -----------------------------------------------------------------------------------
    void SendGoToMainScene();
    void SendDuQuan(int DuQuanIndex);
    void SendPlaneLeftRight(engine::Vector3 LeftPos, engine::Vector3 RightPos);
    void SendTriggerID(float TriggerIndex);
    void SendPlanePos(engine::Vector3 PlanePos);

    // --- Remote-call receivers -----------------------------------------------------------------------
    void GoToMainScene();
    void OnGetDuQuan(int DuQuanIndex);
    void OnGetPlaneLeftRight(engine::Vector3 LeftPos, engine::Vector3 RightPos);
    void OnGetTriggerID(float TriggerIndex);
    void OnGetPlanePos(engine::Vector3 PlanePos);

    // No sender in the game: a plain method.
    void GetConnectPlayer();

    // Whether CurName is in use in this room (exact, case-sensitive comparison).
    bool IsCurNameRepeat(const std::string& CurName) const;

  private:
    SrealControlSyem* Controller() const;

    int duQuanIndex_ = 0;
    engine::Vector3 planePos_;
    engine::Vector3 planeLeft_;
    engine::Vector3 planeRight_;
    float triggerID_ = -1.0f;
    bool goToMainPending_ = false;
};

// Registers GameControlReceiver's configurable fields and the methods called on it by name.
void RegisterGameControlReceiver(engine::TypeRegistry& registry);

}  // namespace game
