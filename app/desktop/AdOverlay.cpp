/*
 * Turns the state of two simulated ad networks into what the desktop window draws over the game:
 * banner boxes, the full-screen ad with its reward countdown, and the debugger's unit list. Update
 * tracks the full-screen ad and pays its reward on each call, but goes through ReadBoxes for the
 * banners only when kRefreshSeconds has passed or the window changed size. Close acts on the
 * simulations, so shown_ and boxes_ catch up in a later Update. Elapsed time is measured on the
 * clock the caller passes in.
 */
#include "app/desktop/AdOverlay.h"

#include "platform/gma/GmaSimulation.h"
#include "platform/max/MaxSimulation.h"

#include <algorithm>

namespace cellbreak::desktop {

namespace {

// Grid place (column, row) of a banner position of the ads client.
void GridOf(platform::gma::AdPosition p, int& column, int& row) {
    using P = platform::gma::AdPosition;
    // Top centre is the starting place, so a case sets only the coordinates that differ from it.
    column = 1;
    row = 0;
    switch (p) {
        case P::Top: break;
        case P::Bottom: row = 2; break;
        case P::TopLeft: column = 0; break;
        case P::TopRight: column = 2; break;
        case P::BottomLeft: column = 0, row = 2; break;
        case P::BottomRight: column = 2, row = 2; break;
        case P::Center: row = 1; break;
    }
}

// MAX positions run top-left, top-centre, top-right, centred, centre-left, centre-right,
// bottom-left, bottom-centre, bottom-right (banners and ad views alike).
void GridOfMax(int position, int& column, int& row) {
    static constexpr int kColumn[] = {0, 1, 2, 1, 0, 2, 0, 1, 2};
    static constexpr int kRow[] = {0, 0, 0, 1, 1, 1, 2, 2, 2};
    // A position outside 0 to 8 falls back to 7, bottom centre: column 1, row 2.
    const int i = position >= 0 && position < 9 ? position : 7;
    column = kColumn[i];
    row = kRow[i];
}

bool IsRewarded(platform::gma::AdFormat f) {
    return f == platform::gma::AdFormat::Rewarded || f == platform::gma::AdFormat::RewardedInterstitial;
}

}  // namespace

PixelRect AdOverlay::Place(float widthDp, float heightDp, int column, int row, float windowWidth,
                           float windowHeight) {
    // In a 1280 x 720 window one dp is 2 pixels, so a 320 x 50 banner becomes 640 x 100; column 1
    // puts it at x = 320 and row 2 at y = 620. Capping the size at the window's keeps x and y from
    // going negative.
    const float dp = windowHeight / kScreenHeightDp;
    const float w = std::min(widthDp * dp, windowWidth);
    const float h = std::min(heightDp * dp, windowHeight);
    const float x = column == 0 ? 0 : column == 1 ? (windowWidth - w) * 0.5f : windowWidth - w;
    const float y = row == 0 ? 0 : row == 1 ? (windowHeight - h) * 0.5f : windowHeight - h;
    return {x, y, w, h};
}

PixelRect AdOverlay::CloseButton(float windowWidth, float windowHeight) {
    // At 720 pixels high the side is 50.4. The left edge lies 1.5 sides in from the right, which
    // leaves half a side of margin there and at the top. Below about 343 pixels of height the
    // minimum of 24 takes over.
    const float size = std::max(24.0f, windowHeight * 0.07f);
    return {windowWidth - size * 1.5f, size * 0.5f, size, size};
}

void AdOverlay::Update(platform::gma::GmaSimulation& gma, platform::max::MaxSimulation& max, double now,
                       float windowWidth, float windowHeight) {
    // The full-screen ad: the ads client's first, as only one can be up at a time.
    ShownAd next;
    if (gma.HasShownAd()) {
        const auto format = gma.ShownAdFormat();
        next.up = true;
        next.network = "AdMob";
        next.format = platform::gma::AdFormatName(format);
        next.unit = gma.ShownAdUnit();
        next.rewarded = IsRewarded(format);
    } else if (auto onScreen = max.AdOnScreen()) {
        next.up = true;
        next.network = "AppLovin MAX";
        next.format = platform::max::FormatKey(onScreen->format);
        next.unit = onScreen->unitId;
        next.rewarded = onScreen->format == platform::max::Format::Rewarded;
    }
    // Network, unit and format together identify the ad; while they match, its start time and
    // earned reward carry over from the previous call.
    const bool same = next.up && shown_.up && next.network == shown_.network && next.unit == shown_.unit &&
                      next.format == shown_.format;
    if (!next.up) {
        shown_ = ShownAd{};
        shownSince_ = -1;
    } else {
        if (!same) {
            shownSince_ = now;
            next.rewardEarned = false;
        } else {
            // `next` is built afresh on each call, so without this copy the reward would be paid
            // again on every Update after the countdown.
            next.rewardEarned = shown_.rewardEarned;
        }
        next.seconds = now - shownSince_;
        // `next` is moved from here, so the countdown below works on shown_ alone.
        shown_ = std::move(next);
        if (shown_.rewarded && !shown_.rewardEarned) {
            // An ad up for 3.5 seconds has 1.5 left; from 5 seconds on this is 0 and the network
            // showing the ad pays.
            shown_.rewardLeft = std::max(0.0, kRewardSeconds - shown_.seconds);
            if (shown_.rewardLeft <= 0) {
                if (shown_.network == "AdMob")
                    gma.EarnShownAdReward();
                else
                    max.EarnReward();
                shown_.rewardEarned = true;
            }
        }
        if (shown_.rewardEarned) shown_.rewardLeft = 0;
    }

    debuggerOpen_ = max.IsMediationDebuggerOpen();
    // A resize refreshes at once, since boxes hold window pixels and would be misplaced until the
    // next interval.
    if (now - lastRefresh_ >= kRefreshSeconds || windowWidth != lastW_ || windowHeight != lastH_) {
        lastRefresh_ = now;
        lastW_ = windowWidth;
        lastH_ = windowHeight;
        // Adaptive banners take the window's width in dp.
        gma.SetScreenWidth(static_cast<int>(windowWidth / (windowHeight / kScreenHeightDp)));
        // The width set just above is in dp, 640 for a 1280 x 720 window, and goes in before the
        // banners are read.
        ReadBoxes(gma, max, windowWidth, windowHeight);
        if (debuggerOpen_)
            units_ = max.UnitStates();
        else
            units_.clear();
    }
}

void AdOverlay::ReadBoxes(platform::gma::GmaSimulation& gma, platform::max::MaxSimulation& max, float w, float h) {
    boxes_.clear();
    for (const auto& view : gma.Banners()) {
        if (!view || !view->IsVisible()) continue;
        const auto size = view->GetAdSize();
        int column = 1, row = 0;
        GridOf(view->GetPosition(), column, row);
        using Kind = platform::gma::AdSize::Kind;
        const char* format = size.Type == Kind::MediumRectangle    ? "mrec"
                             : size.Type == Kind::AnchoredAdaptive ? "adaptive banner"
                                                                   : "banner";
        boxes_.push_back({Place(static_cast<float>(size.Width), static_cast<float>(size.Height), column, row, w, h),
                          "AdMob", format, view->GetAdUnitID()});
    }
    for (const auto& unit : max.UnitStates()) {
        if (unit.format != platform::max::Format::Banner && unit.format != platform::max::Format::MRec) continue;
        if (!unit.visible) continue;
        const auto* view = max.FindAdView(unit.format, unit.unitId);
        // A visible unit without an ad view has no position to draw at, so it gets no box.
        if (!view) continue;
        const bool mrec = unit.format == platform::max::Format::MRec;
        // An MREC is 300 x 250 dp. A banner is 50 high and takes its view's width, or 320 when
        // that is not positive.
        const float widthDp = mrec ? 300 : (view->widthDp > 0 ? view->widthDp : 320);
        int column = 1, row = 2;
        GridOfMax(view->position, column, row);
        boxes_.push_back({Place(widthDp, mrec ? 250.0f : 50.0f, column, row, w, h), "AppLovin MAX",
                          mrec ? "mrec" : "banner", unit.unitId});
    }
}

bool AdOverlay::Close(platform::gma::GmaSimulation& gma, platform::max::MaxSimulation& max) {
    // The full-screen ad comes before the debugger, and its own close decides the result: if that
    // returns false, the debugger is left alone.
    if (gma.HasShownAd()) return gma.CloseShownAd();
    if (max.HasAdOnScreen()) return max.CloseAd();
    if (max.IsMediationDebuggerOpen()) {
        max.CloseMediationDebugger();
        // Cleared here so that DebuggerOpen() is right before the next Update.
        debuggerOpen_ = false;
        return true;
    }
    return false;
}

}  // namespace cellbreak::desktop
