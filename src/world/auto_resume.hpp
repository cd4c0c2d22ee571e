#pragma once
// Getting back into the dedicated server's world after the connection broke.
#include <functional>
#include <string>

#include "engine/core/connection_owner.hpp"
#include "engine/core/signal.hpp"
#include "engine/ui/stack_window.hpp"

namespace engine {
class Label;
class WindowStack;
}  // namespace engine

namespace tavri {

class OnlineSession;

// What reconnecting needs of the network service; Net's own, or a recording fake in tests.
class ResumeLink {
public:
    virtual ~ResumeLink() = default;
    virtual bool can_resume() const = 0;
    virtual bool kicked() const = 0;
    // Answered by done(), never before resume() has returned.
    virtual void resume() = 0;
    virtual engine::Signal<bool, std::string>& done() = 0;
    // Over `n` (the program's own Net when none is given; the load bot's bots have their own).
    static std::unique_ptr<ResumeLink> over_session(OnlineSession& session);
};

// The dark cover over the world while it reconnects: it takes every input and says how far
// it got.
class ReconnectOverlay : public engine::StackWindow {
public:
    static constexpr float DIM = 0.6f;
    static constexpr int FONT_SIZE = 22;

    ReconnectOverlay();
    void say(const std::string& text);
    const std::string& text() const;
    void escape() override {}  // nothing to cancel: the tries end on their own
    void arrange() override;

private:
    engine::Label* label_ = nullptr;
};

// Up to TRIES reconnections, RETRY_WAIT apart, each through the resume link; gives up at once
// on a kick or on the server's texts for an ended session, an unusable account or a full
// server. Success hands over to `reloaded` (which rebuilds the world from the server's
// copy); giving up shows the last message for GIVE_UP_WAIT, then `gave_up` runs.
class AutoResume : public engine::ConnectionOwner {
public:
    static constexpr int TRIES = 5;
    static constexpr double RETRY_WAIT = 3.0, GIVE_UP_WAIT = 2.5;

    AutoResume(ResumeLink& link, std::function<void()> reloaded, std::function<void()> gave_up);

    // Starts once; `cover` puts the overlay on the world (nothing in a test without one).
    void start(ReconnectOverlay* cover);
    void process(double dt);
    bool running() const { return running_; }
    int attempt() const { return try_; }
    const std::string& text() const { return text_; }

private:
    void next_try();
    void on_done(bool ok, const std::string& msg);
    void show(const std::string& text);
    void give_up();

    ResumeLink& link_;
    std::function<void()> reloaded_, gave_up_;
    ReconnectOverlay* cover_ = nullptr;
    bool running_ = false, waiting_ = false, ended_ = false;
    int try_ = 0;
    double wait_ = -1, give_up_t_ = -1;
    std::string text_, last_msg_;
};

}  // namespace tavri
