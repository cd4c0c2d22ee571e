#pragma once
// What the chat needs from outside itself: which kind of game is running, the sending
// operations of the network, the character's own name and guild, and the two sounds it
// plays. The world gives it one over the network service; tests give it a recording fake.
#include <cstdint>
#include <string>
#include <string_view>

namespace tavri {

class ChatLink {
public:
    virtual ~ChatLink() = default;
    // Any networked game (LAN or the dedicated server).
    virtual bool is_online() const = 0;
    // A client of the dedicated server.
    virtual bool is_client_online() const = 0;
    virtual void send_chat(std::string_view text) = 0;
    virtual void send_private(std::string_view to, std::string_view text) = 0;
    virtual void send_guild_chat(std::string_view text) = 0;
    virtual std::string own_name() const = 0;
    // Empty while the character belongs to no guild.
    virtual std::string guild_name() const = 0;
    virtual void play_sfx(int64_t id) = 0;
    // The effect whose sound file is `file`.
    virtual void play_sfx_file(std::string_view file) = 0;
};

}  // namespace tavri
