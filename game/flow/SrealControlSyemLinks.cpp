// SrealControlSyem: its links to the other parts of the match (the circle and safe area, the
// plane, the cameras that follow a character, the bots and paratroopers, the crates, the
// character's name, life and end panel, and the host's match options). Every link reads as
// nothing when its part is missing from the scene, so the controller runs on a bare scene too.
#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/character/CharacterControl.h"
#include "game/flow/SrealControlSyem.h"
#include "game/opponents/AIMotor.h"
#include "game/shared/RemoteTarget.h"
#include "net/NetworkService.h"

namespace game {

namespace {
// The circle's radius at scale 1 until the circle reports its own (its edge point).
constexpr float kCircleRadiusAtScale1 = 100.0f;
}  // namespace

engine::Transform* SrealControlSyem::Circle() const {
    return circle_.Get();
}

engine::Transform* SrealControlSyem::SafeAreaMarker() const {
    return safeArea_.Get();
}

float SrealControlSyem::CircleRadius() const {
    const engine::Transform* circle = Circle();
    return circle ? circle->localScale().x * kCircleRadiusAtScale1 : 0.0f;
}

float SrealControlSyem::SafeAreaRadius() const {
    const engine::Transform* safe = SafeAreaMarker();
    return safe ? safe->localScale().x * kCircleRadiusAtScale1 : 0.0f;
}

engine::Vector3 SrealControlSyem::CircleRandomPos(int index, int end) const {
    // Until the circle draws its own candidates: one of the circle centres index..end-1, else
    // the circle's own position.
    const engine::Transform* circle = Circle();
    const int last = std::min(end, static_cast<int>(duQuanPos.size())) - 1;
    if (index >= 0 && index <= last) {
        const engine::Transform* pick =
            duQuanPos[static_cast<size_t>(engine::Random::Range(index, last))].Get();
        if (pick) return pick->position();
    }
    return circle ? circle->position() : engine::Vector3::zero();
}

void SrealControlSyem::InitPlane() {}

void SrealControlSyem::FollowWith(engine::Transform* target) {
    (void)target;
}

void SrealControlSyem::SetBigMap(bool on) {
    (void)on;
}

void SrealControlSyem::HitBot(AIMotor& bot, const DamagePackage& package) {
    (void)bot;
    (void)package;
}

void SrealControlSyem::SetUpParatrooper(engine::GameObject& body, int index, engine::Vector3 moveTo) {
    net::NetworkService* service = net::NetworkService::Of(engine::Context::Current());
    net::NetworkView* view = body.GetComponent<net::NetworkView>();
    if (service && view)
        service->CallRPC(*view, std::string("GetMoveToAndIndex"), net::RemoteTarget::All,
                         std::vector<engine::Value>{engine::ToValue(moveTo), engine::ToValue(index)});
}

void SrealControlSyem::SetAirdropLanding(engine::GameObject& crate, engine::Transform* point) {
    (void)crate;
    (void)point;
}

void SrealControlSyem::WatchCharacter(CharacterControl& watched) {
    (void)watched;
}

std::string SrealControlSyem::CharacterName(const CharacterControl& character) {
    (void)character;
    return {};
}

bool SrealControlSyem::CharacterAlive(const CharacterControl& character) {
    return character.health > 0.0f;
}

void SrealControlSyem::OpenCharacterEndPanel(CharacterControl& character) {
    (void)character;
}

int SrealControlSyem::MatchSize() {
    return 100;
}

bool SrealControlSyem::NoBots() {
    return false;
}

}  // namespace game
