#pragma once
// HTTP answered as the simulated device says: a GET succeeds after the device's probe latency
// when the device is reachable with internet behind it, and fails with an error text
// otherwise. The answer is decided when the request completes.

#include "platform/RecordSink.h"
#include "platform/Simulation.h"
#include "platform/net/Http.h"

#include <memory>
#include <string>
#include <vector>

namespace platform::device {
class DeviceSimulation;
}

namespace platform::net {

class SimulatedHttp : public HttpClient, public Simulation {
public:
    explicit SimulatedHttp(const device::DeviceSimulation& device) : device_(device) {}

    std::shared_ptr<HttpRequest> Get(const std::string& url, double timeoutSeconds = 0,
                                     std::size_t maxBytes = 0) override;
    void Pump(double realNow) override;

    // Control: held requests never complete until released.
    void Hold(bool hold) { hold_ = hold; }
    // Observations.
    int RequestCount() const { return requestCount_; }
    // The most recent requested addresses, oldest first: at least KeptUrls() of them.
    const std::vector<std::string>& RequestedUrls() const { return urls_; }
    std::size_t KeptUrls() const { return keptUrls_; }
    void SetKeptUrls(std::size_t count) { keptUrls_ = count; }
    static constexpr std::size_t kDefaultKeptUrls = kDefaultRecordTail;
    int InFlight() const { return static_cast<int>(inFlight_.size()); }

    static constexpr const char* kNoInternetError = "Cannot connect to destination host";

private:
    struct InFlightRequest {
        std::shared_ptr<HttpRequest> request;
        double due;
        double deadline;  // time-out, or infinity
    };
    const device::DeviceSimulation& device_;
    std::vector<InFlightRequest> inFlight_;
    std::vector<std::string> urls_;
    double now_ = 0;
    bool hold_ = false;
    int requestCount_ = 0;
    std::size_t keptUrls_ = kDefaultKeptUrls;
};

}  // namespace platform::net
