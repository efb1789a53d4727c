#pragma once
// One accepted connection of the backend's HTTP face, as the stream cpp-httplib parses
// requests from. cpp-httplib's own socket stream times out each read on its own, so a client
// that sends a byte every few seconds never ends its request and keeps a worker for good.
// This stream gives every phase of a request a deadline of its own and a byte budget:
//   - the TLS handshake and then the request line with the headers, until the blank line;
//   - the body, whatever its transfer encoding (the budget leaves room for chunk framing;
//     the exact body limit is the handler's, which answers 413);
//   - each reply write.
// Past a deadline or a budget every read fails, the request is cut, and the server closes
// the connection. The socket is non-blocking; every wait is a poll bounded by the phase's
// deadline and broken off when the server stops.
#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace backend {

struct HttpConnectionLimits {
    std::size_t headerBytes = 16 * 1024;
    std::size_t bodyBytes = 2 * 64 * 1024;
    std::chrono::milliseconds headerTime{5000};
    std::chrono::milliseconds bodyTime{10000};
    std::chrono::milliseconds writeTime{10000};
};

class HttpConnection final : public httplib::Stream {
  public:
    using Clock = std::chrono::steady_clock;

    // Takes `ssl` (may be null: plain TCP), not `fd`, which the caller closes afterwards.
    // `stopping` tells when the server shuts down.
    HttpConnection(int fd, SSL* ssl, HttpConnectionLimits limits, std::function<bool()> stopping);
    ~HttpConnection() override;
    HttpConnection(const HttpConnection&) = delete;
    HttpConnection& operator=(const HttpConnection&) = delete;

    // The TLS handshake, within the header deadline; true at once for plain TCP.
    bool Handshake();
    // Waits up to `idle` for the first byte of a next request; false on time-out, end of
    // stream or stop.
    bool WaitForRequest(std::chrono::milliseconds idle);
    // Starts the header phase of a new request: fresh deadline and budget.
    void BeginRequest();
    // True once a deadline or a budget has cut the current request.
    bool Cut() const { return cut_; }
    // Closes the sending side and reads what the client still sends, for at most a second,
    // so that a reply written before a refusal reaches a client that is still sending
    // (closing with unread data would reset the connection and lose the reply).
    void Linger();

    bool is_readable() const override;
    bool is_writable() const override;
    ssize_t read(char* ptr, size_t size) override;
    ssize_t write(const char* ptr, size_t size) override;
    void get_remote_ip_and_port(std::string& ip, int& port) const override;
    void get_local_ip_and_port(std::string& ip, int& port) const override;
    socket_t socket() const override { return fd_; }

  private:
    enum class Phase { Header, Body };
    enum class Wait { Read, Write };

    // Waits for the socket until `deadline`; false on time-out, error or stop.
    bool WaitFor(Wait what, Clock::time_point deadline) const;
    // Reads into the buffer; false when nothing could be read before the phase deadline.
    bool Fill();
    // One receive or send, waiting until `deadline`: bytes moved, 0 at end of stream, -1.
    ssize_t Receive(char* ptr, std::size_t size, Clock::time_point deadline);
    ssize_t Send(const char* ptr, std::size_t size, Clock::time_point deadline);
    void NoteHandedOut(const char* ptr, std::size_t size);

    int fd_;
    SSL* ssl_;
    HttpConnectionLimits limits_;
    std::function<bool()> stopping_;

    Phase phase_ = Phase::Header;
    Clock::time_point deadline_;
    std::size_t budget_ = 0;      // bytes the current phase may still hand out
    std::uint32_t lastFour_ = 0;  // the last bytes of the header phase, to find its blank line
    bool cut_ = false;
    bool ended_ = false;  // the client closed its side

    char buffer_[4096];
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
};

}  // namespace backend
