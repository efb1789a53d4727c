#pragma once
// The backend reached over HTTP: each request is POSTed as JSON to /api of a backendd.
// One worker thread inside the transport carries the requests, one at a time in send order
// (so a client's requests are handled in order, as in process), and leaves the replies for
// the next poll; the game's thread never blocks on the network. Plain http is served only to
// loopback: to any other host every request fails without being sent (it would carry the
// password in the clear); https verifies the server's certificate and host name (against
// `caCertFile` when given, else the system's store).
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "backend/BackendTransport.h"

namespace httplib {
class Client;
}

namespace backend {

struct HttpTransportSettings {
    std::string host = "127.0.0.1";
    int port = 0;
    bool tls = false;
    std::string caCertFile;  // https only; empty: the system's trust store
    int connectTimeoutSeconds = 5;
    int readTimeoutSeconds = 30;  // password hashing can take a while under load
};

// Reads a backend address as the host application takes it: "https://HOST:PORT",
// "http://HOST:PORT" or "HOST:PORT" (plain HTTP), an IPv6 host in brackets. `caCertFile` is
// kept for https and refused with plain HTTP, as is plain HTTP to a host that is not loopback.
// Nullopt with `error` set when the address is refused; the error reads after the option's
// name ("takes HOST:PORT ...", "refuses plain HTTP to ...").
std::optional<HttpTransportSettings> ParseBackendAddress(std::string_view address,
                                                         const std::string& caCertFile, std::string* error);

class HttpTransport final : public BackendTransport {
  public:
    explicit HttpTransport(HttpTransportSettings settings);
    ~HttpTransport() override;

    void Send(std::uint64_t id, std::string request) override;
    std::vector<TransportReply> Poll() override;
    void Close() override;

  private:
    struct Job {
        std::uint64_t id;
        std::string body;
    };
    void Run();

    HttpTransportSettings settings_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    std::vector<TransportReply> done_;
    bool closing_ = false;
    httplib::Client* active_ = nullptr;  // the worker's client, so that Close can cut a request short
    std::thread worker_;
};

}  // namespace backend
