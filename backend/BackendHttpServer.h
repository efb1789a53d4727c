#pragma once
// The HTTP face of the backend service, as run by backendd: POST /api with one encoded
// request as the body, answered with status 200 and the encoded reply (refusals included);
// anything else is 404, bodies over the configured size 413.
//
// Only loopback addresses are served in plain HTTP. Any other address needs a TLS certificate
// and key (served through OpenSSL, TLS 1.2 or newer); without them Bind refuses.
//
// Hostile clients: cpp-httplib parses the requests, but the connections are this class's.
// - Each connection is served by one thread of a pool of `connections`; a client address
//   (AddressKey: an IPv6 /64 counts as one) holds at most `connectionsPerAddress` of them,
//   and connections past that are closed at once. At most `queuedConnections` wait for a
//   thread; further ones are closed at once too, so a flood cannot pile up sockets.
// - The request line and headers must arrive within `headerSeconds` (the TLS handshake
//   counts), the body within `bodySeconds` after them, each reply write within
//   `writeSeconds`; an idle connection is closed after `idleSeconds`, any connection after
//   `requestsPerConnection` requests. A slow client therefore holds its thread for a bounded
//   time, however it spaces its bytes (HttpConnection.h).
// - Every body is held to `maxRequestBytes` whatever its transfer encoding (chunked bodies
//   are counted as they arrive, and the connection's byte budget stops one that never ends);
//   compressed bodies are refused (415). Over the limit: 413, and the connection is closed.
// - Refusals of connections are logged at most once a second, as a count.
// - A request that hashes a password waits on its connection's thread for one of the
//   service's hashing slots (BackendConfig::hashConcurrency, backendd --threads); nothing
//   else waits for hashing.
// What is left: clients at many addresses together can still fill the pool, each connection
// for at most a header deadline; the pool is sized so that this takes many addresses.
#include <memory>
#include <string>
#include <string_view>

#include "backend/BackendConfig.h"

namespace backend {

class BackendServer;

// True for 127.0.0.0/8, ::1 and "localhost".
bool IsLoopbackHost(std::string_view host);

struct HttpServerSettings {
    std::string host = "127.0.0.1";
    int port = 8741;          // 0: any free port (BoundPort tells which)
    std::string tlsCertFile;  // PEM; both or neither
    std::string tlsKeyFile;
    std::size_t maxRequestBytes = 64 * 1024;  // a body, whatever its transfer encoding
    std::size_t maxHeaderBytes = 16 * 1024;   // the request line and headers together
    int connections = 64;
    int connectionsPerAddress = 16;  // a quarter of the pool
    int queuedConnections = 256;
    double headerSeconds = 5;
    double bodySeconds = 10;
    double writeSeconds = 10;
    double idleSeconds = 5;
    int requestsPerConnection = 100;
    BackendLogSink log;  // refusals of connections; may be empty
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
