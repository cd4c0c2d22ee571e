#pragma once

#include <memory>

#include "core/inventory.hpp"
#include "engine/core/json.hpp"

namespace tavri {

// The server's working copy of one character: an Inventory of its own, never the
// process-wide one. Nothing is connected to its signals, so a load or a change says
// nothing to the server's world; it starts with no wear left by anybody else; and it
// answers as the server, so its save() never writes a local file.
class SessionState {
public:
    // A state for the character `summary` names ({name, vocation, gender, level}), read
    // from `save` (null or {} for a new character's starting state).
    static std::unique_ptr<Inventory> make(const engine::Json& summary, const engine::Json& save = engine::Json());
};

}  // namespace tavri
