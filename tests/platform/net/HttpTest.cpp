// HTTP GET on libcurl against a server on loopback, a closed port, and the simulated client.

#include "platform/net/CurlHttp.h"
#include "platform/net/Http.h"
#include "platform/net/SimulatedHttp.h"

#include "engine/core/Engine.h"
#include "platform/device/DeviceSimulation.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

using namespace platform::net;

namespace {

// A listening socket on 127.0.0.1 with an ephemeral port.
int Listen(int& port) {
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

std::string Response(const std::string& status, const std::string& body) {
    return "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

// A loopback port with nothing listening on it.
int ClosedPort() {
    int port = 0;
    const int fd = Listen(port);
    close(fd);
    return port;
}

TEST(HttpGetTest, LoopbackServerAnswers) {
    LoopbackServer server(Response("200 OK", "pong"));
    const auto r = HttpGet(server.Url("/generate_204"), 5.0);
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "pong");
    EXPECT_TRUE(r.error.empty());
    EXPECT_EQ(server.Request().rfind("GET /generate_204 HTTP/1.1\r\n", 0), 0u) << server.Request();
}

TEST(HttpGetTest, ErrorStatusFailsWithItsCode) {
    LoopbackServer server(Response("404 Not Found", "missing"));
    const auto r = HttpGet(server.Url(), 5.0);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.status, 404);
    EXPECT_EQ(r.error, "HTTP status 404");
}

TEST(HttpGetTest, ClosedPortFailsWithAnErrorText) {
    const auto r = HttpGet("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/", 5.0);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(r.error.empty());
}

TEST(HttpGetTest, OnlyWebAddressesAreFetched) {
    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/", "127.0.0.1", ""}) {
        const auto r = HttpGet(url, 1.0);
        EXPECT_FALSE(r.ok) << url;
        EXPECT_EQ(r.error, "Not an http or https address") << url;
    }
}

TEST(CurlHttpClientTest, TransfersCompleteDuringThePump) {
    LoopbackServer server(Response("200 OK", "ok"));
    CurlHttpClient client;
    auto request = client.Get(server.Url(), 5.0);
    EXPECT_FALSE(request->IsDone());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!request->IsDone() && std::chrono::steady_clock::now() < deadline) client.Pump(0);
    ASSERT_TRUE(request->IsDone());
    EXPECT_TRUE(request->Result().ok) << request->Result().error;
    EXPECT_EQ(request->Result().body, "ok");
    EXPECT_EQ(client.InFlight(), 0);

    auto refused = client.Get("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/", 5.0);
    while (!refused->IsDone() && std::chrono::steady_clock::now() < deadline) client.Pump(0);
    ASSERT_TRUE(refused->IsDone());
    EXPECT_FALSE(refused->Result().ok);
    EXPECT_FALSE(refused->Result().error.empty());

    auto bad = client.Get("gopher://x", 1.0);
    EXPECT_TRUE(bad->IsDone()) << "refused at once";
}

class SimulatedHttpTest : public ::testing::Test {
protected:
    engine::Engine engine;
    platform::device::DeviceSimulation device{engine.Ctx(), {}};
    SimulatedHttp http{device};
};

TEST_F(SimulatedHttpTest, AnswersAsTheDeviceSaysAfterTheProbeLatency) {
    http.Pump(1.0);
    auto ok = http.Get("https://probe/");
    http.Pump(1.05);
    EXPECT_FALSE(ok->IsDone());
    http.Pump(1.1);
    ASSERT_TRUE(ok->IsDone());
    EXPECT_TRUE(ok->Result().ok);

    device.SetInternet(false);
    auto failed = http.Get("https://probe/");
    http.Pump(1.2);
    ASSERT_TRUE(failed->IsDone());
    EXPECT_EQ(failed->Result().error, SimulatedHttp::kNoInternetError);
    EXPECT_EQ(http.RequestCount(), 2);
}

TEST_F(SimulatedHttpTest, HeldRequestWaitsAndTimesOutOnlyWithATimeOut) {
    http.Hold(true);
    auto forever = http.Get("https://probe/");
    auto bounded = http.Get("https://probe/", 2.0);
    http.Pump(1.9);
    EXPECT_FALSE(bounded->IsDone());
    http.Pump(2.0);
    ASSERT_TRUE(bounded->IsDone());
    EXPECT_EQ(bounded->Result().error, "Request timeout");
    http.Pump(100.0);
    EXPECT_FALSE(forever->IsDone());
    http.Hold(false);
    http.Pump(100.1);
    EXPECT_TRUE(forever->IsDone());
}

}  // namespace
