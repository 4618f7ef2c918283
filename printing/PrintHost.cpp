/*
 * Keeps the last status shown, and makes the pump count calls, sleep for the time asked and end on
 * a scripted quit.
 */
#include "printing/PrintHost.h"

#include <chrono>
#include <thread>

namespace tarnok {

void HeadlessPrintHost::SetStatus(const std::u16string& text) { status = text; }

bool HeadlessPrintHost::PumpMessagesFor(unsigned ms) {
    ++pumps;
    // With quitAfter 2, the second call returns false without sleeping or adding to waitedMs; 0
    // never quits.
    if (quitAfter > 0 && --quitAfter == 0) return false;
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    waitedMs += ms;
    return true;
}

}  // namespace tarnok
