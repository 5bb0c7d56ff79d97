#pragma once
// HTTP GET: a blocking call on libcurl, and the asynchronous client the game polls from the
// main thread (the connectivity probe, a remote-config address). Reached through
// engine::Context::Get<platform::net::HttpClient>().

#include <cstddef>
#include <memory>
#include <string>

namespace platform::net {

struct HttpResult {
    bool ok = false;  // a response with a 2xx status, read in full within the limits
    long status = 0;  // HTTP status, 0 when no response arrived
    std::string body;
    std::string error;  // why it failed; empty on success
};

// Bounds on every GET, so no answer can hold the game or fill its memory: the whole transfer
// (connecting, redirects and a trickling body included) ends at the time-out, a body larger
// than the cap is refused, and at most a few redirects are followed, only to http or https.
inline constexpr double kDefaultHttpTimeoutSeconds = 5.0;
inline constexpr std::size_t kProbeMaxBytes = 64 * 1024;
inline constexpr std::size_t kRemoteConfigMaxBytes = 1024 * 1024;
inline constexpr long kMaxRedirects = 3;

struct HttpLimits {
    double timeoutSeconds = kDefaultHttpTimeoutSeconds;  // 0 or less: the default
    std::size_t maxBytes = kProbeMaxBytes;               // 0: the default
};

// GET `url` with libcurl within `limits`. Only http and https addresses are fetched.
HttpResult HttpGet(const std::string& url, const HttpLimits& limits);
// The same with a time-out (0 or less: the default) and the remote-config size cap.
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
    // Starts a GET; the request reads done on a later frame. A time-out of 0 or less takes the
    // client's own (5 s unless its settings say otherwise), as does a size cap of 0.
    virtual std::shared_ptr<HttpRequest> Get(const std::string& url, double timeoutSeconds = 0,
                                             std::size_t maxBytes = 0) = 0;
};

}  // namespace platform::net
