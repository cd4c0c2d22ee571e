#pragma once
// The guild hall ("Balai Guild"): without a guild, what founding one costs and any pending
// invitation; in a guild, the members with their ranks and online state, the message of
// the day and the actions the viewer's rank allows. Every change is a "guild" request;
// the window redraws from the guild view the server sends back. One request at a time:
// while one is awaited, further actions are dropped.
#include <functional>
#include <string>

#include "engine/core/json.hpp"
#include "engine/ui/line_edit.hpp"
#include "screens/overlay/overlay_window.hpp"

namespace tavri {

class PlayerActions;
class World;

class GuildWindow : public OverlayWindow {
public:
    static constexpr float LEFT_W = 286, MEMBER_H = 28;
    static constexpr const char* OK_COLOR = "#ffd95a";
    static constexpr const char* FAIL_COLOR = "#ff9a80";
    static constexpr double TOAST_HOLD = 2.5, TOAST_FADE = 0.6;

    GuildWindow(World& world, ServerRequests& server, PlayerActions& players);

    void open(const engine::Json& view);
    // Only while open: hides with the closing sound; `closed` follows.
    void close_window();
    void set_view(const engine::Json& view);

    // The character played and its platinum.
    std::function<std::string()> own_name;
    std::function<int64_t()> platinum;

    // Sends a guild request unless one is awaited ("info" always goes); false when dropped.
    bool request(const std::string& op, engine::Json args = engine::Json::object());
    bool busy() const { return busy_; }
    const std::string& selected() const { return sel_; }
    // A press on a member's button: selects it, or clears the selection when it was selected.
    void press_member(const std::string& name);
    // Presses of the page's buttons by what they send.
    void press_found();
    void press_invite();
    void press_save_motd();
    void press_foot();
    void press_action(size_t index);
    // The last build's fields, null when the page has none.
    engine::LineEdit* name_field() const { return name_field_.get(); }
    engine::LineEdit* motd_field() const { return motd_field_.get(); }
    // Labels of the selected member's buttons in the last build.
    const std::vector<std::string>& action_labels() const { return action_labels_; }
    const std::string& foot_label() const { return foot_label_; }
    // The newest message line, null when none is shown.
    engine::Label* message() const { return message_.get(); }

private:
    void rebuild();
    void build_no_guild(engine::Control& b, float w, float h);
    void build_guild(engine::Control& b, float w, float h, const engine::Json& g);
    void toast(const std::string& text, bool ok);
    void confirm(const std::string& title, const std::string& body, const std::string& ok, engine::Color color,
                 std::function<void()> then);
    const engine::Json& guild() const;
    std::string rank_of(const std::string& name) const;

    World& world_;
    PlayerActions& players_;
    engine::Json view_ = engine::Json::object();
    std::string sel_;
    bool busy_ = false;
    std::vector<std::string> action_labels_;
    std::vector<std::function<void()>> action_runs_;
    std::string foot_label_;
    engine::ControlRef<engine::LineEdit> name_field_, motd_field_;
    engine::ControlRef<engine::Label> message_;
};

}  // namespace tavri
