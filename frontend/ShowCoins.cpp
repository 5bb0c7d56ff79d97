#include "frontend/ShowCoins.h"

#include "engine/core/Context.h"
#include "engine/ui/Text.h"
#include "game/level/SavedProgress.h"

#include <charconv>

void ShowCoins::Update() {
    if (!CoinText) return;
    // Written in place: the label is refreshed every frame and must not allocate for it.
    char digits[16];
    const auto end =
        std::to_chars(digits, digits + sizeof digits, SavedProgress::PlayerCoins(*Ctx().prefs)).ptr;
    CoinText->text.assign(digits, end);
}
