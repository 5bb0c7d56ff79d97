#pragma once
// A one-request HTTP server on 127.0.0.1 for tests of the real HTTP client.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>

namespace platform_test {

// A listening socket on 127.0.0.1 with an ephemeral port.
inline int Listen(int& port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return -1;
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    return fd;
}

// Answers one request with a fixed response, on its own thread.
class LoopbackServer {
public:
    explicit LoopbackServer(std::string response) : response_(std::move(response)) {
        fd_ = Listen(port_);
        listen(fd_, 1);
        thread_ = std::thread([this] { Serve(); });
    }
    ~LoopbackServer() {
        thread_.join();
        close(fd_);
    }
    std::string Url(const std::string& path = "/") const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    const std::string& Request() const { return request_; }

private:
    void Serve() {
        // Gives up after a while, so a client that never connects cannot hang the test.
        pollfd waiting{fd_, POLLIN, 0};
        if (poll(&waiting, 1, 5000) != 1) return;
        const int client = accept(fd_, nullptr, nullptr);
        if (client < 0) return;
        char buffer[2048];
        while (request_.find("\r\n\r\n") == std::string::npos) {
            const auto n = read(client, buffer, sizeof buffer);
            if (n <= 0) break;
            request_.append(buffer, static_cast<std::size_t>(n));
        }
        (void)!write(client, response_.data(), response_.size());
        close(client);
    }
    std::string response_;
    std::string request_;
    int fd_ = -1;
    int port_ = 0;
    std::thread thread_;
};

inline std::string Response(const std::string& status, const std::string& body) {
    return "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

// A loopback port with nothing listening on it.
inline int ClosedPort() {
    int port = 0;
    const int fd = Listen(port);
    close(fd);
    return port;
}

}  // namespace platform_test
