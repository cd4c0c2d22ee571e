#include "bot/bot_swarm.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "bot/swarm_checks.hpp"
#include "world/world_exit.hpp"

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

void BotSwarm::run_for(double limit, const std::function<bool()>& done) {
    const double from = seconds_since(t0_);
    while (seconds_since(t0_) - from < limit && !(done && done())) {
        const double now = seconds_since(t0_);
        poll_all(now - last_, now);
        last_ = now;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

BotSwarm::Json BotSwarm::run() {
    t0_ = Clock::now();
    const auto t0 = t0_;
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
    if (s_.measuring) s_.measuring();
    last_ = last;
    const double from = seconds_since(t0);
    run_for(s_.seconds, nullptr);
    Json checks = Json::object();
    if (s_.settle > 0) {
        for (auto& b : bots_) b->stop_moving();
        run_for(s_.settle, nullptr);
        std::vector<BotView> views;
        for (const auto& b : bots_) views.push_back(b->view());
        checks["positions"] = SwarmChecks::positions(views);
        checks["chat"] = SwarmChecks::chat(views);
    }
    const double span = seconds_since(t0) - from;
    // Wall-clock end of the stretch, so a watcher can leave out what follows it: the
    // report being built and every bot leaving at once.
    const double ended_unix =
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();

    if (s_.final_saves) {
        // Each as a player leaving: the save goes, and the wait lasts as long as the game's.
        for (auto& b : bots_) b->send_final_save();
        const double sent_at = seconds_since(t0);
        run_for(WorldExit::CONFIRM_WAIT, [this] {
            return std::none_of(bots_.begin(), bots_.end(),
                                [](const auto& b) { return b->final_fate() == Net::FinalSave::waiting; });
        });
        Json fs{{"sent", 0}, {"stored", 0}, {"not_stored", 0}, {"lost", 0}, {"unanswered", 0}};
        for (const auto& b : bots_) {
            switch (b->final_fate()) {
            case Net::FinalSave::stored: fs["stored"] = fs["stored"].get<int>() + 1; break;
            case Net::FinalSave::not_stored: fs["not_stored"] = fs["not_stored"].get<int>() + 1; break;
            case Net::FinalSave::waiting: fs["unanswered"] = fs["unanswered"].get<int>() + 1; break;
            case Net::FinalSave::lost: fs["lost"] = fs["lost"].get<int>() + 1; continue;  // never sent, or its line died
            }
            fs["sent"] = fs["sent"].get<int>() + 1;
        }
        fs["seconds"] = seconds_since(t0) - sent_at;
        checks["final_saves"] = fs;
    }

    Json per_bot = Json::array();
    std::vector<double> lat, down, up;
    int64_t refusals = 0, corrections = 0, failed = 0, steps_sent = 0, unanswered = 0, outages = 0, resumed = 0,
            tries = 0;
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
        steps_sent += r["steps_sent"].get<int64_t>();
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
                {"steps_sent", steps_sent},
                {"steps_unanswered", unanswered},
                {"outages", outages},
                {"resumed", resumed},
                {"resume_tries", tries},
                {"checks", checks},
                {"per_bot", per_bot}};
}

}  // namespace tavri
