/*
 * Reads the system's steady and wall clocks behind a replaceable Clock; the whole-number helpers
 * go through clock(), so they follow a replacement too.
 */
#include "engine/core/clock.hpp"

#include <chrono>
#include <cmath>
#include <ctime>

namespace engine {

namespace {

const auto g_start = std::chrono::steady_clock::now();

Clock& real_clock() {
    static Clock c;
    return c;
}

// Not owned: a clock set here must stay alive until another one or nullptr is set.
Clock* g_clock = nullptr;

}  // namespace

Clock::~Clock() = default;

double Clock::engine_seconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - g_start).count();
}

double Clock::unix_seconds() const {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

int Clock::utc_offset_seconds() const {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!localtime_r(&now, &local)) return 0;
    // Seconds east of UTC with daylight saving included, such as 7200 for UTC+2.
    return static_cast<int>(local.tm_gmtoff);
}

Clock& clock() { return g_clock ? *g_clock : real_clock(); }

void set_clock(Clock* c) { g_clock = c; }

// floor also rounds down below zero: -0.5 ms becomes -1, where a plain cast would give 0.
int64_t engine_msec() { return static_cast<int64_t>(std::floor(clock().engine_seconds() * 1000.0)); }

int64_t unix_time() { return static_cast<int64_t>(std::floor(clock().unix_seconds())); }

}  // namespace engine
