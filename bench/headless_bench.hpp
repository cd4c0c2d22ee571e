#pragma once
// The main of a benchmark that runs the game's own scenes: the packaged data, a
// throw-away user folder and no display or audio device.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/gfx/headless_drivers.hpp"

namespace bench {

inline int run_headless(int argc, char** argv) {
    if (!std::getenv("TAVRI_DATA_DIR")) setenv("TAVRI_DATA_DIR", TAVRI_BENCH_PACKAGE_DIR, 1);
    std::string tmpl = (std::filesystem::temp_directory_path() / "tavri-bench-XXXXXX").string();
    if (char* made = mkdtemp(tmpl.data())) setenv("TAVRI_USER_DIR", made, 1);
    engine::use_headless_drivers();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
