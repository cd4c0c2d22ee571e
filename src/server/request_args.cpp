/*
 * Describes the arguments a request may carry and turns a client's JSON record into a full set of
 * typed values. The factory functions fill in a RequestParam; read() walks a row's params and, for
 * each, stores either its default or the value check() passes. The getters do no checking of their
 * own: they rely on read() having stored a value of the declared type under every name in the row.
 */
#include "server/request_args.hpp"

#include <limits>
#include <stdexcept>

namespace tavri {

using engine::Json;

RequestParam RequestParam::whole(std::string_view name, int64_t def, int64_t lo, int64_t hi) {
    RequestParam p{name, RequestArg::integer};
    p.whole_default = def;
    p.lo = lo;
    p.hi = hi;
    return p;
}

RequestParam RequestParam::text(std::string_view name, int64_t max_bytes, std::string_view def) {
    RequestParam p{name, RequestArg::text};
    p.lo = 0;
    p.hi = max_bytes;
    p.text_default = def;
    return p;
}

// Built on text(), so a key also starts at lo 0, has its byte limit in hi and defaults to the
// empty string.
RequestParam RequestParam::key(std::string_view name, int64_t max_bytes) {
    RequestParam p = text(name, max_bytes);
    p.type = RequestArg::key;
    return p;
}

RequestParam RequestParam::list(std::string_view name, int64_t max_entries) {
    RequestParam p{name, RequestArg::list};
    p.lo = 0;
    p.hi = max_entries;
    return p;
}

RequestParam RequestParam::flag(std::string_view name, bool def) {
    RequestParam p{name, RequestArg::flag};
    p.flag_default = def;
    return p;
}

namespace {

// The unsigned test has to come first: is_number_integer() is also true for unsigned values, and a
// plain get<int64_t>() would turn 9223372036854775808 into a negative number. Floating-point
// numbers are refused, even 5.0.
bool whole_of(const Json& v, int64_t& out) {
    if (v.is_number_unsigned()) {
        const uint64_t u = v.get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return false;
        out = static_cast<int64_t>(u);
        return true;
    }
    if (!v.is_number_integer()) return false;
    out = v.get<int64_t>();
    return true;
}

// Defaults do not pass through check(), so limits do not bind them: whole("x", 0, 1, 10) reads as
// 0 when x is left out, though a client sending 0 gets out_of_range.
Json default_of(const RequestParam& p) {
    switch (p.type) {
    case RequestArg::integer: return p.whole_default;
    case RequestArg::text:
    case RequestArg::key: return std::string(p.text_default);
    case RequestArg::flag: return p.flag_default;
    case RequestArg::list: return Json::array();
    }
    return nullptr;
}

// The checked value of one argument the client sent.
RequestArgFault check(const RequestParam& p, const Json& v, Json& out) {
    switch (p.type) {
    case RequestArg::integer: {
        int64_t n = 0;
        if (!whole_of(v, n)) return RequestArgFault::wrong_type;
        if (n < p.lo || n > p.hi) return RequestArgFault::out_of_range;
        out = n;
        return RequestArgFault::none;
    }
    case RequestArg::key:
        // A whole number becomes its decimal text, 42 giving "42", so handlers see one form. It
        // skips the byte limit below; such a text has at most 20 characters. Anything else falls
        // through to the text rules.
        if (int64_t n = 0; whole_of(v, n)) {
            out = std::to_string(n);
            return RequestArgFault::none;
        }
        [[fallthrough]];
    case RequestArg::text:
        if (!v.is_string()) return RequestArgFault::wrong_type;
        // size() counts bytes, so a two-byte UTF-8 letter uses up two of the limit. A text of
        // exactly hi bytes passes.
        if (static_cast<int64_t>(v.get_ref<const std::string&>().size()) > p.hi) return RequestArgFault::too_long;
        out = v;
        return RequestArgFault::none;
    case RequestArg::flag:
        if (!v.is_boolean()) return RequestArgFault::wrong_type;
        out = v;
        return RequestArgFault::none;
    case RequestArg::list:
        if (!v.is_array()) return RequestArgFault::wrong_type;
        if (static_cast<int64_t>(v.size()) > p.hi) return RequestArgFault::too_long;
        out = v;
        return RequestArgFault::none;
    }
    return RequestArgFault::wrong_type;
}

}  // namespace

RequestArgFault RequestArgs::read(const std::vector<RequestParam>& params, const Json& raw, RequestArgs& out,
                                  std::string* bad) {
    // Collected apart from `out`, because a later argument may still fail. Members of `raw` that
    // no param names are ignored.
    Json values = Json::object();
    for (const RequestParam& p : params) {
        const std::string name(p.name);
        const auto it = raw.is_object() ? raw.find(name) : raw.end();
        // A null reads as a value left out.
        if (!raw.is_object() || it == raw.end() || it->is_null()) {
            values[name] = default_of(p);
            continue;
        }
        // values[name] adds a null entry before check() fills it; on a fault the whole local
        // record is dropped with it. The first fault in row order ends the reading.
        if (const RequestArgFault f = check(p, *it, values[name]); f != RequestArgFault::none) {
            if (bad) *bad = name;
            return f;
        }
    }
    out.values_ = std::move(values);
    return RequestArgFault::none;
}

const Json& RequestArgs::at(std::string_view name) const {
    const auto it = values_.find(name);
    if (it == values_.end()) throw std::logic_error("a request row has no argument " + std::string(name));
    return *it;
}

int64_t RequestArgs::whole(std::string_view name) const { return at(name).get<int64_t>(); }
// Serves text and key arguments alike, since check() has already made a string of a numeric key.
std::string RequestArgs::text(std::string_view name) const { return at(name).get<std::string>(); }
bool RequestArgs::flag(std::string_view name) const { return at(name).get<bool>(); }
// The reference points into values_, so it must not outlive this object or a later read() into it.
const Json& RequestArgs::list(std::string_view name) const { return at(name); }

}  // namespace tavri
