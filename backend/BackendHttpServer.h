#pragma once
// The HTTP face of the backend service, as run by backendd: POST /api with one encoded
// request as the body, answered with status 200 and the encoded reply (refusals included);
// anything else is 404, bodies over the configured size 413.
//
// Only loopback addresses are served in plain HTTP. Any other address needs a TLS certificate
// and key (the system's cpp-httplib is built with OpenSSL); without them Bind refuses.
#include <memory>
#include <string>
#include <string_view>

namespace backend {

class BackendServer;

// True for 127.0.0.0/8, ::1 and "localhost".
bool IsLoopbackHost(std::string_view host);

struct HttpServerSettings {
    std::string host = "127.0.0.1";
    int port = 8741;          // 0: any free port (BoundPort tells which)
    std::string tlsCertFile;  // PEM; both or neither
    std::string tlsKeyFile;
    std::size_t maxRequestBytes = 64 * 1024;
    int threads = 4;
};

// Whether `settings` may be served: loopback, or TLS with both files named. Checked by Bind
// too; callers use it to refuse before touching anything else.
bool CheckServeAddress(const HttpServerSettings& settings, std::string* error);

class BackendHttpServer {
  public:
    BackendHttpServer(std::shared_ptr<BackendServer> service, HttpServerSettings settings);
    ~BackendHttpServer();
    BackendHttpServer(const BackendHttpServer&) = delete;
    BackendHttpServer& operator=(const BackendHttpServer&) = delete;

    // Binds the socket; false with `error` set when the address is refused or unusable.
    bool Bind(std::string* error);
    int BoundPort() const { return boundPort_; }
    // Serves until Stop. Call after a successful Bind.
    bool Serve();
    // Safe from another thread.
    void Stop();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int boundPort_ = 0;
};

}  // namespace backend
