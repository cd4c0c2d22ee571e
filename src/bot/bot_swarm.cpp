#include "bot/bot_swarm.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <tuple>

#include <cerrno>
#include <sys/epoll.h>
#include <unistd.h>

#include "bot/swarm_checks.hpp"
#include "world/world_exit.hpp"

namespace tavri {

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

double unix_now() { return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count(); }

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(std::floor(p * static_cast<double>(v.size() - 1)))];
}

bool on_its_way_in(LoadBot::Phase p) {
    return p == LoadBot::Phase::logging_in || p == LoadBot::Phase::choosing || p == LoadBot::Phase::entering;
}

// Why a bot is not playing, in words for the report.
std::string reason(const LoadBot& b) {
    switch (b.phase()) {
    case LoadBot::Phase::waiting: return "not started before the login limit";
    case LoadBot::Phase::logging_in: return "still logging in at the login limit";
    case LoadBot::Phase::choosing: return "still choosing its character at the login limit";
    case LoadBot::Phase::entering: return "still entering the world at the login limit";
    case LoadBot::Phase::reconnecting: return "reconnecting";
    case LoadBot::Phase::failed: return b.why().empty() ? "failed" : b.why();
    case LoadBot::Phase::playing: break;
    }
    return "";
}

void add_one(engine::Json& counts, const std::string& key) { counts[key] = counts.value(key, 0) + 1; }

}  // namespace

// What the threads and the caller share while a swarm runs. The caller moves the stage on;
// each thread does that stage's step for its own bots and says so.
struct BotSwarm::Race {
    enum Stage { logging_in, measuring, quiet, viewing, saving, done };
    Clock::time_point t0 = Clock::now();
    std::atomic<int> stage{logging_in};
    std::atomic<int> in_flight{0};  // bots whose login is under way, all threads together
    int in_flight_limit = 1;

    // One more login may start when fewer than the limit are under way.
    bool take_place() {
        int n = in_flight.load();
        while (n < in_flight_limit)
            if (in_flight.compare_exchange_weak(n, n + 1)) return true;
        return false;
    }
};

// One thread's share of the bots and what it tells the caller about them.
struct BotSwarm::Crew {
    size_t from = 0, to = 0;
    std::atomic<int> acted{Race::logging_in};  // the last stage whose step it has done
    std::atomic<bool> settled{false};          // all started, and playing or failed
    std::atomic<bool> out{false};              // every bot of the share failed for good
    std::atomic<bool> answered{false};         // no final save of the share still waits for its word
    std::vector<BotView> views;                // taken at the end of the quiet spell
    std::thread thread;
};

double BotSwarm::login_limit_for(int bots) { return std::max(120.0, 0.06 * bots); }

int BotSwarm::threads_for(int bots) {
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    // A few hundred bots keep one thread busy; half the machine is left to the server.
    return std::clamp((bots + 399) / 400, 1, std::max(1, std::min(8, cores / 2)));
}

BotSwarm::BotSwarm(Settings s) : s_(std::move(s)) {}

BotSwarm::~BotSwarm() = default;

std::pair<std::string, std::string> BotSwarm::names_of(const Settings& s, size_t index) {
    if (!s.numbered) return {s.bot.user, s.bot.name};
    return {s.bot.user + std::to_string(index), s.bot.name + std::to_string(index)};
}

bool BotSwarm::ready(std::string* why) { return map_.load(why); }

void BotSwarm::drive(Crew& crew, Race& race) {
    const size_t n = crew.to - crew.from;
    std::vector<char> holds_place(n, 0);
    // Each bot is polled when its socket has something, when it is due to act, or at the
    // latest IDLE_POLL after its last poll, for the transport's own timers. Thousands of
    // bots each polled every pass spent their threads on reads of empty sockets and a
    // look at each, more than on everything they received.
    std::vector<double> polled(n, 0);
    std::vector<int> fds(n, -1);
    std::vector<char> ready(n, 0);
    const int ep = epoll_create1(EPOLL_CLOEXEC);
    const auto watch = [&](size_t k) {
        const int fd = bots_[crew.from + k]->socket_fd();
        if (fd == fds[k] || ep < 0) return;
        fds[k] = fd;
        if (fd < 0) return;  // a closed socket leaves the set by itself
        epoll_event e{};
        e.events = EPOLLIN;
        e.data.u64 = k;
        if (epoll_ctl(ep, EPOLL_CTL_ADD, fd, &e) != 0 && errno == EEXIST) epoll_ctl(ep, EPOLL_CTL_MOD, fd, &e);
    };
    std::vector<epoll_event> events(std::max<size_t>(n, 1));
    size_t next = crew.from;  // the first of the share not started yet
    double looked = -1;       // when the share's phases were last gathered
    for (int stage; (stage = race.stage.load()) != Race::done;) {
        // Without the set every bot is due every pass, as a plain loop would have it.
        const int got = ep < 0 ? (std::this_thread::sleep_for(std::chrono::milliseconds(1)), 0)
                               : epoll_wait(ep, events.data(), static_cast<int>(events.size()), 1);
        for (int e = 0; e < got; ++e) ready[events[static_cast<size_t>(e)].data.u64] = 1;
        const double now = seconds_since(race.t0);
        if (stage == Race::logging_in) {
            for (; next < crew.to && race.take_place(); ++next) {
                holds_place[next - crew.from] = 1;
                bots_[next]->start(now);
                polled[next - crew.from] = now;
                watch(next - crew.from);
            }
        }
        bool acted = false;
        if (stage != crew.acted.load()) {
            for (size_t i = crew.from; i < crew.to; ++i) {
                LoadBot& b = *bots_[i];
                if (stage == Race::measuring) b.reset_figures();
                else if (stage == Race::quiet) b.stop_moving();
                else if (stage == Race::viewing) crew.views.push_back(b.view());
                else if (stage == Race::saving) b.send_final_save();
            }
            if (stage == Race::saving) crew.answered.store(false);
            crew.acted.store(stage);
            acted = true;
        }
        for (size_t k = 0; k < n; ++k) {
            if (crew.from + k >= next) break;  // not started
            LoadBot& b = *bots_[crew.from + k];
            const bool due = ep < 0 || acted || ready[k] || now - polled[k] >= std::min(IDLE_POLL, b.next_act());
            if (!due) continue;
            ready[k] = 0;
            b.poll(now - polled[k], now);
            polled[k] = now;
            watch(k);
            if (holds_place[k] && b.phase() != LoadBot::Phase::logging_in) {
                holds_place[k] = 0;
                race.in_flight.fetch_sub(1);
            }
        }
        // The share's phases change only in its polls; gathered now and then, not every pass.
        if (now - looked < LOOK_EVERY && !acted) continue;
        looked = now;
        bool busy = stage == Race::logging_in && next < crew.to, waiting = false, out = !busy;
        for (size_t i = crew.from; i < crew.to; ++i) {
            const LoadBot& b = *bots_[i];
            busy = busy || on_its_way_in(b.phase());
            out = out && b.phase() == LoadBot::Phase::failed;
            waiting = waiting || (stage == Race::saving && b.final_fate() == OnlineSession::FinalSave::waiting);
        }
        crew.settled.store(!busy);
        crew.out.store(out);
        if (stage == Race::saving) crew.answered.store(!waiting);
    }
    if (ep >= 0) close(ep);
}

BotSwarm::Json BotSwarm::run() {
    bots_.clear();
    for (int i = 0; i < s_.bots; ++i) {
        LoadBot::Settings b = s_.bot;
        b.index = static_cast<size_t>(i);
        std::tie(b.user, b.name) = names_of(s_, b.index);
        // On this machine's loopback, bots send from addresses of their own, so the server's
        // limits per address see them as the many players they stand for.
        if (s_.spread_sources && b.host.starts_with("127."))
            b.source_ip = "127.0." + std::to_string(1 + i / 250) + "." + std::to_string(1 + i % 250);
        bots_.push_back(std::make_unique<LoadBot>(b, map_));
    }
    Race race;
    // Only a login holds one of the server's few pending places per address; a bot past it
    // picks its character and enters while the next ones log in.
    race.in_flight_limit = std::max(1, s_.logins_in_flight);
    const int threads = std::clamp(s_.threads, 1, std::max(1, s_.bots));
    std::vector<std::unique_ptr<Crew>> crews;
    for (int t = 0; t < threads; ++t) {
        auto c = std::make_unique<Crew>();
        // A run of bots each, so every thread starts its logins in the bots' order.
        c->from = bots_.size() * static_cast<size_t>(t) / static_cast<size_t>(threads);
        c->to = bots_.size() * static_cast<size_t>(t + 1) / static_cast<size_t>(threads);
        crews.push_back(std::move(c));
    }
    for (auto& c : crews) c->thread = std::thread([this, &crew = *c, &race] { drive(crew, race); });

    double last = 0;
    // The caller's own loop while the threads play: the server beside them, if any.
    const auto run_for = [&](double limit, const std::function<bool()>& done) {
        const double from = seconds_since(race.t0);
        while (seconds_since(race.t0) - from < limit && !(done && done())) {
            const double now = seconds_since(race.t0);
            if (s_.beside) s_.beside(now - last);
            last = now;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    };
    const auto every_crew = [&](auto pred) { return std::all_of(crews.begin(), crews.end(), [&](const auto& c) { return pred(*c); }); };
    // The next stage, once every thread has taken its step for it.
    const auto move_to = [&](Race::Stage stage) {
        race.stage.store(stage);
        run_for(1e9, [&] { return every_crew([stage](const Crew& c) { return c.acted.load() == stage; }); });
    };

    const double limit = s_.login_limit > 0 ? s_.login_limit : login_limit_for(s_.bots);
    run_for(limit, [&] { return every_crew([](const Crew& c) { return c.settled.load(); }); });
    const double login_s = seconds_since(race.t0);
    move_to(Race::measuring);
    if (s_.measuring) s_.measuring();
    const double from = seconds_since(race.t0);
    // A stretch with every bot out for good (refused, kicked) is over.
    run_for(s_.seconds, [&] { return every_crew([](const Crew& c) { return c.out.load(); }); });
    Json checks = Json::object();
    if (s_.settle > 0) {
        move_to(Race::quiet);
        run_for(s_.settle, nullptr);
        move_to(Race::viewing);
        std::vector<BotView> views;
        for (const auto& c : crews) views.insert(views.end(), c->views.begin(), c->views.end());
        checks["positions"] = SwarmChecks::positions(views);
        checks["chat"] = SwarmChecks::chat(views, s_.chat_grace);
    }
    const double span = seconds_since(race.t0) - from;
    // Wall-clock end of the stretch, so a watcher can leave out what follows it: the
    // report being built and every bot leaving at once.
    const double ended_unix = unix_now();
    double saves_took = 0;
    if (s_.final_saves) {
        // Each as a player leaving: the save goes, and the wait lasts as long as the game's.
        move_to(Race::saving);
        const double sent_at = seconds_since(race.t0);
        run_for(WorldExit::CONFIRM_WAIT, [&] { return every_crew([](const Crew& c) { return c.answered.load(); }); });
        saves_took = seconds_since(race.t0) - sent_at;
    }
    race.stage.store(Race::done);
    for (auto& c : crews) c->thread.join();

    if (s_.final_saves) {
        Json fs{{"sent", 0}, {"stored", 0}, {"not_stored", 0}, {"lost", 0}, {"unanswered", 0}};
        for (const auto& b : bots_) {
            switch (b->final_fate()) {
            case OnlineSession::FinalSave::stored: fs["stored"] = fs["stored"].get<int>() + 1; break;
            case OnlineSession::FinalSave::not_stored: fs["not_stored"] = fs["not_stored"].get<int>() + 1; break;
            case OnlineSession::FinalSave::waiting: fs["unanswered"] = fs["unanswered"].get<int>() + 1; break;
            case OnlineSession::FinalSave::lost: fs["lost"] = fs["lost"].get<int>() + 1; continue;  // never sent, or its line died
            }
            fs["sent"] = fs["sent"].get<int>() + 1;
        }
        fs["seconds"] = saves_took;
        checks["final_saves"] = fs;
    }
    Json r = report(span, std::move(checks));
    r["login_seconds"] = login_s;
    r["ended_unix"] = ended_unix;
    r["threads"] = threads;
    r["login_limit"] = limit;
    return r;
}

BotSwarm::Json BotSwarm::report(double span, Json checks) const {
    Json per_bot = Json::array();
    std::vector<double> lat, down, up, connect, login;
    int64_t refusals = 0, corrections = 0, failed = 0, playing = 0, steps_sent = 0, unanswered = 0, outages = 0,
            resumed = 0, tries = 0;
    Json not_in = Json::array(), not_in_by_reason = Json::object(), dropped_by_reason = Json::object();
    for (const auto& b : bots_) {
        Json r = b->report(span);
        lat.insert(lat.end(), b->latencies_ms().begin(), b->latencies_ms().end());
        if (b->phase() == LoadBot::Phase::playing) {
            ++playing;
            down.push_back(r["bytes_in_per_s"].get<double>());
            up.push_back(r["bytes_out_per_s"].get<double>());
        } else {
            ++failed;
            // Those that played and then fell out are told apart from those never let in.
            const std::string why = reason(*b);
            add_one(b->played() ? dropped_by_reason : not_in_by_reason, why);
            if (!b->played()) not_in.push_back(Json{{"name", r["name"]}, {"why", why}});
        }
        refusals += r["refusals"].get<int64_t>();
        corrections += r["corrections"].get<int64_t>();
        steps_sent += r["steps_sent"].get<int64_t>();
        if (r["connect_s"].get<double>() >= 0) connect.push_back(r["connect_s"].get<double>());
        if (r["login_s"].get<double>() >= 0) login.push_back(r["login_s"].get<double>());
        unanswered += r["steps_unanswered"].get<int64_t>();
        for (const Json& o : r["outages"]) {
            ++outages;
            resumed += o["outcome"] == "resumed";
            tries += o["tries"].get<int64_t>();
        }
        per_bot.push_back(std::move(r));
    }
    auto mean = [](const std::vector<double>& v) {
        double sum = 0;
        for (double x : v) sum += x;
        return v.empty() ? 0.0 : sum / static_cast<double>(v.size());
    };
    return Json{{"bots", s_.bots},
                {"playing", playing},
                {"failed", failed},
                {"not_in", not_in},
                {"not_in_by_reason", not_in_by_reason},
                {"dropped_by_reason", dropped_by_reason},
                {"seconds", span},
                {"bytes_in_per_s_per_bot", mean(down)},
                {"bytes_out_per_s_per_bot", mean(up)},
                {"latency_p50_ms", percentile(lat, 0.5)},
                {"latency_p99_ms", percentile(lat, 0.99)},
                {"refusals", refusals},
                {"corrections", corrections},
                {"connect_p50_s", percentile(connect, 0.5)},
                {"connect_max_s", connect.empty() ? 0.0 : *std::max_element(connect.begin(), connect.end())},
                {"login_p50_s", percentile(login, 0.5)},
                {"login_max_s", login.empty() ? 0.0 : *std::max_element(login.begin(), login.end())},
                {"steps_sent", steps_sent},
                {"steps_unanswered", unanswered},
                {"outages", outages},
                {"resumed", resumed},
                {"resume_tries", tries},
                {"checks", checks},
                {"per_bot", per_bot}};
}

}  // namespace tavri
