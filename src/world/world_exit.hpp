#pragma once
// Leaving the world screen: to the title menus, into the same world again in another
// language, or out of the program. Offline and in a LAN game the screen goes at once and
// its end writes the save file. A client of the dedicated server first hands the live
// character to the server as a final save (and, before a reload, also keeps it as the copy
// the new screen loads, so the play since entering is not lost) and waits, under a cover
// saying so, until the server confirms it, the line is known dead or CONFIRM_WAIT passes;
// a title reached without that confirmation tells the player.
#include <functional>
#include <memory>
#include <string_view>

#include "engine/core/json.hpp"
#include "net/online_session.hpp"

namespace tavri {

class FinalSaveWait;
class ReconnectOverlay;
class World;

class WorldExit {
public:
    static constexpr double CONFIRM_WAIT = 5.0;
    static constexpr const char* SAVING = "Menyimpan ke server...";
    // Root metadata the title takes: the last final save was not confirmed.
    static constexpr const char* UNCONFIRMED = "final_save_unconfirmed";

    // How a final save reaches the dedicated server, and what became of it.
    class ServerSave {
    public:
        virtual ~ServerSave() = default;
        // `rev`: the server's change number the record holds.
        virtual void send_final(const engine::Json& record, int64_t rev) = 0;
        // The fate of the final save sent last.
        virtual OnlineSession::FinalSave fate() const = 0;
    };
    // The save over the network service.
    static std::unique_ptr<ServerSave> over_session(OnlineSession& session);

    // `server` is used only while the world is a client of the dedicated server.
    WorldExit(World& world, ServerSave& server);

    void quit_to_menu();
    // Sets the language (stored in the settings) and builds the world screen again.
    void switch_language(std::string_view code);
    // The program is ending (its window closed, a quit signal): online the quit is held
    // until the final save is confirmed or given up on.
    void end_program();
    // True from the first exit until the screen is gone; later presses do nothing.
    bool leaving() const { return leaving_; }
    // Waiting for the server's word on the final save.
    bool confirming() const { return confirming_; }

private:
    bool online() const;
    // Live character into the server (and the kept copy).
    engine::Json final_save();
    // Covers the world and waits for the final save's fate (still `waiting` when the wait
    // ran out), then runs `then` with it.
    void confirm(std::function<void(OnlineSession::FinalSave)> then);
    void release_quit();

    World& world_;
    ServerSave& server_;
    bool leaving_ = false, confirming_ = false, holding_quit_ = false;
};

}  // namespace tavri
