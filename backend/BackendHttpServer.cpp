#include "backend/BackendHttpServer.h"

#include <arpa/inet.h>
#include <httplib.h>

#include <cstring>

#include "backend/BackendServer.h"

namespace backend {

bool IsLoopbackHost(std::string_view host) {
    if (host == "localhost") return true;
    std::string text(host);
    in_addr v4{};
    if (inet_pton(AF_INET, text.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (inet_pton(AF_INET6, text.c_str(), &v6) == 1)
        return std::memcmp(&v6, &in6addr_loopback, sizeof v6) == 0;
    return false;
}

struct BackendHttpServer::Impl {
    std::shared_ptr<BackendServer> service;
    HttpServerSettings settings;
    std::unique_ptr<httplib::Server> http;
};

BackendHttpServer::BackendHttpServer(std::shared_ptr<BackendServer> service, HttpServerSettings settings)
    : impl_(std::make_unique<Impl>()) {
    impl_->service = std::move(service);
    impl_->settings = std::move(settings);
}

BackendHttpServer::~BackendHttpServer() {
    Stop();
}

bool CheckServeAddress(const HttpServerSettings& s, std::string* error) {
    auto fail = [&](std::string message) {
        if (error) *error = std::move(message);
        return false;
    };
    const bool tls = !s.tlsCertFile.empty() || !s.tlsKeyFile.empty();
    if (tls && (s.tlsCertFile.empty() || s.tlsKeyFile.empty()))
        return fail("a TLS certificate needs its key and the key its certificate");
    if (!tls && !IsLoopbackHost(s.host))
        return fail("refusing to serve " + s.host +
                    " without TLS: give --tls-cert and --tls-key, or listen on loopback");
    if (s.port < 0 || s.port > 65535) return fail("port out of range");
    return true;
}

bool BackendHttpServer::Bind(std::string* error) {
    auto fail = [&](std::string message) {
        if (error) *error = std::move(message);
        return false;
    };
    const HttpServerSettings& s = impl_->settings;
    if (!CheckServeAddress(s, error)) return false;
    const bool tls = !s.tlsCertFile.empty();
    if (tls) {
        auto server = std::make_unique<httplib::SSLServer>(s.tlsCertFile.c_str(), s.tlsKeyFile.c_str());
        if (!server->is_valid()) return fail("cannot load the TLS certificate or key");
        impl_->http = std::move(server);
    } else {
        impl_->http = std::make_unique<httplib::Server>();
    }
    httplib::Server& http = *impl_->http;
    http.set_payload_max_length(s.maxRequestBytes);
    http.new_task_queue = [threads = s.threads] {
        return new httplib::ThreadPool(threads > 0 ? threads : 1);
    };
    std::weak_ptr<BackendServer> weak = impl_->service;
    http.Post("/api", [weak](const httplib::Request& request, httplib::Response& response) {
        auto service = weak.lock();
        if (!service) {
            response.status = 503;
            return;
        }
        response.status = 200;
        response.set_content(service->Handle(request.body), "application/json");
    });
    if (s.port == 0) {
        int port = http.bind_to_any_port(s.host.c_str());
        if (port <= 0) return fail("cannot bind " + s.host);
        boundPort_ = port;
    } else {
        if (!http.bind_to_port(s.host.c_str(), s.port))
            return fail("cannot bind " + s.host + ":" + std::to_string(s.port));
        boundPort_ = s.port;
    }
    return true;
}

bool BackendHttpServer::Serve() {
    if (!impl_->http) return false;
    return impl_->http->listen_after_bind();
}

void BackendHttpServer::Stop() {
    if (impl_ && impl_->http) impl_->http->stop();
}

}  // namespace backend
