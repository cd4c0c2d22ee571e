/*
 * Builds the welcome window and its Indonesian texts. `open` adds the letter to the host, gives it
 * the host's size and only then puts it on the window stack. The constructor creates the parts
 * without placing them, and `arrange` derives their rectangles and font sizes from the current
 * size. The button and Escape both end in `finish`, which closes the letter; `on_close` then
 * queues the control for deletion.
 */
#include "screens/modal/welcome_letter.hpp"

#include <algorithm>

#include "core/sound.hpp"
#include "core/ui.hpp"
#include "engine/ui/rich_text.hpp"
#include "world/death_screen.hpp"

namespace tavri {

namespace {

constexpr engine::Color TITLE_COLOR{1, 0.85f, 0.35f, 1};
constexpr engine::Color TEXT_COLOR{0.93f, 0.88f, 0.74f, 1};

// Inserts `text` as it is, so player-written text must be escaped before it comes here.
std::string mark(const std::string& text) {
    return std::string("[color=") + WelcomeLetter::HIGHLIGHT + "]" + text + "[/color]";
}

}  // namespace

std::string WelcomeLetter::chat_line(const std::string& name) {
    // Chat lines are markup; the name is the player's own text.
    return "Selamat datang di Kota Zodava, " + engine::RichText::escape(name) +
           "! Temui Petromax untuk memulai petualanganmu.";
}

std::string WelcomeLetter::letter(const std::string& name) {
    // Escaping comes first and colouring second: the other way round, the colour tags themselves
    // would be escaped and shown as text.
    const std::string who = mark(engine::RichText::escape(name));
    const std::string town = mark("Zodava");
    return "Halo, " + who + "!\n\n" +
           "Kapalmu baru saja merapat di kota " + town +
           ", gerbang menuju pulau yang luas dan liar: hutan lebat, gua gelap dan sungai deras "
           "menantimu, begitu pula bahaya di setiap sudutnya.\n\n" +
           "Langkah pertamamu: temui " + mark("Petromax") + ", penjaga kota yang ditandai " + mark("!") +
           " di atas kepalanya. Ikuti " + mark("titik-titik kuning") +
           " di tanah; titik itu selalu menuntunmu ke setiap tujuan.\n\n" +
           "Jangan khawatir, di dalam kota kamu aman: tidak ada monster yang bisa masuk dan tidak ada "
           "yang bisa menyerangmu di sini.\n\n" +
           "Semoga petualanganmu di " + town + " penuh kejayaan. Sampai jumpa di perjalanan!";
}

WelcomeLetter* WelcomeLetter::open(engine::Control& host, engine::WindowStack& stack, const std::string& name) {
    auto* w = host.add<WelcomeLetter>(name);
    w->set_anchors_preset(Preset::full_rect);
    w->set_rect({{0, 0}, host.size()});
    stack.open(*w);
    Sound::instance().play_sfx(SFX);
    return w;
}

WelcomeLetter::WelcomeLetter(const std::string& name) {
    this->name = "WelcomeLetter";
    mouse_filter = MouseFilter::ignore;
    // The stack makes the whole letter modal; the shade alone would shut out its button too.
    shade_ = add<engine::ShadeRect>(engine::Color{0, 0, 0, 0.55f});
    shade_->modal = false;
    panel_ = add_child(UI::window_frame({MAX_W, MAX_H}));
    title_ = add_child(UI::label(TITLE, 20, TITLE_COLOR));
    title_->h_align = engine::HAlign::center;
    scroll_ = add<engine::ScrollContainer>();
    scroll_->drag_with_mouse = true;
    scroll_->edge = float(UI::OUTLINE);
    text_ = scroll_->add_child(UI::rich_label(letter(name), 13, TEXT_COLOR));
    text_->autowrap = true;
    text_->fit_content = true;
    start_ = add_child(UI::nine_button(BUTTON, "button_green_idle", "button_green_active"));
    start_->pressed.connect(*this, [this] { finish(); });
}

// Divides the view by the scale, so the margins of 40 and 30 are in letter units too. With a scale
// of 2, a view 500 high gives min(400, 250 - 30) = 220 units, which `arrange` turns back into 440
// pixels.
engine::Vec2 WelcomeLetter::frame_size(engine::Vec2 view) {
    const float k = DeathScreen::scale_for(view.y);
    return {std::min(MAX_W, view.x / k - 40), std::min(MAX_H, view.y / k - 30)};
}

void WelcomeLetter::finish() {
    if (finished_) return;
    // Set before closing, so a second press or an Escape that follows neither repeats the sound
    // nor closes again.
    finished_ = true;
    Sound::instance().play_sfx(SFX);
    close();
}

void WelcomeLetter::arrange() {
    const engine::Vec2 view = size();
    const float k = DeathScreen::scale_for(view.y);
    const engine::Vec2 f = frame_size(view);
    const float w = f.x * k, h = f.y * k;
    const engine::Rect p{(view.x - w) / 2, (view.y - h) / 2, w, h};
    shade_->set_rect({{0, 0}, view});
    panel_->set_rect(p);
    title_->font_size_override = int(20 * k);
    title_->set_rect({p.x + 16 * k, p.y + 16 * k, w - 32 * k, 30 * k});
    text_->font_size_override = int(13 * k);
    // The text lies between the title and the button, whose top edge is 54 units above the frame's
    // bottom, leaving a gap of 10. A frame 400 units high leaves 400 - 54 - 64 = 282 for it.
    const float top = p.y + 54 * k, bottom = p.y + h - 64 * k;
    // A frame lower than 118 units would give a negative height, hence the floor of zero.
    scroll_->set_rect({p.x + 24 * k, top, w - 48 * k, std::max(0.f, bottom - top)});
    start_->font_size_override = int(16 * k);
    start_->set_rect({p.x + (w - BUTTON_W * k) / 2, p.y + h - 54 * k, BUTTON_W * k, BUTTON_H * k});
}

}  // namespace tavri
