// The weather's settings file from arbitrary bytes, then the layer running under them at a
// few wall-clock moments: phases, fades, particles, lightning and clouds.
#include "engine/core/clock.hpp"
#include "fuzz_input.hpp"
#include "world/weather.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path =
        fuzz::scratch_file("weather.json", std::string_view(reinterpret_cast<const char*>(data), size));
    const tavri::WeatherSettings cfg = tavri::WeatherSettings::load(path);
    engine::FakeClock clock;
    engine::set_clock(&clock);
    for (double start : {0.0, -1e12, 1.7e9, 4e18}) {
        clock.unix = start;
        tavri::Weather w(cfg, 1 + size);
        for (int i = 0; i < 12; ++i) {
            clock.advance(i % 3 ? 0.25 : 40);
            w.advance(0.25, {100, 60});
            (void)w.status_text();
        }
    }
    engine::set_clock(nullptr);
    return 0;
}
