#pragma once
// The game's message log and what the chat panel does: four tabs (system, world, private,
// guild) of at most 150 lines each, the shown tab, the unread marks, the line forms, the
// private-message links and the sending rules. Plain state and rules, no pixels: the chat
// panel draws what this holds and forwards what the player types and taps.
//
// Lines are markup. Everything that comes from outside the program (player names, what
// peers typed, the player's own typed text) is escaped here, once, where it is put into a
// line; texts the program writes itself keep their markup.
#include <array>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/color.hpp"
#include "engine/core/signal.hpp"

namespace tavri {

class ChatLink;

class ChatLog {
public:
    enum class Tab { sys, world, pm, guild };
    static constexpr std::array<Tab, 4> TABS = {Tab::sys, Tab::world, Tab::pm, Tab::guild};
    static constexpr size_t MAX_LINES = 150;
    static constexpr const char* SYS_COLOR = "#e8d9a8";
    static constexpr int PM_SFX = 4;
    static constexpr const char* SEND_SFX_FILE = "button_toggle";
    static constexpr const char* PM_LINK = "pm:";

    static std::string_view tab_id(Tab t);    // "sys", "world", "pm", "guild"
    static std::string_view tab_name(Tab t);  // "Sistem", "Dunia", "Privat", "Guild"
    static std::optional<Tab> tab_from_id(std::string_view id);

    // `link` outlives the log.
    explicit ChatLog(ChatLink& link);

    // --- lines in ------------------------------------------------------------
    // With a sender: a player's public line, both parts escaped. Without: the text as a
    // system line in the default colour.
    void say(std::string_view text, std::string_view who = {});
    // A system line the program wrote (its markup is kept); colour "#rrggbb".
    void sys(std::string_view text, std::string_view color = SYS_COLOR);
    // The texts below arrive cleaned for the wire by the network (every "[" sent as
    // "[lb]"); they are turned back into what was typed and escaped here like any other.
    // Another player's public line.
    void on_peer_line(std::string_view who, std::string_view text);
    // A line from the network's chat channels: "pm", "pm_out", "guild", "guild_sys", or
    // any other (the server's answers).
    void on_channel(std::string_view ch, std::string_view from, std::string_view wire_text, std::string_view to);
    // Appends a finished line to a tab, keeping its last MAX_LINES.
    void add_line(Tab tab, std::string line);

    // --- the panel's state -----------------------------------------------------
    Tab shown() const { return shown_; }
    void set_tab(Tab t);
    bool unread(Tab t) const { return unread_[size_t(t)]; }
    const std::deque<std::string>& lines(Tab t) const { return lines_[size_t(t)]; }
    // The shown tab's lines as one text.
    std::string log_text() const;
    // The tab's button text: its name, and " •" while unread.
    std::string tab_label(Tab t) const;
    engine::Color tab_tint(Tab t) const;
    std::string_view placeholder() const;
    // The recipient box shows on the private tab only.
    bool recipient_shown() const { return shown_ == Tab::pm; }
    // What the recipient box holds; the panel keeps it in step both ways.
    std::string recipient;

    // --- the player's actions ---------------------------------------------------
    // A tap on a link of the log: a "pm:" link opens the private tab with that player as
    // recipient and asks for the input; every other link does nothing. True when acted on.
    bool open_link(std::string_view value);
    struct Submitted {
        bool clear_input = true;
        bool release_input = true;
    };
    // Enter in the input line or the send button.
    Submitted submit(std::string_view typed);

    // --- what the panel listens to -------------------------------------------------
    engine::Signal<const std::string&> appended;  // a line added to the shown tab
    engine::Signal<> redraw;                      // the shown tab's log must be drawn anew
    engine::Signal<> tabs_changed;                // labels or tints changed
    engine::Signal<> recipient_changed;
    engine::Signal<> wants_input;                 // put the cursor into the input line

private:
    void refuse(Tab tab, std::string_view text);
    void done_sending();

    ChatLink& link_;
    std::array<std::deque<std::string>, 4> lines_;
    std::array<bool, 4> unread_{};
    Tab shown_ = Tab::sys;
};

}  // namespace tavri
