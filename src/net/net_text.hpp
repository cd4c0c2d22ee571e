#pragma once
// Small conversions the network service shares between its files.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/json.hpp"

#include "net/tile.hpp"

namespace tavri::net_text {

engine::Json tile_json(Tile t);
// A checked [x, y] argument as a tile.
Tile tile_from(const engine::Json& v);
// A checked whole-number argument as a peer id (0 when out of range).
int peer_from(const engine::Json& v);
void put_u32(std::string& out, uint32_t v);
uint32_t get_u32(const char* p);
// A LAN host's cleaning of a chat or private text (net_relays.cpp).
std::string lan_clean(std::string_view text);

}  // namespace tavri::net_text
