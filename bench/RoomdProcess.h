#pragma once
// A roomd of its own for the benchmarks that measure it as a separate process: the built one,
// or the binary the ROOMD environment variable names (so an older build can be measured with
// the same clients), listening on a free loopback port, stopped with SIGTERM at the end.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>

extern char** environ;

namespace benchsupport {

inline uint16_t FreeUdpPort() {
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    close(fd);
    return ntohs(addr.sin_port);
}

class Roomd {
  public:
    explicit Roomd(const char* maxPlayers = "100") : port_(FreeUdpPort()) {
        const char* overridden = std::getenv("ROOMD");
        std::string binary = overridden ? overridden : std::string(BR_BINARY_DIR) + "/apps/roomd/roomd";
        std::string listen = "127.0.0.1:" + std::to_string(port_);
        const char* argv[] = {binary.c_str(),  "--listen", listen.c_str(),
                              "--max-players", maxPlayers, nullptr};
        ok_ = posix_spawn(&pid_, binary.c_str(), nullptr, nullptr, const_cast<char**>(argv), environ) == 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    ~Roomd() {
        if (!ok_) return;
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    bool ok() const { return ok_; }
    pid_t pid() const { return pid_; }
    uint16_t port() const { return port_; }

  private:
    uint16_t port_;
    pid_t pid_ = 0;
    bool ok_ = false;
};

}  // namespace benchsupport
