/*
 * Turns a "place" step into a new object near the body the scripted client plays. The body's
 * position and yaw give the spot; then the room state and the template's components decide whether
 * the client makes a local copy or the room's master makes a room object. The event fields are
 * filled in along the way, so a failed step still reports what was known by then.
 */
#include "apps/battle/script/ScriptPlacer.h"

#include "engine/core/base/Log.h"
#include "engine/core/runtime/Context.h"
#include "game/character/CharacterControl.h"
#include "game/flow/match/SingledModeContraled.h"
#include "game/flow/match/SrealControlSyem.h"
#include "game/legacy/LegacyPlayer.h"
#include "net/NetworkService.h"
#include "net/NetworkView.h"

namespace battle {

namespace {

// The body the script's offsets are from: the played character, or the legacy player.
const engine::Transform* PlayedBody(engine::Context& ctx) {
    engine::ContextScope scope(ctx);
    const std::string& scene = ctx.ActiveScene().name;
    game::MatchControllerBase* controller = nullptr;
    if (scene == "MainScene")
        controller = game::SrealControlSyem::Instance().Get();
    else if (scene == game::SingledModeContraled::MatchSceneName)
        controller = game::SingledModeContraled::Instance().Get();
    // Scenes other than the two match scenes leave the controller null, so a step there finds no
    // body.
    if (!controller) return nullptr;
    if (game::CharacterControl* character = controller->playingCharacter.Get())
        return &character->transform();
    // Other players' bodies can be in the scene too, so only the one this client owns will do.
    for (game::LegacyPlayer* legacy : ctx.FindObjectsOfType<game::LegacyPlayer>(false))
        if (legacy->IsMine()) return &legacy->transform();
    return nullptr;
}

// Gives 0 both for a null object and for one without a view, so callers can pass a failed copy
// straight in.
int32_t ViewOf(const engine::GameObject* object) {
    const auto* view = object ? object->GetComponent<net::NetworkView>() : nullptr;
    return view ? view->ViewId() : 0;
}

}  // namespace

bool ScriptPlacer::HasNetworkView(engine::Context& ctx, const std::string& path) {
    const engine::ContentFile* file = ctx.Content().Template(path);
    if (!file) return false;
    const nlohmann::json* components = nullptr;
    // Each level is checked before it is indexed, so a template of another shape counts as having
    // no view. Only the root object's own list is read; a view on a child does not count.
    if (file->root.is_object() && file->root.contains("object") && file->root["object"].is_object() &&
        file->root["object"].contains("components"))
        components = &file->root["object"]["components"];
    if (!components || !components->is_array()) return false;
    for (const auto& c : *components)
        if (c.is_object() && c.value("type", "") == "NetworkView") return true;
    return false;
}

bool ScriptPlacer::Place(const std::vector<engine::Context*>& clients, size_t index,
                         const MatchScript::Step& step, nlohmann::json& fields) {
    // The scripted client's entry must not be null, unlike the others in the list.
    engine::Context& ctx = *clients.at(index);
    fields["template"] = step.name;
    fields["view"] = 0;
    const engine::Transform* played = PlayedBody(ctx);
    if (!played) {
        engine::LogWarning("script: \"place\" " + step.name + ": the client plays no character");
        return false;
    }
    const engine::Transform& body = *played;
    // Only the yaw is taken, so a pitched or rolled body does not tilt the offset.
    const engine::Quaternion facing = engine::Quaternion::Euler(0, body.eulerAngles().y, 0);
    const engine::Vector3 pos = body.position() + facing * step.offset;
    // The step's yaw turns the copy but not its offset: with the body at 90 and a yaw of 45, the
    // copy faces 135 while the offset is still laid out along 90.
    const engine::Quaternion rotation = engine::Quaternion::Euler(0, body.eulerAngles().y + step.yaw, 0);
    fields["pos"] = {pos.x, pos.y, pos.z};
    if (!ctx.Content().HasTemplate(step.name)) {
        engine::LogWarning("script: \"place\": no template " + step.name);
        return false;
    }

    net::NetworkService* room = net::NetworkService::Of(ctx);
    const bool online = room && room->Session().InRoom();
    if (!online || !HasNetworkView(ctx, step.name)) {
        engine::GameObject* copy = ctx.Instantiate(step.name, pos, rotation);
        fields["view"] = ViewOf(copy);
        return copy != nullptr;
    }
    // A networked template comes from the master, as a room object.
    for (engine::Context* c : clients) {
        if (!c) continue;
        net::NetworkService* service = net::NetworkService::Of(*c);
        if (!service || !service->Session().IsMasterClient()) continue;
        // The object is made in the master's context, which may belong to a client other than the
        // scripted one.
        engine::ContextScope scope(*c);
        engine::GameObject* copy = service->InstantiateRoomObject(step.name, pos, rotation);
        fields["view"] = ViewOf(copy);
        // The first master found settles the step; a null copy is not tried again on another
        // client.
        return copy != nullptr;
    }
    engine::LogWarning("script: \"place\" " + step.name + ": no client here is the room's master");
    return false;
}

}  // namespace battle
