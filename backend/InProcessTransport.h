#pragma once
// The default transport: the service runs inside the process, on a database file in the
// profile folder. Each request is handled when sent (so the service sees requests in send
// order, deterministically, with no thread) and its reply waits in a queue for the next poll.
// Requests and replies go through the same encoding as HTTP.
#include <deque>
#include <memory>

#include "backend/BackendServer.h"
#include "backend/BackendTransport.h"

namespace backend {

class InProcessTransport final : public BackendTransport {
  public:
    // Several clients (contexts) may share one service.
    explicit InProcessTransport(std::shared_ptr<BackendServer> server) : server_(std::move(server)) {}

    void Send(std::uint64_t id, std::string request) override;
    std::vector<TransportReply> Poll() override;
    void Close() override { queue_.clear(); }

  private:
    std::shared_ptr<BackendServer> server_;
    std::deque<TransportReply> queue_;
};

}  // namespace backend
