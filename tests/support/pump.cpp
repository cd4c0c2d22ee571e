/*
 * Runs the steps in order on the calling thread, round after round with a short sleep between;
 * they run at least once, even with no time given.
 */
#include "support/pump.hpp"

#include <chrono>
#include <thread>

namespace tavri::test {

bool pump(const std::vector<std::function<void(double)>>& steps, const std::function<bool()>& done, double seconds) {
    using clock = std::chrono::steady_clock;
    const auto start = clock::now();
    auto last = start;
    for (;;) {
        const auto now = clock::now();
        const double dt = std::chrono::duration<double>(now - last).count();
        last = now;
        for (const auto& s : steps) s(dt);
        if (done()) return true;
        // Checked after done(), so a late round that succeeds still counts.
        if (std::chrono::duration<double>(now - start).count() > seconds) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
}

}  // namespace tavri::test
