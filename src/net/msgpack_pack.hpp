#pragma once
// MessagePack written straight into bytes, for what is packed too often to build JSON first.
#include <cstdint>
#include <string>
#include <string_view>

namespace tavri {

// Writes MessagePack as the JSON library does: every integer in its smallest form, those
// not below zero in the unsigned ones, and texts in their shortest head, so the bytes are
// the ones the same value packs to through JSON and a client cannot tell them apart.
class MsgpackPack {
public:
    static void put_int(std::string& out, int64_t v);
    // As 32 bits when that holds the value exactly, else as 64.
    static void put_float(std::string& out, double v);
    static void put_array_head(std::string& out, size_t n);
    static void put_map_head(std::string& out, size_t n);
    static void put_str(std::string& out, std::string_view s);
};

}  // namespace tavri
