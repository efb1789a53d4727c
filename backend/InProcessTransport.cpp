/*
 * Runs the service inside Send itself and parks the reply until Poll moves the parked replies out
 * in send order; without a service, a failure is queued under the request's id instead.
 */
#include "backend/InProcessTransport.h"

namespace backend {

void InProcessTransport::Send(std::uint64_t id, std::string request) {
    TransportReply reply;
    reply.id = id;
    if (server_) {
        reply.reached = true;
        reply.body = server_->Handle(request);
    } else {
        reply.failure = "no backend service";
    }
    queue_.push_back(std::move(reply));
}

std::vector<TransportReply> InProcessTransport::Poll() {
    std::vector<TransportReply> out(std::make_move_iterator(queue_.begin()),
                                    std::make_move_iterator(queue_.end()));
    queue_.clear();
    return out;
}

}  // namespace backend
