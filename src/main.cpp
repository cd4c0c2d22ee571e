// Program entry: the client, the LAN host and the dedicated server are one program. The
// command line decides at once which one runs.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/command_line.hpp"
#include "core/data_services.hpp"
#include "activities/activity_set.hpp"
#include "world/world_hud.hpp"
#include "activities/gathering_rules.hpp"
#include "core/gui_scene.hpp"
#include "engine/audio/mixer_audio.hpp"
#include "engine/core/clock.hpp"
#include "engine/core/files.hpp"
#include "engine/core/format.hpp"
#include "engine/core/log.hpp"
#include "engine/core/main_loop.hpp"
#include "engine/core/node_tree.hpp"
#include "engine/core/paths.hpp"
#include "engine/core/quit_signals.hpp"
#include "engine/gfx/font_library.hpp"
#include "engine/gfx/window.hpp"
#include "engine/input/sdl_input.hpp"
#include "net/net.hpp"
#include "screens/client_shell.hpp"
#include "screens/shots/frame_stats_run.hpp"
#include "screens/scene_catalogue.hpp"
#include "core/inventory.hpp"
#include "net/net_inventory_hooks.hpp"
#include "server/dedicated_boot.hpp"
#include "server/frame_figures.hpp"
#include "server/net_server_link.hpp"
#include "server/server_core.hpp"

namespace {

using namespace tavri;

double now_ms() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// When main began, for the age of the program at its first title frame.
double g_started_ms = 0;

int run_server(const CommandLine& cl) {
    // Caught from the first moment: the start line invites Ctrl+C before the loop runs, and
    // building the world can take a while; the loop then stops at its first frame.
    engine::QuitSignals::install();
    // No video, no audio: the server never makes a texture or a sound.
    DataServices::start(true);
    GatheringRules::install_book_hook(Inventory::instance());
    ActivitySet::install();
    // Nobody looks at the server's world: it builds no head-up display.
    WorldHud::install(nullptr);
    Net& n = net();
    NetInventoryHooks::install(Inventory::instance(), n);
    NetServerLink::install(n);
    DedicatedBoot boot(engine::user_path(Net::SERVER_DIR), engine::data_path("data/server_config.json"));
    auto out = boot.run(cl, [&](const ServerConfig& cfg, int& port) {
        const auto code = static_cast<int>(n.start_server(cfg.data()));
        port = n.hosted_port;
        return code;
    });
    if (!out.started) return out.exit_status;

    FrameFigures figures;
    auto* core = dynamic_cast<ServerCore*>(n.srv());
    if (core) {
        core->load_sources.fps = [&figures] { return figures.fps(); };
        core->load_sources.process_ms = [&figures] { return figures.process_ms(); };
        core->load_sources.frame_spread = [&figures] { return figures.take_spread(); };
    }
    engine::NodeTree tree;
    SceneCatalogue::register_all(tree.scenes(), n.session());
    engine::MainLoop loop(tree);
    loop.set_max_fps(out.server_fps);
    double frame_from = 0;
    loop.set_frame_start([&] {
        frame_from = now_ms();
        n.poll(loop.last_delta());
    });
    loop.set_frame_end([&] { figures.add(loop.last_delta(), now_ms() - frame_from); });
    // Between frames the server waits on its socket: what arrives is handled at once, not
    // a frame later, and the socket's buffer is emptied while the frame would sleep.
    loop.set_sleeper([&n](double seconds) { n.wait(seconds); });
    // The world scene runs as the dedicated server's world from the end of this frame.
    tree.change_scene("scenes/world");
    int status = loop.run();
    // Every unsaved character goes to disk before the listener stops, and the operator
    // hears how that went.
    const ServerCore::Shutdown done = core ? core->shutdown_flush() : ServerCore::Shutdown{};
    n.stop();
    if (done.failed > 0)
        engine::log_error(engine::format("[server] %d karakter GAGAL disimpan (lihat pesan di atas).",
                                         {int64_t{done.failed}}));
    if (done.books_unwritten > 0)
        engine::log_error("[server] Data pasar atau guild GAGAL disimpan (lihat pesan di atas).");
    engine::log_print(engine::format("[server] %d karakter disimpan. Server berhenti.", {int64_t{done.saved}}));
    return done.ok() ? status : 1;
}

int run_client(const CommandLine& cl) {
    // The sample character of autoplay never touches the player's own saves and settings.
    std::unique_ptr<engine::ScratchDir> scratch;
    if (cl.autoplay) {
        scratch = std::make_unique<engine::ScratchDir>("tavri-autoplay");
        if (!scratch->path().empty()) setenv("TAVRI_USER_DIR", scratch->path().c_str(), 1);
    }
    // The window first: without a display the game says so at once instead of running unseen.
    std::string why;
    const auto [width, height] = cl.size.value_or(std::pair{1280, 720});
    auto window = engine::Window::open("Tavri", width, height, false, &why);
    if (!window) {
        std::fprintf(stderr, "no display: %s; start the game on a desktop, or use --server\n", why.c_str());
        return 1;
    }
    engine::MixerAudio audio;
    if (!audio.open()) engine::log_warning("no audio device: the game runs silent");
    DataServices::start(false, audio.has_device() ? &audio : nullptr);
    if (!engine::FontLibrary::global().use_default_faces(engine::data_dir()))
        engine::log_warning("no font found; text will be missing");

    NetInventoryHooks::install(Inventory::instance(), net());
    ClientShell shell(window->size());
    engine::SdlInput input;
    input.on_resized = [&](int w, int h) {
        window->notify_resized(w, h);
        shell.gui().set_screen_size(window->size());
    };
    input.on_quit = [&] { shell.tree().quit(0); };
    engine::MainLoop loop(shell.tree());
    loop.set_max_fps(60);
    std::unique_ptr<FrameStatsRun> stats;
    if (cl.frame_stats || cl.autoplay)
        stats = std::make_unique<FrameStatsRun>(
            shell, FrameStatsRun::Options{cl.frame_stats.value_or(FrameStatsRun::AUTOPLAY_SECONDS), cl.autoplay},
            window->canvas().renderer_name(), window->size());
    std::vector<engine::InputEvent> events;
    double frame_from = 0;
    loop.set_frame_start([&] {
        frame_from = now_ms();
        events.clear();
        input.poll(events, window->size());
        for (auto& e : events) shell.gui().input(e);
        shell.before_frame(loop.last_delta());
    });
    loop.set_frame_end([&] {
        shell.draw(window->canvas());
        window->canvas().present();
        if (stats) {
            const double now = now_ms();
            stats->frame_done(now - frame_from, loop.last_delta(), (now - g_started_ms) / 1000);
        }
    });
    shell.start();
    int status = loop.run();
    shell.close();
    net().leave();
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    g_started_ms = now_ms();
    CommandLine cl = CommandLine::parse(argc, argv);
    if (cl.help) {
        std::fputs(CommandLine::usage(), stdout);
        return 0;
    }
    if (!cl.error.empty()) {
        std::fprintf(stderr, "tavri: %s (tavri --help lists the arguments)\n", cl.error.c_str());
        return 2;
    }
    return cl.server ? run_server(cl) : run_client(cl);
}
