#pragma once
// What the world's parts read of another player's avatar on the map: the name, the level
// and PvP flag it was last sent, its look (the peer record) and its hit points. The remote
// players' avatars derive from it; the target panel holds one through a NodeRef, so an
// avatar that leaves simply stops being shown.
#include <string>

#include "engine/core/json.hpp"
#include "engine/core/node.hpp"

namespace tavri {

class PeerAvatar : public engine::Node {
public:
    using engine::Node::Node;
    virtual const std::string& pname() const = 0;
    // 0 until the peer has sent it.
    virtual int level() const = 0;
    virtual bool pvp() const = 0;
    // The peer record, the look included; empty until sent.
    virtual const engine::Json& info_data() const = 0;
    // Both -1 until the peer has sent them.
    virtual double hp() const = 0;
    virtual double hp_max() const = 0;
};

}  // namespace tavri
