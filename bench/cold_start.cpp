// Cold start to the title: a new process of this program reads every table, opens an
// offscreen canvas, runs the loading screen over the map's sheets (with its fixed 0.3 s
// pause) and draws the first frame of the title screen; the time is measured from just
// before the process is started until it has ended. Each run is a fresh process, so
// nothing is warm but the operating system's file cache.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "core/data_services.hpp"
#include "engine/core/main_loop.hpp"
#include "engine/core/paths.hpp"
#include "engine/gfx/canvas.hpp"
#include "engine/gfx/font_library.hpp"
#include "screens/client_shell.hpp"
#include "screens/title/main_menu.hpp"
#include "engine/gfx/headless_drivers.hpp"

namespace {

std::string g_self;

// The measured process: the client's start on an offscreen canvas, ending after the first
// title frame. Exit status 0 when the title was drawn.
int run_child() {
    engine::use_headless_drivers();
    tavri::DataServices::start(false);
    engine::FontLibrary::global().use_default_faces(engine::data_dir());
    auto canvas = engine::Canvas::offscreen(1280, 720);
    if (!canvas) return 2;
    tavri::ClientShell shell(canvas->size());
    engine::MainLoop loop(shell.tree());
    loop.set_max_fps(60);
    bool drawn = false;
    loop.set_frame_start([&] { shell.before_frame(loop.last_delta()); });
    loop.set_frame_end([&] {
        shell.draw(*canvas);
        if (dynamic_cast<tavri::MainMenu*>(shell.tree().current_scene())) {
            drawn = true;
            shell.tree().quit(0);
        }
    });
    shell.start();
    loop.run();
    return drawn ? 0 : 3;
}

void BM_ColdStartToFirstTitleFrame(benchmark::State& state) {
    auto user = std::filesystem::temp_directory_path() / "tavri-bench-cold-start";
    std::filesystem::create_directories(user);
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        pid_t pid = fork();
        if (pid == 0) {
            setenv("TAVRI_USER_DIR", user.c_str(), 1);
            execl(g_self.c_str(), g_self.c_str(), "--cold-start-child", static_cast<char*>(nullptr));
            _exit(127);
        }
        int st = 0;
        waitpid(pid, &st, 0);
        auto t1 = std::chrono::steady_clock::now();
        if (!WIFEXITED(st) || WEXITSTATUS(st) != 0) {
            state.SkipWithError("the child did not reach the title screen");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
}
BENCHMARK(BM_ColdStartToFirstTitleFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("TAVRI_DATA_DIR")) setenv("TAVRI_DATA_DIR", TAVRI_BENCH_PACKAGE_DIR, 1);
    if (argc > 1 && !std::strcmp(argv[1], "--cold-start-child")) return run_child();
    g_self = std::filesystem::canonical("/proc/self/exe").string();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
