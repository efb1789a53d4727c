#pragma once
// How the backend client reaches the service: it hands over encoded requests and later picks
// up encoded replies. A transport never calls back; the client polls it at dispatch, so no
// reply can reach game code inside the call that sent its request.
#include <cstdint>
#include <string>
#include <vector>

namespace backend {

struct TransportReply {
    std::uint64_t id = 0;
    bool reached = false;  // false: the service could not be reached; `failure` says why
    std::string body;      // the encoded reply when reached
    std::string failure;
};

class BackendTransport {
  public:
    virtual ~BackendTransport() = default;
    // Takes one encoded request; requests are handled in the order they were sent.
    virtual void Send(std::uint64_t id, std::string request) = 0;
    // Replies completed since the last poll, in completion order.
    virtual std::vector<TransportReply> Poll() = 0;
    // Drops what is pending and stops any background work.
    virtual void Close() {}
};

}  // namespace backend
