/*
 * Checks for room membership, counting a context without a network service as outside a room.
 */
#include "game/flow/startup/RPCSender.h"

namespace game {

bool RPCSender::InRoom() {
    net::NetworkService* service = net::NetworkService::Of(engine::Context::Current());
    return service && service->Session().InRoom();
}

}  // namespace game
