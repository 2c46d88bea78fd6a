#pragma once

#include <system_error>
#include <thread>

namespace jet {

// Runs `beside` on a second thread while this one runs `here`, and returns when both are done;
// with no thread to be had, this one runs both. The two share nothing they write.
template<typename Beside, typename Here>
void inTwoThreads(const Beside& beside, const Here& here)
{
    std::jthread other;
    try {
        other = std::jthread(beside);
    } catch (const std::system_error&) {
        beside();
    }
    here();
}

} // namespace jet
