/*
 * Fetches web addresses with libcurl in two ways that share their option setup and result
 * handling. The blocking call runs one transfer to its end. The client starts transfers in Get,
 * keeps each one's buffers in a map keyed by its curl handle, and moves them forward only when
 * Pump runs, where finished ones leave the map and complete their request. Both ways cap time and
 * body size.
 */
#include "platform/net/CurlHttp.h"

#include <curl/curl.h>

#include <cmath>
#include <mutex>

namespace platform::net {

namespace {

void GlobalInit() {
    // curl_global_init has to come before other libcurl use; the flag runs it once even if several
    // threads make the first request together.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool IsWebAddress(const std::string& url) {
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

// What one transfer collects; the body stops growing at its cap.
struct Sink {
    std::string body;
    std::size_t maxBytes = 0;
    bool tooLarge = false;
};

std::size_t AppendBody(char* data, std::size_t size, std::size_t count, void* target) {
    auto& sink = *static_cast<Sink*>(target);
    const std::size_t bytes = size * count;
    // The body never exceeds the cap, so the subtraction cannot wrap. With a cap of 65536 and
    // 65000 bytes held, 536 more fit and 537 are refused.
    if (bytes > sink.maxBytes - sink.body.size()) {
        // Returning less than given ends the transfer with a write error.
        sink.tooLarge = true;
        return 0;
    }
    sink.body.append(data, bytes);
    return bytes;
}

HttpLimits Effective(const HttpLimits& given, const HttpLimits& defaults) {
    HttpLimits out = given;
    // Written as !(x > 0) so that NaN fails too; infinity needs the second test.
    if (!(out.timeoutSeconds > 0) || !std::isfinite(out.timeoutSeconds))
        out.timeoutSeconds = defaults.timeoutSeconds;
    // The defaults may be unusable themselves, so the constant is the last resort.
    if (!(out.timeoutSeconds > 0) || !std::isfinite(out.timeoutSeconds))
        out.timeoutSeconds = kDefaultHttpTimeoutSeconds;
    if (out.maxBytes == 0) out.maxBytes = defaults.maxBytes ? defaults.maxBytes : kProbeMaxBytes;
    return out;
}

// Sets the options every GET shares; `errorText` must hold CURL_ERROR_SIZE bytes.
void Configure(CURL* easy, const std::string& url, const HttpLimits& limits, Sink* sink, char* errorText) {
    sink->maxBytes = limits.maxBytes;
    // Capping at an hour before the cast keeps the value within a long, and adding 0.5 rounds to
    // the nearest millisecond: 5 s gives 5000.
    const long timeoutMs = static_cast<long>(std::min(limits.timeoutSeconds, 3600.0) * 1000.0 + 0.5);
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // Keeps libcurl from using signals for time-outs, which is unsafe in a program with several
    // threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &AppendBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, sink);
    // libcurl keeps this pointer and the sink's, so both must stay at their address until the
    // handle is cleaned up.
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
    // The whole transfer, a trickling body included, ends at the time-out.
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    // An announced length over the cap is refused before any of the body is read.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
    // libcurl may fail without writing a message; the empty text lets Finish fall back to the
    // general one for the code.
    errorText[0] = '\0';
}

HttpResult Finish(CURL* easy, CURLcode code, Sink& sink, const char* errorText) {
    HttpResult r;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &r.status);
    // Tested before the general failure, because a body cut off by AppendBody would otherwise be
    // reported as a mere write error. The partial body is dropped.
    if (sink.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        r.error = "Answer larger than " + std::to_string(sink.maxBytes) + " bytes";
        return r;
    }
    if (code != CURLE_OK) {
        r.error = errorText && errorText[0] ? errorText : curl_easy_strerror(code);
        return r;
    }
    r.body = std::move(sink.body);
    // A 404 read in full is not ok, yet it keeps its body and status beside the error.
    r.ok = r.status >= 200 && r.status < 300;
    if (!r.ok) r.error = "HTTP status " + std::to_string(r.status);
    return r;
}

}  // namespace

HttpResult HttpGet(const std::string& url, const HttpLimits& limits) {
    if (!IsWebAddress(url)) return {false, 0, {}, "Not an http or https address"};
    GlobalInit();
    CURL* easy = curl_easy_init();
    if (!easy) return {false, 0, {}, "Could not start an HTTP request"};
    Sink sink;
    char errorText[CURL_ERROR_SIZE];
    Configure(easy, url, Effective(limits, {}), &sink, errorText);
    const CURLcode code = curl_easy_perform(easy);
    HttpResult r = Finish(easy, code, sink, errorText);
    curl_easy_cleanup(easy);
    return r;
}

HttpResult HttpGet(const std::string& url, double timeoutSeconds) {
    return HttpGet(url, HttpLimits{timeoutSeconds, kRemoteConfigMaxBytes});
}

struct CurlHttpClient::Transfer {
    std::shared_ptr<HttpRequest> request;
    Sink sink;
    char errorText[CURL_ERROR_SIZE];
};

CurlHttpClient::CurlHttpClient(HttpLimits defaults) : defaults_(Effective(defaults, {})) {
    GlobalInit();
    multi_ = curl_multi_init();
}

CurlHttpClient::~CurlHttpClient() {
    // Each handle leaves the multi handle before either is freed. Requests still in flight are not
    // completed, so a caller holding one keeps seeing IsDone false.
    for (auto& [easy, transfer] : transfers_) {
        curl_multi_remove_handle(static_cast<CURLM*>(multi_), static_cast<CURL*>(easy));
        curl_easy_cleanup(static_cast<CURL*>(easy));
    }
    if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

std::shared_ptr<HttpRequest> CurlHttpClient::Get(const std::string& url, double timeoutSeconds,
                                                 std::size_t maxBytes) {
    auto request = std::make_shared<HttpRequest>(url);
    CURL* easy = (multi_ && IsWebAddress(url)) ? curl_easy_init() : nullptr;
    // A refused address gives a request that is already done on return, without waiting for a
    // pump.
    if (!easy) {
        request->Complete(
            {false,
             0,
             {},
             IsWebAddress(url) ? "Could not start an HTTP request" : "Not an http or https address"});
        return request;
    }
    // Allocated on its own because libcurl holds pointers into it; moving the owner into the map
    // leaves the object in place.
    auto transfer = std::make_unique<Transfer>();
    transfer->request = request;
    Configure(easy, url, Effective({timeoutSeconds, maxBytes}, defaults_), &transfer->sink,
              transfer->errorText);
    curl_multi_add_handle(static_cast<CURLM*>(multi_), easy);
    transfers_[easy] = std::move(transfer);
    return request;
}

void CurlHttpClient::Pump(double /*realNow*/) {
    if (transfers_.empty()) return;
    int running = 0;
    curl_multi_perform(static_cast<CURLM*>(multi_), &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(static_cast<CURLM*>(multi_), &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        // Handle and result are copied out first, as the message does not survive
        // curl_multi_remove_handle.
        CURL* easy = msg->easy_handle;
        const CURLcode code = msg->data.result;
        auto it = transfers_.find(easy);
        if (it == transfers_.end()) continue;
        // Taking ownership here keeps the error buffer and sink alive until the handle is cleaned
        // up, although the map entry is already gone.
        auto transfer = std::move(it->second);
        transfers_.erase(it);
        HttpResult r = Finish(easy, code, transfer->sink, transfer->errorText);
        curl_multi_remove_handle(static_cast<CURLM*>(multi_), easy);
        curl_easy_cleanup(easy);
        transfer->request->Complete(std::move(r));
    }
}

}  // namespace platform::net
