#pragma once
// The typed arguments of one numbered request, as its table row describes them.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/json.hpp"

namespace tavri {

// How an argument travels. A key is an id a client may send as text or as a whole number;
// the handler always reads it as text.
enum class RequestArg : uint8_t { integer, text, flag, key, list };

// One argument of a row: its name, type and limits, and the value it reads as when the
// client left it out. Text and keys are limited in bytes, lists in entries, whole numbers
// by their range.
struct RequestParam {
    std::string_view name;
    RequestArg type = RequestArg::text;
    int64_t lo = INT64_MIN, hi = INT64_MAX;
    int64_t whole_default = 0;
    std::string_view text_default = {};
    bool flag_default = false;

    static RequestParam whole(std::string_view name, int64_t def = 0, int64_t lo = INT64_MIN, int64_t hi = INT64_MAX);
    static RequestParam text(std::string_view name, int64_t max_bytes, std::string_view def = {});
    static RequestParam key(std::string_view name, int64_t max_bytes);
    static RequestParam list(std::string_view name, int64_t max_entries);
    static RequestParam flag(std::string_view name, bool def = false);
};

// Why an argument was refused.
enum class RequestArgFault : uint8_t { none, wrong_type, too_long, out_of_range };

// Arguments already checked against their row: every getter answers without failing,
// with the row's default for what the client left out. Asking for a name the row lacks
// is our own bug and throws.
class RequestArgs {
public:
    using Json = engine::Json;

    RequestArgs() = default;

    // Checks `raw` (the client's record; anything else counts as empty) against `params`.
    // On a fault `out` is left as it was and `bad` names the argument.
    static RequestArgFault read(const std::vector<RequestParam>& params, const Json& raw, RequestArgs& out,
                                std::string* bad = nullptr);

    int64_t whole(std::string_view name) const;
    std::string text(std::string_view name) const;
    bool flag(std::string_view name) const;
    const Json& list(std::string_view name) const;
    // Every argument of the row by name, each of its declared type.
    const Json& all() const { return values_; }

private:
    const Json& at(std::string_view name) const;
    Json values_ = Json::object();
};

}  // namespace tavri
