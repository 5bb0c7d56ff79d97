#pragma once
// An HTTP server on 127.0.0.1 that misbehaves on purpose, for the bounds of the real client:
// it serves every connection until destroyed, on its own thread.

#include "tests/platform/net/LoopbackServer.h"

#include <atomic>
#include <string>
#include <thread>

namespace platform_test {

class HostileServer {
public:
    enum class Behaviour {
        Silent,          // reads the request and never answers
        Endless,         // a 200 without a length, then body bytes for as long as the client reads
        Trickle,         // a 200 without a length, then a byte every 50 ms
        Announced,       // announces a huge Content-Length
        RedirectLoop,    // 302 to itself, for ever
        RedirectHops,    // 302 to /1, /2, ... then 200 "arrived" at /hops
        RedirectToFile,  // 302 to a file: address
    };

    explicit HostileServer(Behaviour behaviour, int hops = 0) : behaviour_(behaviour), hops_(hops) {
        fd_ = Listen(port_);
        listen(fd_, 8);
        thread_ = std::thread([this] { Serve(); });
    }
    ~HostileServer() {
        stop_ = true;
        thread_.join();
        close(fd_);
    }
    std::string Url(const std::string& path = "/") const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    int Connections() const { return connections_; }

private:
    void Serve() {
        while (!stop_) {
            pollfd waiting{fd_, POLLIN, 0};
            if (poll(&waiting, 1, 20) != 1) continue;
            const int client = accept(fd_, nullptr, nullptr);
            if (client < 0) continue;
            ++connections_;
            Answer(client, ReadRequest(client));
            close(client);
        }
    }

    static std::string ReadRequest(int client) {
        std::string request;
        char buffer[2048];
        while (request.find("\r\n\r\n") == std::string::npos) {
            pollfd readable{client, POLLIN, 0};
            if (poll(&readable, 1, 2000) != 1) break;
            const auto n = read(client, buffer, sizeof buffer);
            if (n <= 0) break;
            request.append(buffer, static_cast<std::size_t>(n));
        }
        return request;
    }

    // Writes until the client goes away or the server stops.
    bool Send(int client, const std::string& text) {
        return send(client, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size());
    }

    void Answer(int client, const std::string& request) {
        const std::string head = "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n";
        switch (behaviour_) {
            case Behaviour::Silent:
                while (!stop_) {
                    pollfd gone{client, POLLIN, 0};
                    if (poll(&gone, 1, 20) == 1) {
                        char c;
                        if (read(client, &c, 1) <= 0) return;
                    }
                }
                return;
            case Behaviour::Endless: {
                if (!Send(client, head)) return;
                const std::string chunk(16 * 1024, 'x');
                while (!stop_ && Send(client, chunk)) {
                }
                return;
            }
            case Behaviour::Trickle:
                if (!Send(client, head)) return;
                while (!stop_ && Send(client, "x"))
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                return;
            case Behaviour::Announced:
                Send(client,
                     "HTTP/1.1 200 OK\r\nContent-Length: 1099511627776\r\nConnection: close\r\n\r\nxx");
                return;
            case Behaviour::RedirectLoop:
                Send(client, "HTTP/1.1 302 Found\r\nLocation: " + Url("/again") +
                                 "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                return;
            case Behaviour::RedirectHops: {
                // GET /n -> /n+1 until `hops` redirects were made.
                const auto start = request.find(' ') + 2;
                const int n = std::atoi(request.c_str() + start);
                if (n < hops_)
                    Send(client, "HTTP/1.1 302 Found\r\nLocation: " + Url("/" + std::to_string(n + 1)) +
                                     "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                else
                    Send(client, Response("200 OK", "arrived"));
                return;
            }
            case Behaviour::RedirectToFile:
                Send(client,
                     "HTTP/1.1 302 Found\r\nLocation: file:///etc/passwd\r\nContent-Length: 0\r\n"
                     "Connection: close\r\n\r\n");
                return;
        }
    }

    Behaviour behaviour_;
    int hops_;
    std::atomic<bool> stop_{false};
    std::atomic<int> connections_{0};
    int fd_ = -1;
    int port_ = 0;
    std::thread thread_;
};

}  // namespace platform_test
