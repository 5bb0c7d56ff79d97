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
    // `defaults` bound requests that give no time-out or size cap of their own (the
    // connectivity probe): 5 s and 64 KiB unless set.
    explicit CurlHttpClient(HttpLimits defaults = {});
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;
    ~CurlHttpClient() override;

    std::shared_ptr<HttpRequest> Get(const std::string& url, double timeoutSeconds = 0,
                                     std::size_t maxBytes = 0) override;
    // Advances the transfers and completes the finished ones.
    void Pump(double realNow) override;
    int InFlight() const { return static_cast<int>(transfers_.size()); }

private:
    struct Transfer;
    HttpLimits defaults_;
    void* multi_ = nullptr;  // CURLM*
    std::map<void*, std::unique_ptr<Transfer>> transfers_;
};

}  // namespace platform::net
