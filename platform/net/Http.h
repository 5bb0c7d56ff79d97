#pragma once
// HTTP GET: a blocking call on libcurl, and the asynchronous client the game polls from the
// main thread (the connectivity probe, a remote-config address). Reached through
// engine::Context::Get<platform::net::HttpClient>().

#include <memory>
#include <string>

namespace platform::net {

struct HttpResult {
    bool ok = false;  // a response with a 2xx status
    long status = 0;  // HTTP status, 0 when no response arrived
    std::string body;
    std::string error;  // why it failed; empty on success
};

// GET `url` with libcurl. A time-out of 0 or less waits as long as the transfer takes.
// Only http and https addresses are fetched; redirects are followed.
HttpResult HttpGet(const std::string& url, double timeoutSeconds = 0);

// One GET in flight. It completes on the main thread, during the client's pump.
class HttpRequest {
public:
    explicit HttpRequest(std::string url) : url_(std::move(url)) {}
    const std::string& Url() const { return url_; }
    bool IsDone() const { return done_; }
    const HttpResult& Result() const { return result_; }
    // Called by the client that serves the request.
    void Complete(HttpResult result) {
        result_ = std::move(result);
        done_ = true;
    }

private:
    std::string url_;
    HttpResult result_;
    bool done_ = false;
};

class HttpClient {
public:
    virtual ~HttpClient() = default;
    // Starts a GET; the request reads done on a later frame.
    virtual std::shared_ptr<HttpRequest> Get(const std::string& url, double timeoutSeconds = 0) = 0;
};

}  // namespace platform::net
