#include "bot/bot_swarm.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace tavri {

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(std::floor(p * static_cast<double>(v.size() - 1)))];
}

}  // namespace

BotSwarm::BotSwarm(Settings s) : s_(std::move(s)) {}

bool BotSwarm::ready(std::string* why) { return map_.load(why); }

void BotSwarm::poll_all(double dt, double now) {
    if (s_.beside) s_.beside(dt);
    for (auto& b : bots_) b->poll(dt, now);
}

BotSwarm::Json BotSwarm::run() {
    const auto t0 = Clock::now();
    double last = 0, next_start = 0;
    // Only a login holds one of the server's few pending places per address; a bot past it
    // picks its character and enters while the next ones log in.
    const auto in_flight = [this] {
        return std::count_if(bots_.begin(), bots_.end(), [](const auto& b) { return b->phase() == LoadBot::Phase::logging_in; });
    };
    const auto settling = [this] {
        return std::count_if(bots_.begin(), bots_.end(), [](const auto& b) {
            return b->phase() == LoadBot::Phase::choosing || b->phase() == LoadBot::Phase::entering;
        });
    };
    const auto playing = [this] {
        return std::count_if(bots_.begin(), bots_.end(), [](const auto& b) { return b->phase() == LoadBot::Phase::playing; });
    };
    // Logins, a few at a time.
    while (true) {
        const double now = seconds_since(t0);
        if (static_cast<int>(bots_.size()) < s_.bots && now >= next_start && in_flight() < s_.logins_in_flight) {
            LoadBot::Settings b = s_.bot;
            b.index = bots_.size();
            b.user = s_.bot.user + std::to_string(b.index);
            b.name = s_.bot.name + std::to_string(b.index);
            // On this machine's loopback, bots send from addresses of their own, so the server's
            // limits per address see them as the many players they stand for.
            if (s_.spread_sources && b.host.starts_with("127."))
                b.source_ip = "127.0." + std::to_string(1 + b.index / 250) + "." + std::to_string(1 + b.index % 250);
            bots_.push_back(std::make_unique<LoadBot>(b, map_));
            bots_.back()->start();
            next_start = now + s_.login_gap;
        }
        poll_all(now - last, now);
        last = now;
        const bool all_started = static_cast<int>(bots_.size()) >= s_.bots && in_flight() == 0 && settling() == 0;
        if (all_started || now > s_.login_limit) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const double login_s = seconds_since(t0);
    // The measured stretch.
    for (auto& b : bots_) b->reset_figures();
    const double from = seconds_since(t0);
    while (seconds_since(t0) - from < s_.seconds) {
        const double now = seconds_since(t0);
        poll_all(now - last, now);
        last = now;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const double span = seconds_since(t0) - from;
    // Wall-clock end of the stretch, so a watcher can leave out what follows it: the
    // report being built and every bot leaving at once.
    const double ended_unix =
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();

    Json per_bot = Json::array();
    std::vector<double> lat, down, up;
    int64_t refusals = 0, corrections = 0, failed = 0;
    for (const auto& b : bots_) {
        Json r = b->report(span);
        lat.insert(lat.end(), b->latencies_ms().begin(), b->latencies_ms().end());
        if (b->phase() == LoadBot::Phase::playing) {
            down.push_back(r["bytes_in_per_s"].get<double>());
            up.push_back(r["bytes_out_per_s"].get<double>());
        } else {
            ++failed;
        }
        refusals += r["refusals"].get<int64_t>();
        corrections += r["corrections"].get<int64_t>();
        per_bot.push_back(std::move(r));
    }
    auto mean = [](const std::vector<double>& v) {
        double sum = 0;
        for (double x : v) sum += x;
        return v.empty() ? 0.0 : sum / static_cast<double>(v.size());
    };
    return Json{{"bots", s_.bots},
                {"playing", playing()},
                {"failed", failed},
                {"login_seconds", login_s},
                {"seconds", span},
                {"ended_unix", ended_unix},
                {"bytes_in_per_s_per_bot", mean(down)},
                {"bytes_out_per_s_per_bot", mean(up)},
                {"latency_p50_ms", percentile(lat, 0.5)},
                {"latency_p99_ms", percentile(lat, 0.99)},
                {"refusals", refusals},
                {"corrections", corrections},
                {"per_bot", per_bot}};
}

}  // namespace tavri
