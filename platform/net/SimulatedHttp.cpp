/*
 * Queues each GET with a due time and a time-out, both counted from the time of the latest Pump,
 * and completes it only inside a later Pump. Nothing finishes unless the owner keeps pumping.
 */
#include "platform/net/SimulatedHttp.h"

#include "platform/device/DeviceSimulation.h"

#include <limits>

namespace platform::net {

std::shared_ptr<HttpRequest> SimulatedHttp::Get(const std::string& url, double timeoutSeconds,
                                                std::size_t /*maxBytes*/) {
    auto request = std::make_shared<HttpRequest>(url);
    ++requestCount_;
    // Only a tail is kept: a long session probes every few seconds.
    urls_.push_back(url);
    KeepTail(urls_, keptUrls_);
    const double deadline =
        timeoutSeconds > 0 ? now_ + timeoutSeconds : std::numeric_limits<double>::infinity();
    inFlight_.push_back({request, now_ + device_.Profile().probeLatency, deadline});
    return request;
}

void SimulatedHttp::Pump(double realNow) {
    now_ = realNow;
    for (auto it = inFlight_.begin(); it != inFlight_.end();) {
        HttpRequest& request = *it->request;
        // Once both times have passed and nothing is held, the answer wins over the time-out: due
        // 2, deadline 3, pumped at 5 is answered. The 1e-9 absorbs rounding in summed clock times.
        if (realNow + 1e-9 >= it->deadline && (hold_ || realNow + 1e-9 < it->due)) {
            request.Complete({false, 0, {}, "Request timeout"});
        } else if (!hold_ && realNow + 1e-9 >= it->due) {
            if (device_.HasInternet())
                request.Complete({true, 200, {}, {}});
            else
                request.Complete({false, 0, {}, kNoInternetError});
        } else {
            ++it;
            continue;
        }
        // Erased only after Complete, because `request` refers to an object this entry may be the
        // last to own.
        it = inFlight_.erase(it);
    }
}

}  // namespace platform::net
