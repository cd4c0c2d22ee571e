#pragma once
// The world's table of other players' avatars and their drawing.
#include <map>
#include <memory>

#include "engine/core/json.hpp"
#include "engine/core/vec2.hpp"
#include "world/remote_player.hpp"
#include "world/world_layers.hpp"

namespace tavri {

// `remotes` of the world screen: one avatar per other player known to this process, by
// peer id. It draws them on the world's layers: the sprites among the map's objects in
// foot order, the bars at the player-bar level, names, levels and bubbles at the
// player-text level. Extra marks over a head (the PvP skull) come from `mark`.
class RemotePlayers {
public:
    // Pointer hit box relative to the origin, and its height in tiles.
    static constexpr float HIT_INSET = 4, HIT_HEIGHT = 1.45f * 64;

    RemotePlayers(WorldLayers& layers, RemotePlayer::Host host);

    // The avatar of a peer, made from its first PeerInfo; null when unknown.
    RemotePlayer* find(int peer);
    RemotePlayer& add(int peer, const engine::Json& info);
    void remove(int peer);
    void clear() { all_.clear(); }
    const std::map<int, std::unique_ptr<RemotePlayer>>& all() const { return all_; }
    void process(double dt, engine::Cell own_tile);
    // The peer whose visible avatar's hit box holds the point, the nearer tile centre
    // winning where boxes overlap; 0 when none.
    int at_point(engine::Vec2 world_point) const;

private:
    void draw_bars(engine::Canvas& c, const engine::Rect& view) const;
    void draw_texts(engine::Canvas& c, const engine::Rect& view) const;

    RemotePlayer::Host host_;
    std::map<int, std::unique_ptr<RemotePlayer>> all_;
    WorldLayers::Handle figures_, bars_, texts_;
};

}  // namespace tavri
