/*
 * Runs a limited series of reconnect attempts over a ResumeLink and shows their progress on an
 * overlay. The first try begins inside start; later ones are launched from process when a
 * countdown runs out, so process has to be called regularly with the elapsed time. Results come
 * back through the link's done signal and lead to reloaded_, to another countdown, or to the
 * failure text and then gave_up_.
 */
#include "world/auto_resume.hpp"

#include <memory>

#include "core/ui.hpp"
#include "engine/core/format.hpp"
#include "engine/core/log.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/shade_rect.hpp"
#include "net/net.hpp"

namespace tavri {

namespace {

// Holds a plain reference, so the session must outlive the link.
class SessionResumeLink : public ResumeLink {
public:
    explicit SessionResumeLink(OnlineSession& s) : session_(s) {}
    bool can_resume() const override { return session_.can_resume(); }
    bool kicked() const override { return session_.kicked(); }
    void resume() override { session_.resume(); }
    engine::Signal<bool, std::string>& done() override { return session_.resume_done; }

private:
    OnlineSession& session_;
};

// The server's texts after which another try cannot succeed.
bool hopeless(const std::string& msg) {
    // Matches a case-sensitive part of the message, so the server may add words around it; a text
    // with none of these is tried again.
    for (const char* t : {"Sesi sudah berakhir", "tidak bisa dipakai", "penuh"})
        if (msg.find(t) != std::string::npos) return true;
    return false;
}

}  // namespace

std::unique_ptr<ResumeLink> ResumeLink::over_session(OnlineSession& session) {
    return std::make_unique<SessionResumeLink>(session);
}

ReconnectOverlay::ReconnectOverlay() {
    name = "ReconnectOverlay";
    modal = true;
    mouse_filter = MouseFilter::stop;
    auto* shade = add<engine::ShadeRect>(engine::Color{0, 0, 0, DIM});
    shade->set_anchors_preset(Preset::full_rect);
    label_ = add_child(UI::label("", FONT_SIZE, engine::Color{1.0f, 0.9f, 0.55f, 1}));
    label_->h_align = engine::HAlign::center;
    label_->v_align = engine::VAlign::center;
    label_->autowrap = true;
}

void ReconnectOverlay::say(const std::string& text) { label_->set_text(text); }
const std::string& ReconnectOverlay::text() const { return label_->text(); }

void ReconnectOverlay::arrange() {
    const engine::Vec2 s = size();
    label_->set_rect({{s.x * 0.1f, 0}, {s.x * 0.8f, s.y}});
    StackWindow::arrange();
}

AutoResume::AutoResume(ResumeLink& link, std::function<void()> reloaded, std::function<void()> gave_up)
    : link_(link), reloaded_(std::move(reloaded)), gave_up_(std::move(gave_up)) {}

void AutoResume::start(ReconnectOverlay* cover) {
    if (running_) return;
    running_ = true;
    cover_ = cover;
    next_try();
}

void AutoResume::show(const std::string& text) {
    text_ = text;
    if (cover_) cover_->say(text);
}

void AutoResume::next_try() {
    ++try_;
    show(engine::format("Koneksi terputus.\nMenyambung ulang... (%d/%d)", {int64_t{try_}, int64_t{TRIES}}));
    // Set, like the connection below, before resume(), so that a result emitted during that call
    // is still accepted by on_done.
    waiting_ = true;
    link_.done().connect_once(*this, [this](bool ok, const std::string& msg) { on_done(ok, msg); });
    link_.resume();
}

void AutoResume::on_done(bool ok, const std::string& msg) {
    if (!waiting_ || ended_) return;
    waiting_ = false;
    if (ok) {
        ended_ = true;
        engine::log_print(engine::format("[sambung ulang] berhasil pada percobaan %d", {int64_t{try_}}));
        if (reloaded_) reloaded_();
        return;
    }
    last_msg_ = msg;
    if (link_.kicked() || hopeless(msg)) return give_up();
    wait_ = RETRY_WAIT;  // also after the last try, before the failure text
}

void AutoResume::give_up() {
    // A negative value means no retry is pending; process looks at wait_ first, so a countdown
    // left here would hold back the one for giving up.
    wait_ = -1;
    show(engine::format("Gagal menyambung ulang.\n%s", {last_msg_}));
    give_up_t_ = GIVE_UP_WAIT;
}

void AutoResume::process(double dt) {
    if (!running_ || ended_) return;
    if (wait_ >= 0) {
        wait_ -= dt;
        if (wait_ > 0) return;
        // Cleared before next_try, because a failure reported within that call sets wait_ again,
        // and clearing it afterwards would lose the retry.
        wait_ = -1;
        if (try_ < TRIES) next_try();
        else give_up();
        return;
    }
    if (give_up_t_ >= 0) {
        give_up_t_ -= dt;
        if (give_up_t_ > 0) return;
        give_up_t_ = -1;
        ended_ = true;
        if (gave_up_) gave_up_();
    }
}

}  // namespace tavri
