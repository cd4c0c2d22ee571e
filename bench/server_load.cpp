// The dedicated server under many players: for 50, 250 and 1000 load bots (or the sizes
// given) it runs the server with its world in this process on a free loopback port and a
// fresh user folder, starts build/tavri-bot --bots N against it, and prints per run the
// server's own tick times (building and sending the batches) p50/p99/max, the frame rate
// it reached, bytes per second down and up per player, the own-position latency p50/p99,
// ticks it skipped and its resident memory. The whole frame (network, relays, world and
// the core's tick) is shown beside it, with the bots' own processor share and the
// machine's load, since other work on the machine moves every figure. When the bots' process
// ends, every player leaves at once: the server goes on until it has let them all go, and
// the longest frame of that wave is printed.
// With --fight the world gets one more monster for every two players (or M), spread over
// the nearest ground outside the safe zones around the start, where the bots come in, and
// the bots walk to the nearest monster and strike it; the world's own frame (monsters,
// server combat) is timed apart, and the monster steps, hits, hurts, kills and rewards the
// bots saw are printed (a run in which the bots landed no hit, or saw neither a kill nor a
// hurt, says so and the program exits with 1).
// After each size build/bench/plain_sender sends the same bytes to as many peers through bare
// ENet, and the server's tick is set beside its time (--no-plain leaves that out).
// With --storm each size is instead a registration storm at the shipped password cost and
// then a login storm to the same accounts: how long they took, who did not get in and why,
// and the server's frames meanwhile.
// --keep DIR copies each run's report from the bots to DIR/bots-N.json (its every bot, and why
// any that left the world did), and the server's log lines to DIR/bots-N.json.log.
//   server_load [--sizes 50,250,1000] [--seconds S] [--fight] [--monsters M] [--no-plain] [--storm] [--keep DIR]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <set>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <thread>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "activities/activity_set.hpp"
#include "bench_figures.hpp"
#include "activities/gathering_rules.hpp"
#include "core/data_services.hpp"
#include "core/inventory.hpp"
#include "engine/core/json.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node_tree.hpp"
#include "engine/core/paths.hpp"
#include "net/net.hpp"
#include "world/monster.hpp"
#include "world/monster_spawner.hpp"
#include "world/safe_zone.hpp"
#include "world/world.hpp"
#include "world/world_hud.hpp"
#include "world/world_map.hpp"
#include "screens/scene_catalogue.hpp"
#include "server/net_server_link.hpp"
#include "server/server_config.hpp"

extern char** environ;

namespace {

using namespace tavri;
using Json = engine::Json;
using Clock = std::chrono::steady_clock;

using bench::pct;
using bench::rss_mb;

// Unlike the wall clock, not moved by other programs taking the processor away.
double thread_cpu_ms() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1000.0 + static_cast<double>(ts.tv_nsec) / 1e6;
}

double load_average() {
    std::ifstream f("/proc/loadavg");
    double one = 0;
    f >> one;
    return one;
}

std::string fresh_folder(const char* tag) {
    std::string tmpl = (std::filesystem::temp_directory_path() / (std::string("tavri-") + tag + "-XXXXXX")).string();
    const char* made = mkdtemp(tmpl.data());
    return made ? made : "";
}

struct Sample {
    double t, value;  // seconds into the run; milliseconds or megabytes
};

struct Run {
    std::vector<Sample> ticks, frames, rss;
    std::vector<Sample> frames_cpu;  // each frame's processor time, which other programs do not stretch
    std::vector<Sample> world;  // the world's own frame: its monsters and the server combat
    int monsters_placed = 0;
    size_t monsters_end = 0;  // living monsters in the world when the bots left
    std::vector<Sample> tick_frames_cpu;  // processor time of the frames that ran a tick
    std::vector<Sample> loops_cpu;  // processor time of each frame with the wait after it
    // Frames in which the roster shrank: their processor time, and by how many.
    std::vector<std::pair<double, size_t>> letting_go;
    size_t left_when_bots_ended = 0;  // players the server still held when the bots' process ended
    double all_gone = -1;  // seconds from then until it held none; -1: some were still there at the limit
    size_t left_at_limit = 0;
    Json report;
    double elapsed = 0;
    double start_unix = 0;  // wall clock at the run's t = 0
    double bot_cpu_s = 0;  // the bot process's user and system time
    uint64_t dropped_behind = 0;  // players the server dropped for output they did not take
    size_t log_lines = 0, cheat_lines = 0;
};

// The fighting run's monsters: the kinds of the fields, on the walkable cells outside the
// safe zones nearest the map's start, two tiles apart at least, each back on its cell after
// the usual respawn delay. Scattered over the whole map, most stood minutes' walk from the
// bots, which spent the measured seconds walking, landed a few hundred hits and took
// almost none.
int place_monsters(World& w, int count) {
    static const char* const KINDS[] = {"slime_hijau", "goblin", "serigala_abu", "kadal_batu", "goblin_dukun"};
    const engine::CellRect b = w.map().bounds;
    if (b.empty() || count <= 0) return 0;
    const engine::Cell start = w.map().start;
    std::vector<std::pair<int, engine::Cell>> ground;  // distance from the start, cell
    for (int y = b.y; y < b.y + b.h; ++y)
        for (int x = b.x; x < b.x + b.w; ++x) {
            const engine::Cell c{x, y};
            if (w.monster_walkable(c) && !w.safe().is_safe(c) && !w.monster_at(c))
                ground.push_back({std::max(std::abs(x - start.x), std::abs(y - start.y)), c});
        }
    std::stable_sort(ground.begin(), ground.end(), [](const auto& a, const auto& c) { return a.first < c.first; });
    std::vector<uint8_t> taken(static_cast<size_t>(b.w) * b.h, 0);  // within a tile of a placed one
    int made = 0;
    for (const auto& [d, c] : ground) {
        if (made >= count) break;
        if (taken[static_cast<size_t>(c.y - b.y) * b.w + (c.x - b.x)]) continue;
        const Json entry{{"x", c.x}, {"y", c.y}, {"monster", KINDS[made % std::size(KINDS)]}, {"respawn", 30}};
        if (!w.spawner().spawn_monster(entry)) break;
        ++made;
        for (int y = std::max(b.y, c.y - 1); y <= std::min(b.y + b.h - 1, c.y + 1); ++y)
            for (int x = std::max(b.x, c.x - 1); x <= std::min(b.x + b.w - 1, c.x + 1); ++x)
                taken[static_cast<size_t>(y - b.y) * b.w + (x - b.x)] = 1;
    }
    return made;
}

// How long the server is given to let every player go once the bots have ended.
constexpr double LEAVING_LIMIT = 75;

struct Setup {
    int players = 0;
    double seconds = 20;
    int monsters = 0;     // > 0: a fighting run with that many monsters more
    bool login = false;   // the bots log in to accounts made by an earlier run in `folder`
    bool shipped_hash = false;  // the shipped password iterations instead of cheap ones
    std::string folder;   // the server's user folder, kept after the run; empty: a fresh one
    std::string keep;     // the bots' report is copied here, when given
};

// The server with its world; the bots in their own process until they report.
Run serve(const Setup& setup, const std::string& bot) {
    Run run;
    const int players = setup.players, monsters = setup.monsters;
    const double seconds = setup.seconds;
    const uint64_t dropped_before = net().traffic().dropped_behind;
    const std::string user = setup.folder.empty() ? fresh_folder("load") : setup.folder;
    setenv("TAVRI_USER_DIR", user.c_str(), 1);
    Json cfg = Json::object();
    for (const auto& e : ServerConfig::defaults()) cfg[std::string(e.key)] = e.def;
    cfg["port"] = 0;
    cfg["max_players"] = players + 16;
    cfg["status_file"] = "";
    // Many accounts from one address, made cheaply: a measuring setting, not a server's.
    if (!setup.shipped_hash) cfg["password_iterations"] = 1000;
    cfg["register_per_ip_per_hour"] = 1000000;
    cfg["ip_fail_limit"] = 1000000;
    Net& n = net();
    if (n.start_server(cfg) != Net::Error::ok) {
        std::fprintf(stderr, "server did not start\n");
        return run;
    }
    const std::string report = user + "/report.json";
    {
        engine::NodeTree tree;
        SceneCatalogue::register_all(tree.scenes(), net().session());
        tree.change_scene("scenes/world");
        tree.process_frame(0);  // builds the world
        auto* world = dynamic_cast<World*>(tree.current_scene());
        if (monsters > 0 && world) run.monsters_placed = place_monsters(*world, monsters);
        const std::string server = "127.0.0.1:" + std::to_string(n.hosted_port);
        const std::string cert = engine::user_path("server/server_cert.crt");
        const std::string count = std::to_string(players), secs = std::to_string(seconds);
        std::vector<std::string> args = {bot, "--bots", count, "--server", server, "--cert", cert,
                                         "--seconds", secs, "--report", report};
        if (monsters > 0) args.push_back("--fight");
        if (setup.login) args.push_back("--login");
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t child = 0;
        if (posix_spawn(&child, bot.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
            std::fprintf(stderr, "cannot start %s\n", bot.c_str());
            n.stop();
            return run;
        }
        const int fps = static_cast<int>(cfg["server_fps"].get<int64_t>());
        const double period = 1.0 / fps;
        const auto t0 = Clock::now();
        run.start_unix = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
        auto last = t0;
        int64_t ticks = n.perf().ticks;
        double tick_sum = n.perf().tick_ms_sum;
        int status = 0;
        rusage usage{};
        double next_rss = 0;
        // The server's lines are counted, not printed: thousands of them would bury the table.
        engine::LogCapture log;
        // One server frame, and the wait after it, whose servicing of the transport is
        // the frame's work too.
        const auto frame = [&] {
            const auto start = Clock::now();
            const double dt = std::chrono::duration<double>(start - last).count();
            last = start;
            const double cpu0 = thread_cpu_ms();
            const size_t held = n.players.size();
            n.poll(dt);
            const auto world_start = Clock::now();
            tree.process_frame(dt);
            const double t = std::chrono::duration<double>(start - t0).count();
            run.world.push_back({t, std::chrono::duration<double, std::milli>(Clock::now() - world_start).count()});
            if (n.perf().ticks != ticks) {
                run.ticks.push_back({t, n.perf().tick_ms_sum - tick_sum});
                run.tick_frames_cpu.push_back({t, thread_cpu_ms() - cpu0});
                ticks = n.perf().ticks;
                tick_sum = n.perf().tick_ms_sum;
            }
            const double used = std::chrono::duration<double>(Clock::now() - start).count();
            run.frames.push_back({t, used * 1000.0});
            run.frames_cpu.push_back({t, thread_cpu_ms() - cpu0});
            if (t >= next_rss) {
                run.rss.push_back({t, rss_mb()});
                next_rss = t + 0.5;
            }
            n.wait(period - used);
            run.loops_cpu.push_back({t, thread_cpu_ms() - cpu0});
            if (n.players.size() < held) run.letting_go.push_back({thread_cpu_ms() - cpu0, held - n.players.size()});
        };
        while (wait4(child, &status, WNOHANG, &usage) == 0) frame();
        run.elapsed = std::chrono::duration<double>(Clock::now() - t0).count();
        // The bots' process is gone, and with it every player: the server goes on until it
        // has let them all go (those whose word of leaving was lost time out).
        run.left_when_bots_ended = n.players.size();
        while (!n.players.empty() && std::chrono::duration<double>(Clock::now() - t0).count() - run.elapsed < LEAVING_LIMIT)
            frame();
        run.all_gone = n.players.empty() ? std::chrono::duration<double>(Clock::now() - t0).count() - run.elapsed : -1;
        run.left_at_limit = n.players.size();
        if (world)
            for (const engine::NodeRef& r : world->monsters)
                if (auto* m = r.as<Monster>(); m && !m->dead()) ++run.monsters_end;
        run.bot_cpu_s = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                        static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
        std::ofstream kept_log;
        if (!setup.keep.empty()) kept_log.open(setup.keep + ".log");
        for (const engine::LogLine& l : log.lines()) {
            ++run.log_lines;
            if (l.text.find("[ANTI-CURANG]") != std::string::npos) ++run.cheat_lines;
            if (kept_log) kept_log << l.text << '\n';
        }
    }
    if (auto r = engine::load_json_file(report)) run.report = *r;
    run.dropped_behind = n.traffic().dropped_behind - dropped_before;
    n.stop();
    std::error_code ec;
    if (!setup.keep.empty()) std::filesystem::copy_file(report, setup.keep, std::filesystem::copy_options::overwrite_existing, ec);
    if (setup.folder.empty()) std::filesystem::remove_all(user, ec);
    return run;
}

// The measured stretch of a run: from all the bots in the world until they began to leave.
struct Stretch {
    double from = 0, until = 0, span = 0;
};

Stretch stretch_of(const Run& r, double seconds) {
    Stretch s;
    s.span = engine::json_num(r.report, "seconds", seconds);
    const double ended = engine::json_num(r.report, "ended_unix", 0);
    s.until = ended > 0 ? ended - r.start_unix : r.elapsed;
    s.from = s.until - s.span;
    return s;
}

// The frames while the bots were getting in, before the measured stretch.
void print_entering(const char* what, const Run& r, double seconds, double load) {
    const Stretch st = stretch_of(r, seconds);
    std::vector<double> frame_ms, cpu_ms;
    for (const Sample& s : r.frames)
        if (s.t < st.from) frame_ms.push_back(s.value);
    for (const Sample& s : r.frames_cpu)
        if (s.t < st.from) cpu_ms.push_back(s.value);
    const Json& why = engine::json_object(r.report, "not_in_by_reason");
    // Those that got in and fell out again are not playing either.
    const Json& dropped = engine::json_object(r.report, "dropped_by_reason");
    std::printf("        %s: %lld of %d in after %.1f s; frames meanwhile p50 %.2f ms p99 %.2f ms max %.2f ms "
                "(processor time p99 %.2f ms max %.2f ms)%s%s%s%s (load %.1f)\n",
                what, static_cast<long long>(engine::json_int(r.report, "playing", 0)),
                static_cast<int>(engine::json_int(r.report, "bots", 0)), engine::json_num(r.report, "login_seconds", 0),
                pct(frame_ms, 0.5), pct(frame_ms, 0.99),
                frame_ms.empty() ? 0.0 : *std::max_element(frame_ms.begin(), frame_ms.end()), pct(cpu_ms, 0.99),
                cpu_ms.empty() ? 0.0 : *std::max_element(cpu_ms.begin(), cpu_ms.end()), why.empty() ? "" : "; not in: ", why.empty() ? "" : why.dump().c_str(),
                dropped.empty() ? "" : "; in and dropped: ", dropped.empty() ? "" : dropped.dump().c_str(), load);
    if (r.dropped_behind > 0)
        std::printf("        the server dropped %llu players for output they did not take\n",
                    static_cast<unsigned long long>(r.dropped_behind));
}

struct PlainRun {
    bool ok = false;
    double send_p50 = 0, send_p99 = 0, tick_p50 = 0, tick_p99 = 0, rss = 0;
};

// build/bench/plain_sender at the same peer count and byte rates; its one line of figures.
PlainRun plain_run(const std::string& sender, int peers, double seconds, double bytes, double up) {
    PlainRun r;
    const std::string cmd = sender + " --peers " + std::to_string(peers) + " --seconds " +
                            std::to_string(static_cast<int>(seconds)) + " --bytes " +
                            std::to_string(std::max(1, static_cast<int>(bytes))) + " --up " +
                            std::to_string(std::max(1, static_cast<int>(up)));
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char line[1024];
    std::string out;
    while (std::fgets(line, sizeof line, p)) out += line;
    if (pclose(p) != 0) return r;
    const auto field = [&out](const char* key, double& v) {
        const size_t at = out.find(std::string(" ") + key + " ");
        if (at == std::string::npos) return false;
        v = std::atof(out.c_str() + at + std::strlen(key) + 2);
        return true;
    };
    r.ok = field("send_p50", r.send_p50) && field("send_p99", r.send_p99) && field("tick_p50", r.tick_p50) &&
           field("tick_p99", r.tick_p99) && field("rss_MB", r.rss);
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> sizes = {50, 250, 1000};
    double seconds = 20;
    bool fight = false;
    bool plain = true;
    bool storm = false;
    int monsters = -1;  // -1: one for every two players
    std::string keep;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--fight") {
            fight = true;
            continue;
        }
        if (a == "--no-plain") {
            plain = false;
            continue;
        }
        if (a == "--storm") {
            storm = true;
            continue;
        }
        if (++i >= argc) break;
        const std::string v = argv[i];
        if (a == "--keep") {
            keep = v;
        } else if (a == "--monsters") {
            monsters = std::max(0, std::atoi(v.c_str()));
        } else if (a == "--seconds") {
            seconds = std::max(2.0, std::atof(v.c_str()));
        } else if (a == "--sizes") {
            sizes.clear();
            for (size_t at = 0; at < v.size();) {
                const size_t comma = v.find(',', at);
                sizes.push_back(std::atoi(v.substr(at, comma - at).c_str()));
                at = comma == std::string::npos ? v.size() : comma + 1;
            }
        }
    }
    if (!std::getenv("TAVRI_DATA_DIR")) setenv("TAVRI_DATA_DIR", TAVRI_BENCH_PACKAGE_DIR, 1);
    const std::filesystem::path here = std::filesystem::canonical("/proc/self/exe").parent_path();
    const std::string bot = (here.parent_path() / "tavri-bot").string();
    const std::string sender = (here / "plain_sender").string();
    DataServices::start(true);
    GatheringRules::install_book_hook(Inventory::instance());
    ActivitySet::install();
    WorldHud::install(nullptr);  // as the dedicated program: no head-up display
    NetServerLink::install(net());

    std::printf("%7s %9s %9s %9s %7s %12s %12s %9s %9s %8s %8s %8s\n", "players", "tick_p50", "tick_p99", "tick_max",
                "fps", "down_B/s/pl", "up_B/s/pl", "lat_p50", "lat_p99", "skipped", "rss_MB", "playing");
    int unfought = 0;
    for (int players : sizes) {
        if (players < 1) continue;
        if (storm) {
            // A registration storm at the shipped hash cost, then a login storm to the same accounts.
            const std::string folder = fresh_folder("storm");
            for (const bool login : {false, true}) {
                Setup st;
                st.players = players;
                st.seconds = 2;
                st.shipped_hash = true;
                st.login = login;
                st.folder = folder;
                const double load = load_average();
                const Run r = serve(st, bot);
                if (!r.report.is_object()) std::printf("%7d  (no report from the bots)\n", players);
                else print_entering(login ? "login storm" : "registration storm", r, st.seconds, load);
                std::fflush(stdout);
            }
            std::error_code ec;
            std::filesystem::remove_all(folder, ec);
            continue;
        }
        const double load_before = load_average();
        Setup setup;
        setup.players = players;
        setup.seconds = seconds;
        setup.monsters = fight ? (monsters < 0 ? std::max(1, players / 2) : monsters) : 0;
        if (!keep.empty()) setup.keep = keep + "/bots-" + std::to_string(players) + ".json";
        Run r = serve(setup, bot);
        if (!r.report.is_object()) {
            std::printf("%7d  (no report from the bots)\n", players);
            continue;
        }
        // Only the measured stretch, all the bots in the world: not the wave of them
        // leaving after it, which lands on a single frame.
        const Stretch st = stretch_of(r, seconds);
        const double span = st.span, from = st.from, until = st.until;
        std::vector<double> tick_ms, frame_ms, tick_cpu;
        // A batch is skipped when a whole tick passes without one.
        double skipped = 0, prev = -1;
        for (const Sample& s : r.ticks) {
            if (s.t < from || s.t > until) continue;
            tick_ms.push_back(s.value);
            if (prev >= 0) skipped += std::max(0.0, std::floor((s.t - prev) / Net::SERVER_TICK + 1e-9) - 1);
            prev = s.t;
        }
        for (const Sample& s : r.tick_frames_cpu)
            if (s.t >= from && s.t <= until) tick_cpu.push_back(s.value);
        for (const Sample& s : r.frames)
            if (s.t >= from && s.t <= until) frame_ms.push_back(s.value);
        double rss = 0;
        for (const Sample& s : r.rss)
            if (s.t >= from && s.t <= until) rss = std::max(rss, s.value);
        std::printf("%7d %8.2fms %8.2fms %8.2fms %7.1f %12.0f %12.0f %7.1fms %7.1fms %8.0f %8.1f %8lld\n", players,
                    pct(tick_ms, 0.5), pct(tick_ms, 0.99), tick_ms.empty() ? 0.0 : *std::max_element(tick_ms.begin(), tick_ms.end()),
                    static_cast<double>(frame_ms.size()) / std::max(span, 1e-3),
                    engine::json_num(r.report, "bytes_in_per_s_per_bot", 0),
                    engine::json_num(r.report, "bytes_out_per_s_per_bot", 0), engine::json_num(r.report, "latency_p50_ms", 0),
                    engine::json_num(r.report, "latency_p99_ms", 0), skipped, rss,
                    static_cast<long long>(engine::json_int(r.report, "playing", 0)));
        std::printf("        %zu ticks; frames that ran one took %.2f ms p50, %.2f ms p99 of processor time\n", tick_ms.size(),
                    pct(tick_cpu, 0.5), pct(tick_cpu, 0.99));
        std::printf("        frame p50 %.2f ms p99 %.2f ms; logins took %.1f s; refusals %lld, corrections %lld, "
                    "cheat lines %zu of %zu logged\n",
                    pct(frame_ms, 0.5), pct(frame_ms, 0.99), engine::json_num(r.report, "login_seconds", 0),
                    static_cast<long long>(engine::json_int(r.report, "refusals", 0)),
                    static_cast<long long>(engine::json_int(r.report, "corrections", 0)), r.cheat_lines, r.log_lines);
        print_entering("entering", r, seconds, load_before);
        // Once the stretch is over every bot leaves at once: the longest gap between frames.
        double leave_ms = 0, last_t = -1;
        for (const Sample& s : r.frames) {
            if (s.t > until && last_t >= 0) leave_ms = std::max(leave_ms, (s.t - last_t) * 1000.0);
            last_t = s.t;
        }
        double leave_cpu = 0;
        for (const Sample& s : r.loops_cpu)
            if (s.t > until) leave_cpu = std::max(leave_cpu, s.value);
        std::printf("        the bots' leaving: longest gap between frames %.0f ms, longest frame %.1f ms of processor time "
                    "(with the wait's servicing); %zu still held when the bots ended, ",
                    leave_ms, leave_cpu, r.left_when_bots_ended);
        if (r.all_gone >= 0) std::printf("all gone %.1f s later\n", r.all_gone);
        else std::printf("%zu still there %.0f s later\n", r.left_at_limit, LEAVING_LIMIT);
        // Beside the frames that also ran a tick, those that let players go.
        if (!r.letting_go.empty()) {
            const auto longest = *std::max_element(r.letting_go.begin(), r.letting_go.end());
            size_t most = 0;
            for (const auto& [ms, gone] : r.letting_go) most = std::max(most, gone);
            std::printf("        frames that let players go: %zu, the longest %.1f ms of processor time (%zu went in it), "
                        "at most %zu in one\n",
                        r.letting_go.size(), longest.first, longest.second, most);
        }
        std::printf("        bots used %.0f%% of a core; machine load %.1f before, %.1f after (%u cores)\n",
                    100.0 * r.bot_cpu_s / std::max(r.elapsed, 1e-3), load_before, load_average(),
                    std::thread::hardware_concurrency());
        if (plain) {
            // The same peers and bytes through bare ENet, right after.
            const double down = engine::json_num(r.report, "bytes_in_per_s_per_bot", 0);
            const double up = engine::json_num(r.report, "bytes_out_per_s_per_bot", 0);
            const double plain_load = load_average();
            const PlainRun b = plain_run(sender, players, seconds, down * Net::SERVER_TICK, up);
            if (!b.ok) {
                std::printf("        plain ENet sender: no result\n");
            } else {
                const double tick_p99 = pct(tick_ms, 0.99);
                std::printf("        plain ENet sender, %d peers, %.0f B a tick: send p50 %.2f ms p99 %.2f ms, with the flush "
                            "p50 %.2f ms p99 %.2f ms, rss %.1f MB (load %.1f)\n",
                            players, down * Net::SERVER_TICK, b.send_p50, b.send_p99, b.tick_p50, b.tick_p99, b.rss, plain_load);
                std::printf("        server tick p99 / plain p99: %.2f against its send, %.2f against send and flush\n",
                            tick_p99 / std::max(b.send_p99, 1e-3), tick_p99 / std::max(b.tick_p99, 1e-3));
            }
        }
        if (fight) {
            std::vector<double> world_ms;
            for (const Sample& s : r.world)
                if (s.t >= from && s.t <= until) world_ms.push_back(s.value);
            int64_t moves = 0, hits = 0, hurts = 0, rewards = 0;
            std::set<std::pair<int64_t, int64_t>> kills;  // every bot near one sees it
            for (const Json& b : engine::json_array(r.report, "per_bot")) {
                moves += engine::json_int(b, "monster_moves", 0);
                hits += engine::json_int(b, "own_hits", 0);
                hurts += engine::json_int(b, "hurts", 0);
                rewards += static_cast<int64_t>(engine::json_array(b, "rewards").size());
                for (const Json& k : engine::json_array(b, "kills_seen"))
                    if (k.is_array() && k.size() == 2) kills.insert({engine::to_int(k[0], 0), engine::to_int(k[1], 0)});
            }
            std::printf("        fight: %d monsters added, %zu alive at the end; world frame %.2f ms p50, %.2f ms p99, "
                        "%.2f ms max\n",
                        r.monsters_placed, r.monsters_end, pct(world_ms, 0.5), pct(world_ms, 0.99),
                        world_ms.empty() ? 0.0 : *std::max_element(world_ms.begin(), world_ms.end()));
            std::printf("        the bots saw %lld monster steps, landed %lld hits, took %lld hurts, saw %zu kills, "
                        "got %lld rewards\n",
                        static_cast<long long>(moves), static_cast<long long>(hits), static_cast<long long>(hurts),
                        kills.size(), static_cast<long long>(rewards));
            // A fight is blows exchanged: the bots' own landed, and a monster killed or striking
            // back. A crowd can kill its monsters before they strike, or be struck before any dies.
            if (moves == 0 || hits == 0 || (hurts == 0 && kills.empty())) {
                std::printf("        NO FIGHT: %s\n", moves == 0 ? "the monsters did not move"
                                                      : hits == 0 ? "the bots landed no hit"
                                                                  : "no monster died or struck back");
                ++unfought;
            }
        }
        std::fflush(stdout);
    }
    return unfought ? 1 : 0;
}
