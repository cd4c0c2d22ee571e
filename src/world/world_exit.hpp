#pragma once
// Leaving the world screen, to the title menus or into the same world again in another
// language. Offline and in a LAN game the screen goes at once and its end writes the save
// file. A client of the dedicated server first hands the live character to the server as a
// final save (and, before a reload, also keeps it as the copy the new screen loads, so the
// play since entering is not lost), then the title follows 0.6 s later.
#include <memory>
#include <string_view>

#include "engine/core/json.hpp"

namespace tavri {

class World;

class WorldExit {
public:
    static constexpr double SERVER_WAIT = 0.6;
    static constexpr const char* SAVING = "Menyimpan ke server...";

    // How a final save reaches the dedicated server.
    class ServerSave {
    public:
        virtual ~ServerSave() = default;
        virtual void send_final(const engine::Json& record) = 0;
    };
    // The save over the network service.
    static std::unique_ptr<ServerSave> over_net();

    // `server` is used only while the world is a client of the dedicated server.
    WorldExit(World& world, ServerSave& server);

    void quit_to_menu();
    // Sets the language (stored in the settings) and builds the world screen again.
    void switch_language(std::string_view code);
    // True from the first exit until the screen is gone; later presses do nothing.
    bool leaving() const { return leaving_; }

private:
    bool online() const;
    // Live character into the server (and the kept copy); true when online.
    engine::Json final_save();

    World& world_;
    ServerSave& server_;
    bool leaving_ = false;
};

}  // namespace tavri
