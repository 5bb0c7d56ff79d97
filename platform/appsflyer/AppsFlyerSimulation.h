#pragma once
// The attribution client simulated: consent, debug mode, start and ad revenue become records
// in the attribution sink and the trace (kind "attribution"). The simulated server answers the
// start's session request, and each revenue report made after the start, with a status code
// after a latency: the request-response and in-app-response handlers, on the main thread.
// A revenue record says whether the client had started ("started"): one reported before the
// start never reaches the server.
// The developer key is kept only to start the client: no record and no log line carries it,
// and any text given to the client's log has it masked.

#include "platform/RecordSink.h"
#include "platform/Simulation.h"
#include "platform/appsflyer/AppsFlyerClient.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Context;
}

namespace platform {
class RecordSink;
}

namespace platform::appsflyer {

class AppsFlyerSimulation : public AppsFlyerClient, public Simulation {
public:
    struct RevenueRecord {
        AdRevenueData data;
        std::map<std::string, std::string> extra;
    };

    // `sink` (not owned, may be null) receives every record.
    AppsFlyerSimulation(engine::Context& ctx, RecordSink* sink = nullptr);

    // AppsFlyerClient.
    void SetConsentData(const ConsentData& consent) override;
    void AddRequestResponseHandler(std::function<void(int statusCode)> handler) override;
    void AddInAppResponseHandler(std::function<void(int statusCode)> handler) override;
    void Log(const std::string& tag, const std::string& text) override;
    void SetIsDebug(bool debug) override;
    void InitSDK(const std::string& devKey) override;
    void StartSDK() override;
    void LogAdRevenue(const AdRevenueData& revenue, const std::map<std::string, std::string>& extra) override;

    void Pump(double realNow) override;

    // Control.
    void SetResponse(int statusCode, double latencySeconds);

    // Observations.
    const std::optional<ConsentData>& Consent() const { return consent_; }
    bool IsDebug() const { return debug_; }
    bool Initialized() const { return initialized_; }
    bool HasDevKey() const { return !devKey_.empty(); }
    bool Started() const { return started_; }
    int StartCount() const { return startCount_; }
    // The newest revenues and client log lines ("tag: text"): at least KeptRecords() of each.
    const std::vector<RevenueRecord>& Revenues() const { return revenues_; }
    const std::vector<std::string>& ClientLog() const { return clientLog_; }
    std::size_t KeptRecords() const { return keptRecords_; }
    void SetKeptRecords(std::size_t count) { keptRecords_ = count; }

private:
    void Record(nlohmann::json record);
    std::string Masked(std::string text) const;

    engine::Context& ctx_;
    RecordSink* sink_;
    std::optional<ConsentData> consent_;
    std::vector<std::function<void(int)>> requestHandlers_;
    std::vector<std::function<void(int)>> inAppHandlers_;
    std::vector<std::string> clientLog_;
    std::vector<RevenueRecord> revenues_;
    std::size_t keptRecords_ = kDefaultRecordTail;
    std::string devKey_;
    bool debug_ = false;
    bool initialized_ = false;
    bool started_ = false;
    int startCount_ = 0;
    int responseStatus_ = 200;
    double responseLatency_ = 0.5;
    double now_ = 0;
    struct Response {
        double due;
        bool inApp;
    };
    std::vector<Response> responses_;
};

}  // namespace platform::appsflyer
