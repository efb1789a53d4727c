// SrealControlSyem: its links to the other parts of the match (the circle and safe area, the
// plane, the cameras that follow a character, the bots and paratroopers, the crates, the
// character's name, life and end panel, and the host's match options). Every link reads as
// nothing when its part is missing from the scene, so the controller runs on a bare scene too.
#include <algorithm>

#include "engine/core/base/Log.h"
#include "engine/core/base/Random.h"
#include "engine/core/objects/GameObject.h"
#include "game/character/CharacterControl.h"
#include "game/character/camera/MiniMapCamera.h"
#include "game/character/camera/MouseOrbitImproved.h"
#include "game/character/camera/PlayerConvas.h"
#include "game/flow/circle/DuQuanTrigger.h"
#include "game/flow/circle/SafeArea.h"
#include "game/flow/circle/WuXiaoControl.h"
#include "game/flow/loot/Paradrop.h"
#include "game/flow/match/MatchOptions.h"
#include "game/flow/match/SrealControlSyem.h"
#include "game/flow/plane/Plane.h"
#include "game/flow/startup/RPCSender.h"
#include "game/opponents/AIMotor.h"
#include "game/opponents/paratroopers/DownCreat.h"
#include "game/shared/RemoteTarget.h"
#include "net/NetworkService.h"

namespace game {

engine::Transform* SrealControlSyem::Circle() const {
    return circle_.Get();
}

engine::Transform* SrealControlSyem::SafeAreaMarker() const {
    return safeArea_.Get();
}

float SrealControlSyem::CircleRadius() const {
    if (const DuQuanTrigger* trigger = circleTrigger_.Get()) return trigger->duQuanRadius();
    return 0.0f;
}

float SrealControlSyem::SafeAreaRadius() const {
    if (const SafeArea* safe = SafeArea::Instance().Get()) return safe->SafeAreaRadius();
    return 0.0f;
}

engine::Vector3 SrealControlSyem::CircleRandomPos(int index, int end) const {
    if (DuQuanTrigger* trigger = circleTrigger_.Get()) return trigger->RandomPos(index, end);
    // A scene whose circle has no trigger: one of the first-circle centres index..end-1, else
    // the circle's own position.
    const engine::Transform* circle = Circle();
    const int last = std::min(end, static_cast<int>(duQuanPos.size())) - 1;
    if (index >= 0 && index <= last)
        if (const engine::Transform* pick =
                duQuanPos[static_cast<size_t>(engine::Random::Range(index, last))].Get())
            return pick->position();
    return circle ? circle->position() : engine::Vector3::zero();
}

void SrealControlSyem::InitPlane() {
    if (Plane* carried = Plane::Instance().Get()) carried->Init();
}

void SrealControlSyem::FollowWith(engine::Transform* target) {
    if (WuXiaoControl* fog = WuXiaoControl::Instance().Get()) fog->targetMove = target;
    if (MiniMapCamera* minimap = MiniMapCamera::Instance().Get()) minimap->SetTarget(target);
    if (PlayerConvas* marker = PlayerConvas::Instance().Get()) marker->SetTarget(target);
}

void SrealControlSyem::SetBigMap(bool on) {
    if (MiniMapCamera* minimap = MiniMapCamera::Instance().Get()) minimap->isBigMap = on;
}

void SrealControlSyem::HitBot(AIMotor& bot, const DamagePackage& package) {
    bot.OnHit(package);
}

void SrealControlSyem::SetUpParatrooper(engine::GameObject& body, int index, engine::Vector3 moveTo) {
    DownCreat* down = body.GetComponent<DownCreat>();
    if (!down) {
        engine::LogError("SrealControlSyem: the paratrooper body has no DownCreat");
        return;
    }
    down->index = index;
    down->moveTo = moveTo;
    RPCSender::CallRPC(body.GetComponent<net::NetworkView>(), down, &DownCreat::GetMoveToAndIndex,
                       RemoteTarget::All, moveTo, index);
}

void SrealControlSyem::SetAirdropLanding(engine::GameObject& crate, engine::Transform* point) {
    if (Paradrop* drop = crate.GetComponent<Paradrop>()) drop->moveTo = point;
}

void SrealControlSyem::WatchCharacter(CharacterControl& watched) {
    FollowWith(&watched.transform());
    // The watched character's camera rig, close behind it.
    if (engine::Transform* look = watched.lookAtPos.Get())
        if (engine::Transform* rig = look->parent()) {
            if (!rig->gameObject().activeSelf()) rig->gameObject().SetActive(true);
            if (MouseOrbitImproved* orbit =
                    rig->gameObject().GetComponentInChildren<MouseOrbitImproved>(true)) {
                orbit->distance = 2.0f;
                orbit->distanceMax = 2.9f;
            }
        }
}

std::string SrealControlSyem::CharacterName(const CharacterControl& character) {
    return character.playerName;
}

bool SrealControlSyem::CharacterAlive(const CharacterControl& character) {
    return character.health > 0.0f;
}

void SrealControlSyem::OpenCharacterEndPanel(CharacterControl& character) {
    character.EndPanel();
}

int SrealControlSyem::MatchSize() {
    return std::clamp(MatchOptions::Current().matchSize, MatchOptions::kMinMatchSize,
                      MatchOptions::kMaxMatchSize);
}

bool SrealControlSyem::NoBots() {
    return MatchOptions::Current().noBots;
}

}  // namespace game
