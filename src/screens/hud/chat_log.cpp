/*
 * Turns chat events into marked-up lines, files them by tab and signals to listeners what changed.
 * Incoming text enters through say(), sys(), on_peer_line() or on_channel() and ends in
 * add_line(), which chooses between an append, a full redraw and an unread mark. Typed text enters
 * through submit(), where the shown tab decides which sending call of the link is used. Opening a
 * tab with set_tab() is what clears its unread mark.
 */
#include "screens/hud/chat_log.hpp"

#include "engine/core/ascii_text.hpp"
#include "engine/core/format.hpp"
#include "engine/ui/rich_text.hpp"
#include "screens/hud/chat_link.hpp"

namespace tavri {

namespace {

using engine::RichText;

std::string esc(std::string_view s) { return RichText::escape(s); }

// "[url=pm:NAME]" with the name kept whole whatever it holds.
std::string pm_link(std::string_view name) { return RichText::link_value(std::string(ChatLog::PM_LINK) + std::string(name)); }

std::string player_line(std::string_view name_color, std::string_view who, std::string_view text) {
    return engine::format("[b][color=%s]%s:[/color][/b] %s", {std::string(name_color), esc(who), esc(text)});
}

// The link covers the word and the name but not the message, so a tap on "Dari Ani:" carries the
// value built from Ani's name.
std::string pm_line(std::string_view color, std::string_view word, std::string_view name, std::string_view text) {
    return engine::format("[color=%s][url=%s]%s %s:[/url][/color] %s",
                          {std::string(color), pm_link(name), std::string(word), esc(name), esc(text)});
}

}  // namespace

// The enum value is the index here, in tab_name() and in the line and unread arrays, so a new or
// moved tab has to change in all of them together.
std::string_view ChatLog::tab_id(Tab t) {
    static constexpr std::array<std::string_view, 4> ids = {"sys", "world", "pm", "guild"};
    return ids[size_t(t)];
}

std::string_view ChatLog::tab_name(Tab t) {
    static constexpr std::array<std::string_view, 4> names = {"Sistem", "Dunia", "Privat", "Guild"};
    return names[size_t(t)];
}

std::optional<ChatLog::Tab> ChatLog::tab_from_id(std::string_view id) {
    for (Tab t : TABS)
        if (tab_id(t) == id) return t;
    return std::nullopt;
}

ChatLog::ChatLog(ChatLink& link) : link_(link) {}

// Without a sender the text goes to sys() unescaped, so a caller holding outside text must pass a
// name that is not empty.
void ChatLog::say(std::string_view text, std::string_view who) {
    if (who.empty()) return sys(text);
    add_line(Tab::world, player_line("#9fe29f", who, text));
}

void ChatLog::sys(std::string_view text, std::string_view color) {
    if (color.empty()) color = SYS_COLOR;
    add_line(Tab::sys, engine::format("[color=%s]%s[/color]", {std::string(color), std::string(text)}));
}

void ChatLog::on_peer_line(std::string_view who, std::string_view text) {
    // The "?" for a nameless peer keeps say() on its escaping branch; an empty name would turn the
    // peer's text into a system line with live markup.
    say(RichText::unescape(text), who.empty() ? "?" : who);
}

void ChatLog::on_channel(std::string_view ch, std::string_view from, std::string_view wire_text,
                         std::string_view to) {
    const std::string text = RichText::unescape(wire_text);
    if (ch == "pm") {
        add_line(Tab::pm, pm_line("#e9a3ff", "Dari", from, text));
        // Only an empty recipient is filled in, so the first sender can be answered at once while
        // a name already chosen is not replaced by a later message.
        if (recipient.empty()) {
            recipient = std::string(from);
            recipient_changed.emit();
        }
        link_.play_sfx(PM_SFX);
        if (shown_ != Tab::pm) sys(engine::format("Pesan privat dari %s (buka tab Privat).", {esc(from)}), "#e9a3ff");
    } else if (ch == "pm_out") {
        add_line(Tab::pm, pm_line("#c79be0", "Ke", to, text));
    } else if (ch == "guild") {
        add_line(Tab::guild, player_line("#7fd3ff", from, text));
    } else if (ch == "guild_sys") {
        add_line(Tab::guild, "[color=#ffd95a]* " + esc(text) + "[/color]");
        sys("[Guild] " + esc(text), "#ffd95a");
    } else {
        sys(esc(text), "#ff9a80");
    }
}

// At 150 lines, one more makes 151, and the oldest is dropped to return to 150. A hidden tab that
// drops a line still goes on to the unread check below.
void ChatLog::add_line(Tab tab, std::string line) {
    auto& list = lines_[size_t(tab)];
    list.push_back(std::move(line));
    if (list.size() > MAX_LINES) {
        list.pop_front();
        // An append signal cannot tell the panel to remove its oldest line, so a shown tab that
        // lost one is redrawn whole, the new line included.
        if (tab == shown_) {
            redraw.emit();
            return;
        }
    }
    if (tab == shown_) {
        appended.emit(list.back());
        return;
    }
    // System lines never mark their tab.
    if (tab != Tab::sys && !unread_[size_t(tab)]) {
        // Set and signalled on the first unseen line only; later ones find the mark in place and
        // emit nothing until set_tab() clears it.
        unread_[size_t(tab)] = true;
        tabs_changed.emit();
    }
}

void ChatLog::set_tab(Tab t) {
    shown_ = t;
    unread_[size_t(t)] = false;
    redraw.emit();
    tabs_changed.emit();
}

std::string ChatLog::log_text() const {
    std::string out;
    for (const std::string& l : lines_[size_t(shown_)]) {
        if (!out.empty()) out += '\n';
        out += l;
    }
    return out;
}

std::string ChatLog::tab_label(Tab t) const {
    std::string label(tab_name(t));
    if (unread(t)) label += " \u2022";
    return label;
}

engine::Color ChatLog::tab_tint(Tab t) const {
    if (t == shown_) return {1.25f, 1.15f, 0.8f, 1};
    if (unread(t)) return {1.0f, 0.85f, 0.45f, 1};
    return {0.8f, 0.8f, 0.8f, 1};
}

std::string_view ChatLog::placeholder() const {
    switch (shown_) {
    case Tab::sys: return "Pesan ke chat Dunia...";
    case Tab::world: return "Pesan untuk semua pemain...";
    case Tab::pm: return "Pesan privat...";
    case Tab::guild: return "Pesan untuk anggota guild...";
    }
    return {};
}

// For "pm:Ani" the prefix is cut off and "Ani" becomes the recipient, replacing the one before.
// The tab changes first, so the recipient box is already showing when the input is asked for.
bool ChatLog::open_link(std::string_view value) {
    if (value.substr(0, std::string_view(PM_LINK).size()) != PM_LINK) return false;
    set_tab(Tab::pm);
    recipient = std::string(value.substr(std::string_view(PM_LINK).size()));
    recipient_changed.emit();
    wants_input.emit();
    return true;
}

void ChatLog::refuse(Tab tab, std::string_view text) {
    add_line(tab, "[color=#ff9a80]" + std::string(text) + "[/color]");
}

void ChatLog::done_sending() { link_.play_sfx_file(SEND_SFX_FILE); }

// The shown tab picks the channel. Blank text sends nothing and makes no sound, yet returns the
// defaults, which clear and release the input line. A missing recipient is the one case that keeps
// both the typed text and the focus, so the player can fill in the name and send again.
ChatLog::Submitted ChatLog::submit(std::string_view typed) {
    const std::string text = engine::trim_blanks(typed);
    if (text.empty()) return {};
    switch (shown_) {
    case Tab::pm: {
        const std::string to = engine::trim_blanks(recipient);
        if (to.empty()) {
            refuse(Tab::pm, "Isi dulu nama pemain tujuan di kolom \"Kepada\".");
            return {false, false};
        }
        if (!link_.is_online())
            refuse(Tab::pm, "Pesan privat hanya bisa dikirim saat online.");
        else
            link_.send_private(to, text);  // the own copy comes back as "pm_out"
        break;
    }
    case Tab::guild:
        if (!link_.is_client_online())
            refuse(Tab::guild, "Chat guild hanya tersedia saat online di server.");
        else if (link_.guild_name().empty())
            refuse(Tab::guild, "Kamu belum bergabung dengan guild. Kunjungi Balai Guild di kota.");
        else
            link_.send_guild_chat(text);
        break;
    case Tab::sys:
    case Tab::world:
        // The switch comes before say(), so the player's own line is appended to a visible tab
        // instead of marking the world tab unread.
        if (shown_ == Tab::sys) set_tab(Tab::world);
        const std::string me = link_.own_name();
        // A public line is added locally before it is sent, and works offline too. The "?" again
        // keeps the typed text escaped when there is no name.
        say(text, me.empty() ? "?" : me);
        link_.send_chat(text);
        break;
    }
    done_sending();
    return {};
}

}  // namespace tavri
