#include "platform/net/CurlHttp.h"

#include <curl/curl.h>

#include <mutex>

namespace platform::net {

namespace {

void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool IsWebAddress(const std::string& url) {
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

std::size_t AppendBody(char* data, std::size_t size, std::size_t count, void* body) {
    static_cast<std::string*>(body)->append(data, size * count);
    return size * count;
}

// Sets the options every GET shares; `errorText` must hold CURL_ERROR_SIZE bytes.
void Configure(CURL* easy, const std::string& url, double timeoutSeconds, std::string* body,
               char* errorText) {
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &AppendBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, body);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
    if (timeoutSeconds > 0)
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(timeoutSeconds * 1000.0 + 0.5));
    errorText[0] = '\0';
}

HttpResult Finish(CURL* easy, CURLcode code, std::string body, const char* errorText) {
    HttpResult r;
    if (code != CURLE_OK) {
        r.error = errorText && errorText[0] ? errorText : curl_easy_strerror(code);
        return r;
    }
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &r.status);
    r.body = std::move(body);
    r.ok = r.status >= 200 && r.status < 300;
    if (!r.ok) r.error = "HTTP status " + std::to_string(r.status);
    return r;
}

}  // namespace

HttpResult HttpGet(const std::string& url, double timeoutSeconds) {
    if (!IsWebAddress(url)) return {false, 0, {}, "Not an http or https address"};
    GlobalInit();
    CURL* easy = curl_easy_init();
    if (!easy) return {false, 0, {}, "Could not start an HTTP request"};
    std::string body;
    char errorText[CURL_ERROR_SIZE];
    Configure(easy, url, timeoutSeconds, &body, errorText);
    const CURLcode code = curl_easy_perform(easy);
    HttpResult r = Finish(easy, code, std::move(body), errorText);
    curl_easy_cleanup(easy);
    return r;
}

struct CurlHttpClient::Transfer {
    std::shared_ptr<HttpRequest> request;
    std::string body;
    char errorText[CURL_ERROR_SIZE];
};

CurlHttpClient::CurlHttpClient() {
    GlobalInit();
    multi_ = curl_multi_init();
}

CurlHttpClient::~CurlHttpClient() {
    for (auto& [easy, transfer] : transfers_) {
        curl_multi_remove_handle(static_cast<CURLM*>(multi_), static_cast<CURL*>(easy));
        curl_easy_cleanup(static_cast<CURL*>(easy));
    }
    if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

std::shared_ptr<HttpRequest> CurlHttpClient::Get(const std::string& url, double timeoutSeconds) {
    auto request = std::make_shared<HttpRequest>(url);
    CURL* easy = (multi_ && IsWebAddress(url)) ? curl_easy_init() : nullptr;
    if (!easy) {
        request->Complete(
            {false,
             0,
             {},
             IsWebAddress(url) ? "Could not start an HTTP request" : "Not an http or https address"});
        return request;
    }
    auto transfer = std::make_unique<Transfer>();
    transfer->request = request;
    Configure(easy, url, timeoutSeconds, &transfer->body, transfer->errorText);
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
        CURL* easy = msg->easy_handle;
        const CURLcode code = msg->data.result;
        auto it = transfers_.find(easy);
        if (it == transfers_.end()) continue;
        auto transfer = std::move(it->second);
        transfers_.erase(it);
        HttpResult r = Finish(easy, code, std::move(transfer->body), transfer->errorText);
        curl_multi_remove_handle(static_cast<CURLM*>(multi_), easy);
        curl_easy_cleanup(easy);
        transfer->request->Complete(std::move(r));
    }
}

}  // namespace platform::net
