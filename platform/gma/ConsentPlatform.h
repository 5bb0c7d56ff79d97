#pragma once
// The consent platform that comes with the ads client: consent-information update, status,
// and the consent form. Its callbacks arrive off the main thread, as on a phone; callers hand
// main-thread work to the dispatcher. Provided through Ctx().Provide<platform::gma::ConsentPlatform>().

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform::gma {

enum class ConsentStatus { Unknown = 0, NotRequired = 1, Required = 2, Obtained = 3 };
// "Unknown", "NotRequired", "Required", "Obtained".
const char* ConsentStatusName(ConsentStatus status);

struct ConsentRequestParameters {
    bool TagForUnderAgeOfConsent = false;
};

struct FormError {
    int ErrorCode = 0;
    std::string Message;
    const std::string& GetMessage() const { return Message; }
    std::string ToString() const;
};

class ConsentForm {
public:
    virtual ~ConsentForm() = default;
    // Shows the form; the callback runs when the user dismisses it (with an error, or none).
    virtual void Show(std::function<void(std::optional<FormError>)> onDismissed) = 0;
};

class ConsentPlatform {
public:
    virtual ~ConsentPlatform() = default;

    virtual void Update(const ConsentRequestParameters& parameters,
                        std::function<void(std::optional<FormError>)> onConsentInfoUpdated) = 0;
    virtual ConsentStatus GetConsentStatus() const = 0;
    virtual bool IsConsentFormAvailable() const = 0;
    virtual void LoadForm(
        std::function<void(std::shared_ptr<ConsentForm>, std::optional<FormError>)> onLoaded) = 0;
};

}  // namespace platform::gma
