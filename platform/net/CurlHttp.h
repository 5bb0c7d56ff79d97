#pragma once
// HTTP GET over the network with libcurl: the blocking HttpGet (Http.h) and a client whose
// transfers run without blocking on libcurl's multi interface, advanced by the Platform's pump
// on the main thread once a frame.

#include "platform/Simulation.h"
#include "platform/net/Http.h"

#include <map>
#include <memory>
#include <string>

namespace platform::net {

class CurlHttpClient : public HttpClient, public Simulation {
public:
    CurlHttpClient();
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;
    ~CurlHttpClient() override;

    std::shared_ptr<HttpRequest> Get(const std::string& url, double timeoutSeconds = 0) override;
    // Advances the transfers and completes the finished ones.
    void Pump(double realNow) override;
    int InFlight() const { return static_cast<int>(transfers_.size()); }

private:
    struct Transfer;
    void* multi_ = nullptr;  // CURLM*
    std::map<void*, std::unique_ptr<Transfer>> transfers_;
};

}  // namespace platform::net
