#pragma once
// The main of a benchmark that runs the game's own scenes: the packaged data, a
// throw-away user folder and no display or audio device.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/files.hpp"
#include "engine/gfx/headless_drivers.hpp"

namespace bench {

// The packaged data and a throw-away user folder, removed when the program ends.
inline void private_folders() {
    if (!std::getenv("TAVRI_DATA_DIR")) setenv("TAVRI_DATA_DIR", TAVRI_BENCH_PACKAGE_DIR, 1);
    static const engine::ScratchDir user("tavri-bench");
    if (!user.path().empty()) setenv("TAVRI_USER_DIR", user.path().c_str(), 1);
}

inline int run_headless(int argc, char** argv) {
    private_folders();
    engine::use_headless_drivers();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
