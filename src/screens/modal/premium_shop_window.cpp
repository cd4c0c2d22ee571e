/*
 * Builds the fixed controls of the premium shop once and refills them from the premium account on
 * each refresh. The first press on a package's button arms it and the second buys it, through the
 * server when the game is its client and locally otherwise. Both ways end in the same three steps:
 * the result's text becomes the message, a sound plays and a refresh shows the new state. A
 * refresh also replaces the package rows, so button pointers taken from an earlier one must not be
 * kept.
 */
#include "screens/modal/premium_shop_window.hpp"

#include <algorithm>
#include <cmath>

#include "core/premium.hpp"
#include "core/sound.hpp"
#include "core/ui.hpp"
#include "engine/core/format.hpp"
#include "engine/ui/texture_rect.hpp"
#include "screens/hud/premium_shop_ui.hpp"

namespace tavri {

namespace {

constexpr engine::Color GOLD{1.f, 0.84f, 0.35f, 1};
constexpr engine::Color PALE_BLUE{0.6f, 0.85f, 1.f, 1};
constexpr float PAD = 18, HEAD_Y = 40, HEAD_H = 34, LIST_Y = 80;
// Room for four rows at full height: 4 * (50 + 4) = 216.
constexpr float LIST_H = PremiumShopWindow::ROWS * (PremiumShopWindow::ROW_H + PremiumShopWindow::ROW_GAP);

engine::TextureRect* icon(engine::Control& parent, engine::TextureRef t, engine::Rect r) {
    auto* i = parent.add<engine::TextureRect>(std::move(t), engine::TextureRect::Stretch::keep_aspect_centered);
    i->mouse_filter = engine::Control::MouseFilter::ignore;
    i->set_rect(r);
    return i;
}

}  // namespace

PremiumShopWindow::PremiumShopWindow(engine::WindowStack& stack, ServerRequests& server)
    : ModalFrame(stack, SIZE), server_(server) {
    name = "PremiumShopWindow";
    title().set_text("Toko Premium");
    title().color_overrides["font_color"] = GOLD;
    // Any press outside the window closes the shop.
    dim().clicked.connect(*this, [this] {
        if (is_open()) close();
    });
    build_content();
}

float PremiumShopWindow::fit_scale(engine::Vec2 display) {
    // The tighter side decides: a display of 800 x 430 allows 1.63 across but 0.96 down, so the
    // scale is 0.96. A display of 940 x 860 would allow 1.92 and is held at 1.5.
    return std::min({MAX_SCALE, 0.96f * display.x / SIZE.x, 0.96f * display.y / SIZE.y});
}

void PremiumShopWindow::arrange() {
    // The scale the frame already has is divided out again below, so that fit_scale's result holds
    // in display pixels; the lower bound keeps that division off zero.
    const float gs = std::max(0.0001f, global_scale());
    const engine::Vec2 display = size() * gs;
    const float s = fit_scale(display);
    window().scale = s / gs;
    const engine::Vec2 at = (display - SIZE * s) / 2;
    // Rounded down in display pixels first and only then turned into the frame's units, so the
    // window starts on a whole pixel.
    window().set_position(engine::Vec2{std::floor(at.x), std::floor(at.y)} / gs);
}

void PremiumShopWindow::build_content() {
    engine::Control& w = window();
    icon(w, PremiumShopUI::platinum_icon(), {PAD, HEAD_Y + 7, 20, 20});
    balance_ = w.add_child(UI::label("", 13, PALE_BLUE));
    balance_->set_rect({PAD + 26, HEAD_Y, 170, HEAD_H});
    status_ = w.add_child(UI::label("", 11, GOLD));
    status_->h_align = engine::HAlign::right;
    status_->set_rect({PAD + 190, HEAD_Y, ROW_W - 190, HEAD_H});
    rows_ = w.add<engine::Control>();
    rows_->mouse_filter = MouseFilter::ignore;
    rows_->set_rect({PAD, LIST_Y, ROW_W, LIST_H});
    info_ = w.add_child(UI::label("", 11));
    info_->autowrap = true;
    info_->v_align = engine::VAlign::top;
    info_->set_rect({PAD, LIST_Y + LIST_H + 6, ROW_W, SIZE.y - (LIST_Y + LIST_H + 6) - 12});
}

void PremiumShopWindow::open() {
    if (is_open()) return;
    // A package left armed from the last time would otherwise be bought by the first press.
    armed_.clear();
    message_.clear();
    refresh();
    open_frame();
}

void PremiumShopWindow::press(const std::string& id) {
    // Pressing another package moves the arming there, so the two presses have to fall on the same
    // id.
    if (id != armed_) {
        Sound::instance().click();
        armed_ = id;
        message_.clear();
        refresh();
        return;
    }
    // Disarmed before the purchase goes out, so a further press while the server has not answered
    // yet only arms the package again.
    armed_.clear();
    if (server_.is_client_online()) {
        message_ = "Memproses di server...";
        refresh();
        // The answer comes later on the main loop, when this window may be gone; the guard covers
        // the captured pointer.
        server_.request("premium", {{"id", id}},
                        guarded<const ServerRequests::Reply&>(
                            std::function<void(const ServerRequests::Reply&)>([this](const ServerRequests::Reply& r) {
                                message_ = r.msg;
                                play(r.ok);
                                refresh();
                            })));
        return;
    }
    const Premium::Result r = Premium::buy_package(id);
    message_ = r.msg;
    play(r.ok);
    refresh();
}

void PremiumShopWindow::play(bool ok) {
    Sound& s = Sound::instance();
    s.play_sfx(ok ? SOUND_BOUGHT : s.sfx_id("attack_failed_01"));
}

void PremiumShopWindow::refresh() {
    balance_->set_text(engine::format("Platinum: %d", {Premium::platinum()}));
    status_->set_text(Premium::is_active() ? engine::format("PREMIUM aktif - sisa %s\n(sampai %s)",
                                                            {Premium::remaining_text(), Premium::expiry_text()})
                                           : "Belum premium.");
    build_rows();
    std::string benefits;
    const engine::Json& cfg = Premium::cfg();
    // A missing list leaves the text empty, and entries that are not strings are passed over.
    if (auto it = cfg.find("benefits"); it != cfg.end() && it->is_array())
        for (const auto& b : *it)
            if (b.is_string()) benefits += (benefits.empty() ? "" : ", ") + b.get<std::string>();
    info_->set_text((message_.empty() ? "" : message_ + "\n") + "Keuntungan premium: " + benefits +
                    ". Membeli lagi saat masih aktif = masa premium diperpanjang.");
}

void PremiumShopWindow::build_rows() {
    // The pressed button is among the old rows: they go after this input step.
    for (auto& c : rows_->children()) {
        // Hidden at once because the freeing is delayed and the new rows take the same places.
        c->visible = false;
        c->queue_free();
    }
    // These point into the rows just queued for freeing.
    buy_buttons_.clear();
    const engine::Json packs = Premium::packages();
    // More packages than the room holds share it with thinner rows; the list does not scroll.
    const float step = std::min(ROW_H + ROW_GAP, LIST_H / std::max<float>(1, static_cast<float>(packs.size())));
    // Up to four packages give a step of 54, a height of 50 and k = 1. Six give 216 / 6 = 36, a
    // height of 32 and k = 0.64, which scales the icon from 32 to about 20. An empty list counts
    // as one package in the division.
    const float h = std::max(20.f, step - ROW_GAP), k = h / ROW_H;
    float y = 0;
    for (const auto& p : packs) {
        const std::string id = engine::json_str(p, "id", "");
        auto* row = rows_->add<engine::PanelContainer>(UI::sbtex("textfield_listitem_idle", 6, 6));
        row->mouse_filter = MouseFilter::ignore;
        row->set_rect({0, y, ROW_W, h});
        // The contents lie in a plain control over the panel, where each keeps the rect it is
        // given here.
        auto* box = rows_->add<engine::Control>();
        box->mouse_filter = MouseFilter::ignore;
        box->set_rect({0, y, ROW_W, h});
        icon(*box, PremiumShopUI::premium_icon(), {8, (h - 32 * k) / 2, 32 * k, 32 * k});
        auto* name_l = box->add_child(UI::label(engine::json_str(p, "name", id), 13));
        name_l->set_rect({48, 4 * k, 190, 20 * k});
        auto* days = box->add_child(UI::label(engine::format("%d hari", {engine::json_int(p, "days", 0)}), 10));
        days->set_rect({48, 26 * k, 190, 16 * k});
        icon(*box, PremiumShopUI::platinum_icon(), {246, (h - 20) / 2, 20, 20});
        auto* price = box->add_child(
            UI::label(engine::format("%d", {engine::json_int(p, "platinum", 0)}), 13, PALE_BLUE));
        price->set_rect({270, (h - 20) / 2, 60, 20});
        auto* b = box->add_child(UI::nine_button(id == armed_ ? "Yakin?" : "Beli", "button_green_idle",
                                                 "button_green_active", 8, {96, std::min(34.f, h - 8)}));
        b->font_size_override = 12;
        b->set_position({ROW_W - 8 - 96, (h - b->size().y) / 2});
        // The id is captured by value, since the package list is local to this function.
        b->pressed.connect(*this, [this, id] { press(id); });
        buy_buttons_.push_back(b);
        y += step;
    }
}

}  // namespace tavri
