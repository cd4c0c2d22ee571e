/*
 * Joins a chat panel to the world and the network in both directions. Outgoing text leaves through
 * NetChatLink, which forwards to net() and answers questions about the player's own name and
 * guild. Incoming lines reach the panel's log through the connections made in attach(), where
 * feed() sorts world lines into system messages and speech.
 */
#include "screens/hud/world_chat.hpp"

#include "core/sound.hpp"
#include "engine/core/connection_owner.hpp"
#include "engine/core/json.hpp"
#include "net/net.hpp"
#include "screens/hud/chat_panel.hpp"
#include "world/world.hpp"

namespace tavri {

namespace {

class NetChatLink : public ChatLink {
public:
    // The lambda captures this, so its connection is tied to owner_, a member that goes when the
    // link does.
    explicit NetChatLink(World& world) : world_(world) {
        // The guild the server last named; none offline and on LAN.
        net().guild_view.connect(owner_, [this](const Net::Json& v) {
            const auto g = v.find("guild");
            // A message whose guild is absent or not an object clears the name, which is how
            // leaving a guild is noticed.
            guild_ = g != v.end() && g->is_object() ? engine::json_str(*g, "name", "") : "";
        });
    }
    bool is_online() const override { return net().is_online(); }
    bool is_client_online() const override { return net().is_client_online(); }
    void send_chat(std::string_view text) override { net().send_chat(text); }
    void send_private(std::string_view to, std::string_view text) override { net().send_private(to, text); }
    void send_guild_chat(std::string_view text) override { net().send_guild_chat(text); }
    // Read from the character data at each call rather than cached.
    std::string own_name() const override { return engine::json_str(world_.char_data(), "name", ""); }
    std::string guild_name() const override { return guild_; }
    void play_sfx(int64_t id) override { Sound::instance().play_sfx(id); }
    void play_sfx_file(std::string_view file) override { Sound::instance().play_sfx(Sound::instance().sfx_id(file)); }

private:
    World& world_;
    std::string guild_;
    engine::ConnectionOwner owner_;
};

void feed(ChatLog& log, const World::ChatLine& l) {
    // A system line without a colour of its own takes the log's default.
    if (l.system) log.sys(l.text, l.color.empty() ? ChatLog::SYS_COLOR : l.color);
    else log.say(l.text, l.who);
}

}  // namespace

std::unique_ptr<ChatLink> WorldChat::link(World& world) { return std::make_unique<NetChatLink>(world); }

void WorldChat::attach(ChatPanel& panel, World& world) {
    ChatLog& log = panel.log();
    // The kept lines are replayed before the connection is made, so older lines come first and
    // none is fed twice.
    for (const World::ChatLine& l : world.chat_lines()) feed(log, l);
    // The log is captured by reference and belongs to the panel, so the panel is also the
    // connection's owner.
    world.chat_line.connect(panel, [&log](const World::ChatLine& l) { feed(log, l); });
    // Public lines of other players come through the world's network wiring (its say).
    net().chat_channel.connect(panel, [&log](const std::string& ch, const std::string& from, const std::string& text,
                                             const std::string& to) { log.on_channel(ch, from, text, to); });
    // The world is captured by reference and must still exist whenever the panel reports typing.
    panel.typing.connect(panel, [&world](bool on) { world.chat_has_focus = on; });
}

}  // namespace tavri
