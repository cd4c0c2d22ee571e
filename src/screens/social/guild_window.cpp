/*
 * Shows the guild page for the latest view it was given: a page for founding a guild or answering
 * an invitation, or the member list with actions for the selected member. Presses end in
 * request(), some of them after a confirm box. A changed view comes in through guild_view_changed
 * and set_view(), and rebuild() then makes the page anew. The field references, action labels and
 * action functions belong to one build, so rebuild() resets them first. Replies and confirm boxes
 * can come late and check life() before they touch the window.
 */
#include "screens/social/guild_window.hpp"

#include <algorithm>

#include "core/sound.hpp"
#include "core/ui.hpp"
#include "engine/core/ascii_text.hpp"
#include "engine/core/format.hpp"
#include "engine/core/utf8_text.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/rich_text.hpp"
#include "engine/ui/scroll_container.hpp"
#include "engine/ui/style_box.hpp"
#include "screens/modal/server_requests.hpp"
#include "screens/social/guild_member_actions.hpp"
#include "screens/social/painted_area.hpp"
#include "screens/social/player_actions.hpp"
#include "world/confirm_box.hpp"
#include "world/world.hpp"

namespace tavri {

using engine::Json;

namespace {

const std::string NOTICE = "Fitur guild hanya tersedia saat bermain [color=#ffd95a]online di server[/color].\n\n"
                           "Masuk lewat menu Online untuk mendirikan atau bergabung dengan guild.";
constexpr engine::Color KICK_TITLE{1.0f, 0.5f, 0.4f, 1}, TRANSFER_TITLE{1.0f, 0.6f, 0.35f, 1},
    DISBAND_TITLE{1.0f, 0.45f, 0.4f, 1}, FOUND_TITLE{1.0f, 0.85f, 0.35f, 1};

OverlayLook guild_look() {
    OverlayLook l;
    l.w_cap = 600;
    l.w_margin = 30;
    l.h_cap = 440;
    l.h_margin = 16;
    l.shade_alpha = 0.55f;
    l.title = "Balai Guild";
    l.title_size = 19;
    l.title_at = {18, 10};
    l.notice = NOTICE;
    l.notice_size = 14;
    l.notice_at = {22, 56};
    l.notice_margin = 44;
    l.notice_h = 200;
    return l;
}

// A guild name as the window shows it in markup: brackets turned round, then escaped.
std::string shown_guild(std::string name) {
    std::replace(name.begin(), name.end(), '[', '(');
    return engine::RichText::escape(name);
}

// Reads six hex digits as an opaque colour: ff9959 gives 255, 153 and 89, divided by 255.
// std::stoul throws on text it cannot convert, so a rank colour must be plain hex without a
// leading #.
engine::Color from_hex(const std::string& hex) {
    const unsigned v = static_cast<unsigned>(std::stoul(hex, nullptr, 16));
    return {float((v >> 16) & 255) / 255.f, float((v >> 8) & 255) / 255.f, float(v & 255) / 255.f, 1};
}

// Negative f darkens towards black, positive f lightens towards white, and alpha is kept; f
// belongs between -1 and 1. A channel of 0.6 becomes 0.39 at -0.35 and 0.68 at 0.2.
engine::Color shaded(engine::Color c, float f) {
    if (f < 0) return {c.r * (1 + f), c.g * (1 + f), c.b * (1 + f), c.a};
    return {c.r + (1 - c.r) * f, c.g + (1 - c.g) * f, c.b + (1 - c.b) * f, c.a};
}

// A message line of its own: held, faded, then freed.
class FadingLabel : public engine::Label {
public:
    // left_ counts down both spans together, and the clamp in process() holds alpha at 1 until
    // left_ falls below fade_. With hold 2 and fade 1 it starts at 3, stays solid down to 1 and is
    // at half strength when 0.5 is left. fade is a divisor and must be above zero.
    FadingLabel(double hold, double fade) : left_(hold + fade), fade_(fade) {}
    void process(double dt) override {
        left_ -= dt;
        modulate.a = float(std::clamp(left_ / fade_, 0.0, 1.0));
        // The second test keeps the label from being queued again if process() still runs after
        // its time is up.
        if (left_ <= 0 && !queued_for_free()) queue_free();
    }

private:
    double left_, fade_;
};

engine::Button* button(engine::Control& parent, const std::string& text, engine::Rect r, int size = 12) {
    auto* b = parent.add_child(UI::nine_button(text, "button_default_idle", "button_default_active", 8, {r.w, r.h}));
    b->font_size_override = size;
    b->set_position(r.pos());
    return b;
}

}  // namespace

GuildWindow::GuildWindow(World& world, ServerRequests& server, PlayerActions& players)
    : OverlayWindow(world.windows(), server, guild_look()), world_(world), players_(players) {
    on_close_button = [this] { close_window(); };
    // Also received while the window is hidden; set_view() then stores the view without building
    // anything.
    players_.guild_view_changed.connect(*this, [this](const Json& v) { set_view(v); });
}

// A view that is not an object becomes an empty one, which leads to the page without a guild.
// show_window() has to precede rebuild(), which does nothing while hidden. The view at hand is
// drawn at once, and the info request then asks the server again.
void GuildWindow::open(const Json& view) {
    view_ = view.is_object() ? view : Json::object();
    sel_.clear();
    show_window();
    rebuild();
    if (server().is_client_online()) request("info");
}

void GuildWindow::close_window() {
    if (shown()) hide_window();
}

// sel_ is kept, so the selection survives a redraw, even when the new view no longer lists that
// member.
void GuildWindow::set_view(const Json& view) {
    view_ = view.is_object() ? view : Json::object();
    if (shown()) rebuild();
}

// An empty result is what rebuild() and press_foot() take to mean that the player has no guild.
const Json& GuildWindow::guild() const { return engine::json_object(view_, "guild"); }

// True means the request was sent, not that it was granted; the outcome comes with the reply.
// While busy_ is set or the client is offline, operations other than info are refused and nothing
// is shown for it.
bool GuildWindow::request(const std::string& op, Json args) {
    if (busy_ && op != "info") return false;
    if (!server().is_client_online() && op != "info") return false;
    busy_ = true;
    // Set here for every request, so an op already in args is replaced.
    args["op"] = op;
    server().request("guild", args, [this, life = life(), op](const ServerRequests::Reply& r) {
        // The reply may arrive after the window is gone, so not even busy_ may be touched before
        // this test.
        if (life.expired()) return;
        busy_ = false;
        // The text of an info reply is not shown, as that request also goes out by itself on
        // opening. Other operations report through world_.sys() and a toast; the toast is skipped
        // while the window is hidden.
        if (!r.msg.empty() && op != "info") {
            world_.sys(r.msg, r.ok ? OK_COLOR : FAIL_COLOR);
            toast(r.msg, r.ok);
        }
        // Stands outside the message test, so a failed info and a failure without text are heard
        // as well.
        if (!r.ok) Sound::instance().play_sfx(Sound::instance().sfx_id("attack_failed_01"));
    });
    return true;
}

// The label is added to the current box, so there must be one. An earlier toast is left to fade by
// itself while message_ moves on to the newest.
void GuildWindow::toast(const std::string& text, bool ok) {
    engine::Control* b = box();
    if (!b || !shown()) return;
    auto* l = b->add<FadingLabel>(TOAST_HOLD, TOAST_FADE);
    l->set_text(text);
    l->font_size_override = 12;
    l->outline_override = UI::OUTLINE;
    l->autowrap = true;
    l->h_align = engine::HAlign::center;
    l->mouse_filter = MouseFilter::ignore;
    l->color_overrides["font_color"] = ok ? GOOD : BAD;
    l->set_rect({150, 16, last_box().w - 230, 40});
    message_ = static_cast<engine::Label*>(l);
}

// The box can be answered after this window is gone. Testing life here is what lets callers
// capture this in then without a check of their own.
void GuildWindow::confirm(const std::string& title, const std::string& body, const std::string& ok,
                          engine::Color color, std::function<void()> then) {
    ConfirmBox::open(world_.windows(), world_.layer(), title, body, ok,
                     [life = life(), then = std::move(then)] {
                         if (!life.expired()) then();
                     },
                     color);
}

// ASCII letter case is ignored, so "ABC" finds "abc". An empty result means the name is not
// listed, whereas a listed member without a rank reads as "member".
std::string GuildWindow::rank_of(const std::string& name) const {
    const std::string want = engine::ascii_lower(name);
    for (const Json& m : engine::json_array(guild(), "members"))
        if (engine::ascii_lower(engine::json_str(m, "n", "")) == want) return engine::json_str(m, "r", "member");
    return "";
}

void GuildWindow::rebuild() {
    if (!shown()) return;
    // Cleared ahead of build_frame(), so that a build which stops there leaves no field to read
    // and no action to run from the previous page.
    name_field_ = {};
    motd_field_ = {};
    message_ = {};
    action_labels_.clear();
    action_runs_.clear();
    foot_label_.clear();
    if (!build_frame()) return;
    const float w = last_box().w, h = last_box().h;
    const Json& g = guild();
    if (g.empty())
        build_no_guild(*box(), w, h);
    else
        build_guild(*box(), w, h, g);
}

// y is the top of the next block: 52 without an invitation, 136 with one, which takes 84. In a box
// 440 high the text below gets 326 or 242, and at least 40 however low the box is.
void GuildWindow::build_no_guild(engine::Control& b, float w, float h) {
    const int64_t cost = engine::json_int(view_, "price", 1000);
    // The callback is optional; without it the balance counts as 0.
    const int64_t plat = platinum ? platinum() : 0;
    float y = 52;
    const Json& inv = engine::json_object(view_, "invite");
    if (!inv.empty()) {
        auto* line = b.add_child(UI::rich_label(
            engine::format("[color=#7dff8a]Undangan guild![/color] [b]%s[/b] mengajakmu bergabung dengan guild "
                           "[color=#ffd95a]%s[/color].",
                           {engine::RichText::escape(engine::json_str(inv, "from", "")),
                            shown_guild(engine::json_str(inv, "guild", ""))}),
            13));
        line->autowrap = true;
        line->set_rect({22, y, w - 44, 40});
        button(b, "Terima", {22, y + 42, 110, 30})->pressed.connect(*this, [this] { request("accept"); });
        button(b, "Tolak", {140, y + 42, 110, 30})->pressed.connect(*this, [this] { request("decline"); });
        y += 84;
    }
    std::string text = "Kamu belum bergabung dengan guild.\n\n";
    text += engine::format("[color=#ffd95a]Dirikan guild sendiri[/color] dengan biaya [color=#ffd95a]%d Platinum[/color] ",
                           {cost});
    // The first argument is the opening colour tag that the [/color] behind the balance closes. A
    // balance equal to the price counts as enough: at 1000 the number is green, at 999 red.
    text += engine::format("(platinummu: %s%d[/color]).\nSetiap guild bisa menampung hingga [b]%d anggota[/b] dengan "
                           "pangkat:\n",
                           {std::string(plat >= cost ? "[color=#7dff8a]" : "[color=#ff7060]"), plat,
                            engine::json_int(view_, "max", 200)});
    text += "[color=#ffcc4d]Pemilik[/color] - pendiri, semua wewenang\n";
    text += "[color=#ff9959]Pemimpin[/color] - undang, keluarkan, atur Wakil/Anggota, pengumuman\n";
    text += "[color=#99d9ff]Wakil[/color] - undang & keluarkan Anggota\n";
    text += "Anggota - chat guild & ikut kegiatan guild\n\n";
    text += "Atau minta pengurus sebuah guild mengundangmu.";
    auto* about = b.add_child(UI::rich_label(text, 13));
    about->autowrap = true;
    about->set_rect({22, y, w - 44, std::max(40.f, h - 62 - y)});

    auto* field = b.add_child(UI::line_edit("Nama guild (3-20 huruf/angka)", {w - 44 - 150, 34}));
    field->max_length = 20;
    field->set_position({22, h - 50});
    name_field_ = field;
    button(b, "Dirikan Guild", {w - 22 - 142, h - 50, 142, 34}, 13)->pressed.connect(*this, [this] { press_found(); });
}

// The name passes through shown_guild() for the markup of the question, but the request carries it
// as typed, apart from the blanks cut at its ends.
void GuildWindow::press_found() {
    engine::LineEdit* f = name_field_.get();
    if (!f) return;
    const std::string name = engine::trim_blanks(f->text());
    // Counts characters, not bytes: two letters that take two bytes each in UTF-8 make four bytes
    // but are still too short. An empty field is caught here too, and the upper limit comes from
    // the field's max_length.
    if (engine::utf8_length(name) < 3) return toast("Tulis nama guild dulu (3-20 karakter).", false);
    // Same key and default as in build_no_guild(), so the question and the page quote the same
    // price.
    const int64_t cost = engine::json_int(view_, "price", 1000);
    confirm("Dirikan Guild",
            engine::format("Dirikan guild [color=#ffd95a]%s[/color] seharga [color=#ffd95a]%d Platinum[/color]?\n\nKamu "
                           "akan menjadi Pemilik guild ini.",
                           {shown_guild(name), cost}),
            "Dirikan", FOUND_TITLE, [this, name] { request("create", Json{{"name", name}}); });
}

void GuildWindow::build_guild(engine::Control& b, float w, float h, const Json& g) {
    const std::string me = engine::json_str(g, "me", "member");
    const GuildRank my_rank = guild_rank(me);
    const Json& members = engine::json_array(g, "members");
    int online = 0;
    for (const Json& m : members) online += engine::json_bool(m, "on", false) ? 1 : 0;

    // Left column: the members.
    auto* head = b.add_child(UI::rich_label(
        engine::format("[b]Anggota[/b]  %d / %d   ([color=#7dff8a]%d online[/color])",
                       {int64_t(members.size()), engine::json_int(view_, "max", 200), int64_t(online)}),
        13));
    head->set_rect({18, 50, LEFT_W, 22});
    const bool invites = GuildRights::may_invite(me);
    // The invite row at the foot takes its room from the list: in a box 440 high the list gets 306
    // with it and 348 without.
    const float list_top = 76, list_bottom = h - (invites ? 58 : 16);
    auto* scroll = b.add<engine::ScrollContainer>();
    scroll->drag_with_mouse = true;
    scroll->set_rect({18, list_top, LEFT_W, std::max(0.f, list_bottom - list_top)});
    auto* list = scroll->add<engine::BoxContainer>(true, 2);
    const std::string sel_low = engine::ascii_lower(sel_);
    for (const Json& m : members) {
        const std::string n = engine::json_str(m, "n", "");
        const GuildRank r = guild_rank(engine::json_str(m, "r", "member"));
        const bool on = engine::json_bool(m, "on", false);
        auto* row = list->add<engine::Control>();
        row->mouse_filter = MouseFilter::pass;
        row->custom_minimum_size = {LEFT_W - 8, MEMBER_H};
        // The leading blanks leave room for the online dot added at x 16 below.
        auto* btn = row->add_child(UI::nine_button(engine::format("     %s  -  %s", {n, r.name}), "button_default_idle",
                                                   "button_default_active", 8, {LEFT_W - 8, MEMBER_H}));
        btn->h_align = engine::HAlign::left;
        btn->font_size_override = 12;
        // Rows that are not selected lose the button picture and get a faint light on hover, so
        // the selected one stands out by keeping the normal look. The test for an empty sel_
        // matters for an entry without a name, which would otherwise match an empty selection.
        if (engine::ascii_lower(n) != sel_low || sel_.empty()) {
            btn->style_overrides["button.normal"] = engine::FlatStyle::make({0, 0, 0, 0});
            btn->style_overrides["button.hover"] = engine::FlatStyle::make({1, 1, 1, 0.06f});
        }
        // An offline member keeps the hue of the rank but is darkened by 35 percent. The hover
        // colour is derived from this result, so it stays darker for offline members too.
        const engine::Color c = shaded(from_hex(r.color), on ? 0.f : -0.35f);
        btn->color_overrides["font_color"] = c;
        btn->color_overrides["font_hover"] = shaded(c, 0.2f);
        // n is captured by copy, because the press comes after this loop has ended and view_ may
        // have been replaced by then.
        btn->pressed.connect(*this, [this, n] { press_member(n); });
        PaintedArea::add_dot(*row, {16, MEMBER_H / 2}, 5, on);
    }
    if (invites) {
        auto* field = b.add_child(UI::line_edit("Nama pemain", {LEFT_W - 92, 32}));
        field->max_length = 24;
        field->set_position({18, h - 48});
        // The founding page uses the same reference for its own field. One build makes just one of
        // the two pages, so press_invite() finds the player name here and press_found() the guild
        // name there.
        name_field_ = field;
        button(b, "Undang", {18 + LEFT_W - 84, h - 48, 84, 32})->pressed.connect(*this, [this] { press_invite(); });
    }

    // Right column: the guild, the message of the day and the selected member.
    const float x = 18 + LEFT_W + 14, rw = w - x - 18;
    auto* title = b.add_child(UI::rich_label(
        engine::format("[color=#ffd95a][b]%s[/b][/color]\nPangkatmu: [color=#%s]%s[/color]",
                       {shown_guild(engine::json_str(g, "name", "")), my_rank.color, my_rank.name}),
        14));
    title->set_rect({x, 50, rw, 40});
    const std::string motd = engine::json_str(g, "motd", "");
    auto* board = b.add_child(UI::rich_label(
        "[b]Pengumuman:[/b]\n" + (motd.empty() ? std::string("[color=#9a9080](belum ada)[/color]")
                                               : engine::RichText::escape(motd)),
        12));
    board->autowrap = true;
    board->set_rect({x, 96, rw, 58});
    float y = 158;
    // The edit row pushes the member block down from 158 to 196; without the right to edit, the
    // block moves up into its place.
    if (GuildRights::may_edit_motd(me)) {
        auto* field = b.add_child(UI::line_edit("Tulis pengumuman...", {rw - 76, 30}));
        field->max_length = 160;
        // The field gets the raw text, unlike the board above, since press_save_motd() sends its
        // content back and escapes would end up in the message.
        field->set_text(motd);
        field->set_position({x, y});
        motd_field_ = field;
        button(b, "Simpan", {x + rw - 70, y, 70, 30})->pressed.connect(*this, [this] { press_save_motd(); });
        y += 38;
    }
    if (sel_.empty()) {
        auto* hint = b.add_child(UI::rich_label(
            "[color=#9a9080]Ketuk nama anggota untuk melihat pilihan (pesan privat, ubah pangkat, keluarkan).[/color]", 12));
        hint->autowrap = true;
        hint->set_rect({x, y, rw, 40});
    } else {
        // Looked up at each build because sel_ may name someone who has left. The rank is then
        // empty, and so are the brackets in the line below.
        const std::string rank = rank_of(sel_);
        auto* line = b.add_child(UI::rich_label(
            engine::format("Terpilih: [b]%s[/b] (%s)",
                           {engine::RichText::escape(sel_), rank.empty() ? std::string() : guild_rank(rank).name}),
            13));
        line->set_rect({x, y, rw, 22});
        y += 26;
        // Without the callback own is empty and cannot equal the selection, which is not empty in
        // this branch, so self is false.
        const std::string own = own_name ? own_name() : "";
        const bool self = engine::ascii_lower(own) == sel_low;
        // The handlers take this copy instead of reading sel_: the selection may change while a
        // confirm box is open, and the request must go to the member the box named.
        const std::string target = sel_;
        for (const GuildActionButton& a : GuildMemberActions::member_actions(me, rank, self)) {
            std::function<void()> run;
            const std::string who = engine::RichText::escape(target);
            switch (a.action) {
            case GuildAction::private_message:
                run = [this, target] {
                    // The window is hidden before the chat is asked for, the same order as in the
                    // friends window.
                    close_window();
                    players_.private_chat(target);
                };
                break;
            case GuildAction::set_rank:
                run = [this, target, r = a.rank] { request("rank", Json{{"name", target}, {"rank", r}}); };
                break;
            case GuildAction::kick:
                run = [this, target, who] {
                    confirm("Keluarkan Anggota", engine::format("Keluarkan [b]%s[/b] dari guild?", {who}), "Keluarkan",
                            KICK_TITLE, [this, target] { request("kick", Json{{"name", target}}); });
                };
                break;
            case GuildAction::transfer:
                run = [this, target, who] {
                    confirm("Serahkan Kepemilikan",
                            engine::format("Jadikan [b]%s[/b] pemilik guild?\nKamu akan turun menjadi Pemimpin.", {who}),
                            "Serahkan", TRANSFER_TITLE, [this, target] { request("transfer", Json{{"name", target}}); });
                };
                break;
            }
            // The index is both the place in a grid two wide and the key into action_runs_: i = 3
            // stands right in the second line, at x + bw + 6 and y + 36. It is taken before the
            // two push_backs below, which must stay paired so that labels and functions match.
            const size_t i = action_labels_.size();
            const float bw = (rw - 6) / 2;
            button(b, a.label, {x + float(i % 2) * (bw + 6), y + float(i / 2) * 36, bw, 30}, 11)
                ->pressed.connect(*this, [this, i] { press_action(i); });
            action_labels_.push_back(a.label);
            action_runs_.push_back(std::move(run));
        }
    }
    // Uses the same test as press_foot(), so the label names the order that a press leads to.
    foot_label_ = GuildRights::disbands(me) ? "Bubarkan Guild" : "Keluar Guild";
    button(b, foot_label_, {x, h - 48, rw, 32}, 13)->pressed.connect(*this, [this] { press_foot(); });
}

// Pressing the selected member again clears the selection. The rebuild redraws both the
// highlighted row and the action block, which depend on sel_.
void GuildWindow::press_member(const std::string& name) {
    sel_ = engine::ascii_lower(sel_) == engine::ascii_lower(name) ? std::string() : name;
    rebuild();
}

void GuildWindow::press_invite() {
    engine::LineEdit* f = name_field_.get();
    if (!f) return;
    const std::string name = engine::trim_blanks(f->text());
    if (!name.empty()) request("invite", Json{{"name", name}});
}

// The text goes out untrimmed and may be empty, unlike the invited name, which is trimmed and
// dropped when blank.
void GuildWindow::press_save_motd() {
    if (engine::LineEdit* f = motd_field_.get()) request("motd", Json{{"text", f->text()}});
}

void GuildWindow::press_action(size_t index) {
    if (index < action_runs_.size()) {
        // Copied before the call, because running it may lead to rebuild(), which clears
        // action_runs_ and would destroy the function while it runs.
        auto run = action_runs_[index];
        run();
    }
}

// name serves the text of the question alone; neither request carries it. The guild is read from
// view_ at the press, and an empty one ends here without a question.
void GuildWindow::press_foot() {
    const Json& g = guild();
    if (g.empty()) return;
    const std::string name = shown_guild(engine::json_str(g, "name", ""));
    if (GuildRights::disbands(engine::json_str(g, "me", "member")))
        return confirm("Bubarkan Guild",
                       engine::format("Bubarkan guild [color=#ffd95a]%s[/color]?\nSemua anggota akan keluar dan "
                                      "[color=#ff7060]platinum tidak dikembalikan[/color].",
                                      {name}),
                       "Bubarkan", DISBAND_TITLE, [this] { request("disband"); });
    confirm("Keluar Guild", engine::format("Keluar dari guild [color=#ffd95a]%s[/color]?", {name}), "Keluar", KICK_TITLE,
            [this] { request("leave"); });
}

}  // namespace tavri
