/*
 * Rewrites a label once a second from a coroutine started on each enabling; a start of 0 or less
 * goes straight to "Go!".
 */
#include "frontend/adtimer.h"

#include "engine/ui/Text.h"

#include <string>

void adtimer::OnEnable() { StartCoroutine(Countdown()); }

engine::Routine adtimer::Countdown() {
    int n = startTime;
    while (n > 0) {
        if (countdownText) countdownText->text = "AD in \n" + std::to_string(n);
        co_await engine::WaitForSeconds{1};
        --n;
    }
    if (countdownText) countdownText->text = "Go!";
    co_await engine::WaitForSeconds{1};
    if (countdownText) countdownText->text.clear();
}
