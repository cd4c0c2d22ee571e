#pragma once
// Time sources: engine seconds since start (monotonic, for rates and cooldowns), unix
// seconds with fraction (for stored and sent times) and the local UTC offset. Everything
// asks clock(), so tests can put a FakeClock in its place.
#include <cstdint>

// GNU dialects predefine `unix` as 1, which would swallow FakeClock::unix.
#ifdef unix
#undef unix
#endif

namespace engine {

class Clock {
public:
    virtual ~Clock();
    virtual double engine_seconds() const;
    virtual double unix_seconds() const;
    virtual int utc_offset_seconds() const;
};

// A clock that only moves when a test moves it.
class FakeClock : public Clock {
public:
    double engine = 0;
    double unix = 1'700'000'000;
    int offset = 0;

    double engine_seconds() const override { return engine; }
    double unix_seconds() const override { return unix; }
    int utc_offset_seconds() const override { return offset; }
    // Moves both clocks forward.
    void advance(double seconds) {
        engine += seconds;
        unix += seconds;
    }
};

Clock& clock();
// nullptr restores the real clock.
void set_clock(Clock* c);

// Engine time in whole milliseconds.
int64_t engine_msec();
// Unix time in whole seconds.
int64_t unix_time();

}  // namespace engine
