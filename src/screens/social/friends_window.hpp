#pragma once
// The friends window of online play: the friends the server listed, online ones first,
// each with a chat and a remove button, and a field to add a friend by name. The list is
// the world screen's (PlayerActions), replaced by every answer to a friend request; the
// window redraws from it and sends its requests through the same object.
#include <string>

#include "engine/ui/line_edit.hpp"
#include "screens/overlay/overlay_window.hpp"

namespace tavri {

class PlayerActions;

class FriendsWindow : public OverlayWindow {
public:
    static constexpr float W = 380, H_CAP = 400, ROW_H = 34, ROW_GAP = 4, FOOT = 58;
    static constexpr const char* EMPTY_TEXT =
        "Belum ada teman. Ketuk badan pemain lain lalu pilih \"Tambah Teman\", atau tulis namanya di bawah.";

    FriendsWindow(engine::WindowStack& stack, engine::Control& dialog_host, ServerRequests& server,
                  PlayerActions& players);

    void open();
    // Hides the window with the closing sound, also when it was hidden already.
    void close_window();
    // Builds the window anew from the friend list; nothing while hidden.
    void refresh();

    // The last build's add field, null while hidden or offline.
    engine::LineEdit* name_field() const { return field_.get(); }
    // Presses "Tambah".
    void add_typed();

private:
    void ask_remove(const std::string& name);
    void chat_with(const std::string& name);

    engine::WindowStack& stack_;
    engine::Control& dialog_host_;
    PlayerActions& players_;
    engine::ControlRef<engine::LineEdit> field_;
};

}  // namespace tavri
