#pragma once
// A structural check of MessagePack bytes before they reach the decoder.
#include <cstddef>
#include <string_view>

namespace tavri {

// Walks MessagePack bytes without recursion and without allocating, so a
// hostile packet can neither exhaust the stack with deep nesting nor make the
// decoder reserve room for elements that are not there. It accepts exactly one
// value filling the whole input, made of nil, flags, integers, finite floats,
// UTF-8 strings, arrays and maps with string keys.
class MsgpackCheck {
public:
    enum class Result { ok, malformed, too_deep, non_finite, bad_utf8 };

    static Result check(std::string_view bytes, size_t max_depth);
    static bool valid_utf8(std::string_view s);
};

}  // namespace tavri
