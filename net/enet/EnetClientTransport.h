#pragma once
// The client side of the UDP transport, through ENet: channel 0 reliable and ordered,
// channel 1 unreliable and sequenced (ENet drops an unreliable packet older than the last one
// received on its channel). ENet types stay inside the .cpp; game code never sees them.
#include <memory>
#include <string>

#include "net/ClientTransport.h"

namespace net {

struct EnetClientSettings {
    std::string host = "127.0.0.1";
    uint16_t port = 5055;
    // ENet's peer time-outs: a link with no acknowledgement for this long is lost.
    uint32_t timeoutMilliseconds = 10000;
    size_t maxFrameBytes = 64 * 1024;  // larger packets from the server are refused by ENet
};

class EnetClientTransport final : public ClientTransport {
  public:
    explicit EnetClientTransport(EnetClientSettings settings);
    ~EnetClientTransport() override;
    void Open() override;
    void Send(std::vector<uint8_t> frame, Channel channel) override;
    void Poll(std::vector<TransportEvent>& out) override;
    void Flush() override;
    void Close() override;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace net
