/*
 * Stands in for the attribution client: calls become records for the sink and the trace, and the
 * replies a server would give are queued with a due time. Pump advances the clock and hands due
 * replies to the request or in-app handlers. Initialisation must precede the start, and revenue
 * gets a reply only once started.
 */
#include "platform/appsflyer/AppsFlyerSimulation.h"

#include "engine/core/Context.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "platform/RecordSink.h"

namespace platform::appsflyer {

AppsFlyerSimulation::AppsFlyerSimulation(engine::Context& ctx, RecordSink* sink) : ctx_(ctx), sink_(sink) {}

void AppsFlyerSimulation::Record(nlohmann::json record) {
    // The sink takes its copy first, because the trace then receives the record by move.
    if (sink_) sink_->Write(record);
    if (ctx_.trace) ctx_.trace->Record("attribution", std::move(record));
}

std::string AppsFlyerSimulation::Masked(std::string text) const {
    // An empty key would match at every position and the loop would not end.
    if (devKey_.empty()) return text;
    // The search resumes three characters on, just past the inserted mask, so the mask itself is
    // not scanned again.
    for (auto at = text.find(devKey_); at != std::string::npos; at = text.find(devKey_, at + 3))
        text.replace(at, devKey_.size(), "***");
    return text;
}

void AppsFlyerSimulation::SetConsentData(const ConsentData& consent) {
    consent_ = consent;
    Record({{"action", "consent"},
            {"gdpr", consent.isUserSubjectToGDPR},
            {"data_usage", consent.hasConsentForDataUsage},
            {"ads_personalization", consent.hasConsentForAdsPersonalization}});
}

void AppsFlyerSimulation::AddRequestResponseHandler(std::function<void(int)> handler) {
    if (handler) requestHandlers_.push_back(std::move(handler));
}

void AppsFlyerSimulation::AddInAppResponseHandler(std::function<void(int)> handler) {
    // Empty handlers are dropped here because calling one in Pump would throw.
    if (handler) inAppHandlers_.push_back(std::move(handler));
}

void AppsFlyerSimulation::Log(const std::string& tag, const std::string& text) {
    // Masked once, after joining, so the engine log and the kept list both get the masked line.
    std::string line = Masked(tag + ": " + text);
    if (ctx_.log) ctx_.log->Info(line);
    clientLog_.push_back(std::move(line));
    KeepTail(clientLog_, keptRecords_);
}

void AppsFlyerSimulation::SetIsDebug(bool debug) { debug_ = debug; }

void AppsFlyerSimulation::InitSDK(const std::string& devKey) {
    devKey_ = devKey;
    initialized_ = true;
    // Only whether a key was given is recorded, never the key.
    Record({{"action", "init"}, {"has_dev_key", !devKey.empty()}, {"debug", debug_}});
}

void AppsFlyerSimulation::StartSDK() {
    // Counts refused starts as well.
    ++startCount_;
    if (!initialized_) {
        if (ctx_.log) ctx_.log->Warning("AppsFlyer: start before initialisation is ignored");
        return;
    }
    started_ = true;
    Record({{"action", "start"},
            {"consent", consent_ ? nlohmann::json(consent_->isUserSubjectToGDPR ? "gdpr" : "non_gdpr")
                                 : nlohmann::json(nullptr)}});
    // Due times count from the last pumped time: at 10.0 with a latency of 0.5, the reply is due
    // at 10.5.
    responses_.push_back({now_ + responseLatency_, false});
}

void AppsFlyerSimulation::LogAdRevenue(const AdRevenueData& revenue,
                                       const std::map<std::string, std::string>& extra) {
    revenues_.push_back({revenue, extra});
    KeepTail(revenues_, keptRecords_);
    // Revenue logged before the start is still kept and recorded, marked as not started, but gets
    // no reply.
    if (started_) responses_.push_back({now_ + responseLatency_, true});
    Record({{"action", "revenue"},
            {"monetization_network", revenue.monetizationNetwork},
            {"mediation_network", static_cast<int>(revenue.mediationNetwork)},
            {"currency", revenue.currencyIso4217Code},
            {"revenue", revenue.eventRevenue},
            {"params", extra},
            {"started", started_}});
}

void AppsFlyerSimulation::SetResponse(int statusCode, double latencySeconds) {
    // The status is read at delivery, so a change also affects replies already queued; the latency
    // applies to later ones.
    responseStatus_ = statusCode;
    responseLatency_ = latencySeconds;
}

void AppsFlyerSimulation::Pump(double realNow) {
    now_ = realNow;
    // Due replies leave the queue before any handler runs, since a handler may log revenue and so
    // add to the queue; such additions wait for a later pump.
    std::vector<Response> due;
    for (auto it = responses_.begin(); it != responses_.end();) {
        // The small tolerance keeps rounding in the sum from delaying a reply by a frame.
        if (realNow + 1e-9 >= it->due) {
            due.push_back(*it);
            it = responses_.erase(it);
        } else {
            ++it;
        }
    }
    for (const auto& response : due) {
        // Iterates over a copy, so a handler may register another without disturbing the loop.
        const auto handlers = response.inApp ? inAppHandlers_ : requestHandlers_;
        for (const auto& handler : handlers) handler(responseStatus_);
    }
}

}  // namespace platform::appsflyer
