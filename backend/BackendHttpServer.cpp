/*
 * Serves the backend over HTTP or HTTPS, leaving parsing and routing to cpp-httplib and handling
 * connections itself. Bind must come first: it checks the settings, loads the TLS files, registers
 * the routes and binds the port; Serve then blocks in the accept loop until Stop is called. The
 * listener thread queues each connection in ConnectionPool, and a worker runs it through
 * ApiServer, which serves its requests in a loop and passes POST /api bodies to
 * BackendServer::Handle. Two thread-local flags carry decisions between callbacks that run on the
 * same thread.
 */
#include "backend/BackendHttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <httplib.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "backend/BackendServer.h"
#include "backend/HttpConnection.h"

namespace backend {

bool IsLoopbackHost(std::string_view host) {
    if (host == "localhost") return true;
    // inet_pton needs a terminated string, which a string_view does not promise.
    std::string text(host);
    in_addr v4{};
    if (inet_pton(AF_INET, text.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (inet_pton(AF_INET6, text.c_str(), &v6) == 1)
        return std::memcmp(&v6, &in6addr_loopback, sizeof v6) == 0;
    return false;
}

namespace {

// Keeps fractions of a second down to the millisecond: 2.5 gives 2500.
std::chrono::milliseconds Millis(double seconds) {
    return std::chrono::milliseconds(static_cast<long long>(seconds * 1000));
}

// Set on the listener's thread while a connection is refused for a full queue: the server
// then closes the socket without serving it.
thread_local bool refuseNow = false;
// Set by a handler on the worker thread that serves the request: close the connection after
// this reply (a refused body may be partly unread).
thread_local bool closeAfterReply = false;

// Counts refusals and logs them at most once a second.
class RefusalLog {
  public:
    explicit RefusalLog(BackendLogSink log) : log_(std::move(log)) {}
    // Called from the listener thread and from workers, hence the lock. A refusal less than a
    // second after the last log line is only counted, and the next one after that second reports
    // the sum. For example, after a line at 0 s, refusals at 0.2, 0.5 and 1.3 s give one line with
    // a count of 3. The sink runs under the lock, so it must not call Note.
    void Note(const char* why) {
        if (!log_) return;
        std::lock_guard<std::mutex> lock(mutex_);
        ++counts_[why];
        const auto now = std::chrono::steady_clock::now();
        if (now - last_ < std::chrono::seconds(1)) return;
        last_ = now;
        for (auto& [reason, count] : counts_)
            if (count > 0)
                log_(engine::LogLevel::Warning, std::to_string(count) + " connection(s) refused: " + reason);
        counts_.clear();
    }

  private:
    BackendLogSink log_;
    std::mutex mutex_;
    std::map<std::string, int> counts_;
    std::chrono::steady_clock::time_point last_{};
};

// cpp-httplib's task queue, with a bound on waiting connections. Its threads block SIGPIPE,
// so that a write to a closed TLS connection fails instead of stopping the process.
class ConnectionPool final : public httplib::TaskQueue {
  public:
    // The threads start in the body, when every member they use has been constructed.
    ConnectionPool(int threads, int maxQueued) : maxQueued_(static_cast<std::size_t>(maxQueued)) {
        for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { Work(); });
    }
    // Destroying a std::thread that is still joinable ends the process, so the workers are joined
    // here if nobody called shutdown before.
    ~ConnectionPool() override { shutdown(); }

    // The bound covers waiting connections only. With 4 threads all busy and 8 places in the
    // queue, 12 connections are held and the next one is refused.
    void enqueue(std::function<void()> fn) override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!stopping_ && queue_.size() < maxQueued_) {
                queue_.push_back(std::move(fn));
                wake_.notify_one();
                return;
            }
        }
        // The task is run here, on the calling thread, because only the task can close its socket.
        // The flag tells process_and_close_socket to refuse; being thread-local, it does not
        // affect the workers. The lock is already released, so they can go on taking connections
        // meanwhile.
        refuseNow = true;
        fn();
        refuseNow = false;
    }

    // Can be called repeatedly: once the threads are joined, a further call returns early.
    void shutdown() override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (stopping_ && threads_.empty()) return;
            // Set under the lock so that a worker cannot miss the wake-up between testing its
            // condition and going to sleep.
            stopping_ = true;
        }
        wake_.notify_all();
        // Joined without the lock, which the workers need in order to finish.
        for (auto& thread : threads_)
            if (thread.joinable()) thread.join();
        threads_.clear();
    }

  private:
    void Work() {
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
        for (;;) {
            std::function<void()> fn;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
                // Checks the queue, not stopping_, so connections queued before the shutdown are
                // still taken before the thread ends.
                if (queue_.empty()) return;
                fn = std::move(queue_.front());
                queue_.pop_front();
            }
            fn();
        }
    }

    const std::size_t maxQueued_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queue_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

// Connections open per client address.
class AddressSlots {
  public:
    explicit AddressSlots(int perAddress) : perAddress_(perAddress) {}
    // Each successful Take needs one Give, and a refused Take needs none. With a limit of 2, the
    // third Take returns false and leaves the count at 2.
    bool Take(const std::string& key) {
        std::lock_guard<std::mutex> lock(mutex_);
        int& open = open_[key];
        if (open >= perAddress_) return false;
        ++open;
        return true;
    }
    void Give(const std::string& key) {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = open_.find(key);
        // The entry goes away with its last connection, so the map does not grow with every
        // address ever seen.
        if (it != open_.end() && --it->second <= 0) open_.erase(it);
    }

  private:
    const int perAddress_;
    std::mutex mutex_;
    std::map<std::string, int> open_;
};

// Gives the numeric address, or an empty string when the peer cannot be read or is neither IPv4
// nor IPv6.
std::string PeerAddress(int fd) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) return {};
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in&>(address).sin_addr, text, sizeof text);
    else if (address.ss_family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6&>(address).sin6_addr, text, sizeof text);
    return text;
}

// The caller must not touch the descriptor afterwards, since the system may give the same number
// to the next connection.
void CloseSocket(int fd) {
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
}

// cpp-httplib's server with the connection handling of this module: it parses and routes
// each request, and this class owns the socket, its deadlines and its TLS.
class ApiServer final : public httplib::Server {
  public:
    // Takes ownership of `tls`; null means plain HTTP.
    ApiServer(const HttpServerSettings& settings, SSL_CTX* tls)
        : settings_(settings), tls_(tls), slots_(settings.connectionsPerAddress), refusals_(settings.log) {
        limits_.headerBytes = settings.maxHeaderBytes;
        // Room for chunk framing around the largest body; the handler holds the body itself
        // to maxRequestBytes.
        limits_.bodyBytes = settings.maxRequestBytes * 2 + 4096;
        limits_.headerTime = Millis(settings.headerSeconds);
        limits_.bodyTime = Millis(settings.bodySeconds);
        limits_.writeTime = Millis(settings.writeSeconds);
    }
    // Drops this server's reference only; OpenSSL keeps the context alive while an SSL made from
    // it exists.
    ~ApiServer() override {
        if (tls_) SSL_CTX_free(tls_);
    }

  private:
    // Runs a whole connection on a worker, or just its refusal on the listener thread. Each return
    // path closes the socket, and each one after a successful Take gives the slot back; a new
    // early return has to do the same.
    bool process_and_close_socket(socket_t sock) override {
        if (refuseNow) {
            refusals_.Note("too many connections waiting");
            CloseSocket(sock);
            return false;
        }
        const std::string address = AddressKey(PeerAddress(sock));
        if (!slots_.Take(address)) {
            refusals_.Note("too many connections from one address");
            CloseSocket(sock);
            return false;
        }
        // TCP_NODELAY sends small replies without waiting to fill a packet. Non-blocking mode
        // makes a read or write return at once when the peer is slow, instead of holding the
        // worker past a deadline.
        int one = 1;
        ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        ::fcntl(sock, F_SETFL, ::fcntl(sock, F_GETFL) | O_NONBLOCK);
        bool ok = false;
        {
            // This block ends the connection object's life before the socket is closed below, so
            // its destructor cannot meet a descriptor that is closed or already reused.
            SSL* ssl = nullptr;
            if (tls_) {
                ssl = SSL_new(tls_);
                if (!ssl) {
                    slots_.Give(address);
                    CloseSocket(sock);
                    return false;
                }
            }
            // httplib's stop() sets svr_sock_ to INVALID_SOCKET, so the callback tells the
            // connection whether the server is stopping.
            HttpConnection connection(sock, ssl, limits_, [this] { return svr_sock_ == INVALID_SOCKET; });
            ok = connection.Handshake();
            bool refused = false;
            for (int served = 0; ok && served < settings_.requestsPerConnection; ++served) {
                if (!connection.WaitForRequest(Millis(settings_.idleSeconds))) break;
                connection.BeginRequest();
                // The flag belongs to the thread and outlasts a connection, so a value left by an
                // earlier request must be cleared.
                closeAfterReply = false;
                bool closed = false;
                // Tells httplib to announce the close in the final reply. With
                // requestsPerConnection at 3, this is true when served is 2.
                const bool last = served + 1 == settings_.requestsPerConnection;
                ok = process_request(connection, last, closed, nullptr);
                refused = closeAfterReply;
                if (closed || refused || connection.Cut()) break;
            }
            // A refused body may still be arriving: let the refusal reach the client first.
            // A client cut at a deadline gets no such grace.
            if (refused && !connection.Cut()) connection.Linger();
        }
        slots_.Give(address);
        CloseSocket(sock);
        return ok;
    }

    HttpServerSettings settings_;
    SSL_CTX* tls_;
    HttpConnectionLimits limits_;
    AddressSlots slots_;
    RefusalLog refusals_;
};

// Returns a context the caller owns, or null when a file cannot be loaded or the key does not
// match the certificate.
SSL_CTX* LoadTls(const std::string& certFile, const std::string& keyFile) {
    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    if (!ctx) return nullptr;
    SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
    SSL_CTX_set_options(ctx, SSL_OP_NO_COMPRESSION | SSL_OP_NO_RENEGOTIATION);
    if (SSL_CTX_use_certificate_chain_file(ctx, certFile.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(ctx, keyFile.c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_check_private_key(ctx) != 1) {
        SSL_CTX_free(ctx);
        // OpenSSL's error queue belongs to the thread; entries left in it could be mistaken for
        // the failure of a later call.
        ERR_clear_error();
        return nullptr;
    }
    return ctx;
}

}  // namespace

// `http` stays null until Bind creates it, which Serve and Stop test. Being declared last, it is
// destroyed before the service.
struct BackendHttpServer::Impl {
    std::shared_ptr<BackendServer> service;
    HttpServerSettings settings;
    std::unique_ptr<ApiServer> http;
};

BackendHttpServer::BackendHttpServer(std::shared_ptr<BackendServer> service, HttpServerSettings settings)
    : impl_(std::make_unique<Impl>()) {
    impl_->service = std::move(service);
    impl_->settings = std::move(settings);
}

// Stop does not wait for Serve to return. If Serve runs on another thread, the owner must join
// that thread first, because the server it uses is destroyed here.
BackendHttpServer::~BackendHttpServer() {
    Stop();
}

// Checks settings without opening anything. `error` may be null.
bool CheckServeAddress(const HttpServerSettings& s, std::string* error) {
    auto fail = [&](std::string message) {
        if (error) *error = std::move(message);
        return false;
    };
    // Either file alone turns TLS on, so that half a pair is reported instead of falling back to
    // plain HTTP.
    const bool tls = !s.tlsCertFile.empty() || !s.tlsKeyFile.empty();
    if (tls && (s.tlsCertFile.empty() || s.tlsKeyFile.empty()))
        return fail("a TLS certificate needs its key and the key its certificate");
    if (!tls && !IsLoopbackHost(s.host))
        return fail("refusing to serve " + s.host +
                    " without TLS: give --tls-cert and --tls-key, or listen on loopback");
    // Port 0 is allowed: Bind then lets the system choose one.
    if (s.port < 0 || s.port > 65535) return fail("port out of range");
    // The times are tested as !(x > 0) because that also rejects NaN, which x <= 0 would let
    // through.
    if (s.maxRequestBytes < 1 || s.maxHeaderBytes < 256 || s.connections < 1 || s.connectionsPerAddress < 1 ||
        s.queuedConnections < 0 || s.requestsPerConnection < 1 || !(s.headerSeconds > 0) ||
        !(s.bodySeconds > 0) || !(s.writeSeconds > 0) || !(s.idleSeconds > 0))
        return fail("invalid connection limits");
    return true;
}

bool BackendHttpServer::Bind(std::string* error) {
    auto fail = [&](std::string message) {
        if (error) *error = std::move(message);
        return false;
    };
    const HttpServerSettings& s = impl_->settings;
    if (!CheckServeAddress(s, error)) return false;
    SSL_CTX* tls = nullptr;
    if (!s.tlsCertFile.empty()) {
        tls = LoadTls(s.tlsCertFile, s.tlsKeyFile);
        if (!tls) return fail("cannot load the TLS certificate or key");
    }
    // From here on the ApiServer owns the TLS context, so the failure returns below need not free
    // it.
    impl_->http = std::make_unique<ApiServer>(s, tls);
    httplib::Server& http = *impl_->http;
    http.set_payload_max_length(s.maxRequestBytes);
    // httplib calls this when it starts to listen and deletes the queue itself, hence the plain
    // new.
    http.new_task_queue = [threads = s.connections, queued = s.queuedConnections] {
        return new ConnectionPool(threads, queued);
    };
    http.set_pre_routing_handler([](const httplib::Request& request, httplib::Response& response) {
        // Decompressing would let a small body grow past every limit before it is counted.
        if (request.has_header("Content-Encoding")) {
            // Answered before the body is read, so the connection has to close: the unread bytes
            // would otherwise be taken for the next request.
            response.status = 415;
            closeAfterReply = true;
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    std::weak_ptr<BackendServer> weak = impl_->service;
    const std::size_t limit = s.maxRequestBytes;
    http.Post("/api", [weak, limit](const httplib::Request& request, httplib::Response& response,
                                    const httplib::ContentReader& reader) {
        std::string body;
        bool tooLarge = false;
        const bool complete = reader([&](const char* data, std::size_t size) {
            // body.size() never exceeds limit, so the subtraction cannot wrap, whereas adding the
            // sizes could. With a limit of 1000 and 900 bytes held, a piece of 100 fits and one of
            // 101 is refused.
            if (size > limit - body.size()) {
                tooLarge = true;
                return false;
            }
            body.append(data, size);
            return true;
        });
        if (!complete) {
            // The reader fails for three reasons: the check above, httplib's own payload limit,
            // which has already set 413, or a body that broke off or was malformed, which gives
            // 400.
            response.status = tooLarge || response.status == 413 ? 413 : 400;
            closeAfterReply = true;
            return;
        }
        // The strong reference lasts for this call only, keeping the service alive while it
        // handles the request.
        auto service = weak.lock();
        if (!service) {
            response.status = 503;
            return;
        }
        // The status says only that the service answered; it stays 200 whatever the JSON from
        // Handle reports.
        response.status = 200;
        response.set_content(service->Handle(body, request.remote_addr), "application/json");
    });
    if (s.port == 0) {
        int port = http.bind_to_any_port(s.host.c_str());
        if (port <= 0) return fail("cannot bind " + s.host);
        // Records the port the system chose, which the caller could not know beforehand.
        boundPort_ = port;
    } else {
        if (!http.bind_to_port(s.host.c_str(), s.port))
            return fail("cannot bind " + s.host + ":" + std::to_string(s.port));
        boundPort_ = s.port;
    }
    return true;
}

// Blocks the calling thread while the server listens. Returns false at once if Bind has not
// created the server.
bool BackendHttpServer::Serve() {
    if (!impl_->http) return false;
    return impl_->http->listen_after_bind();
}

// Meant to be called from another thread, as Serve occupies its own until listening ends. Does
// nothing before Bind.
void BackendHttpServer::Stop() {
    if (impl_ && impl_->http) impl_->http->stop();
}

}  // namespace backend
