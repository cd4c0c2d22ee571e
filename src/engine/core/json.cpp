/*
 * Parses, reads and writes JSON without letting bad data throw. Text passes a nesting check before
 * the parser sees it, and the file loaders build on that, differing in what they log and what they
 * return on failure. The json_ getters look a key up through field() and fall back to a default
 * when the key is missing or its value has the wrong type. dump_sorted() writes from a copy whose
 * keys are in order.
 */
#include "engine/core/json.hpp"

#include <cmath>
#include <limits>

#include "engine/core/files.hpp"
#include "engine/core/log.hpp"

namespace engine {

namespace {

constexpr int kMaxDepth = 512;

// Deep nesting would overflow the stack in the recursive dump and compare code.
bool nesting_ok(std::string_view text) {
    // Counts brackets without parsing, so the limit holds before any tree is built: 512 open
    // levels pass and the 513th fails. Unbalanced text can take the depth below zero, which is
    // left for the parser to reject.
    int depth = 0;
    bool in_string = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (in_string) {
            // Skips the escaped character, so that \" does not end the string and brackets after
            // it are not counted.
            if (c == '\\') ++i;
            else if (c == '"') in_string = false;
            continue;
        }
        if (c == '"') in_string = true;
        else if (c == '[' || c == '{') {
            if (++depth > kMaxDepth) return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

// The pointer leads into `obj` and is good only while that lives unchanged. A key holding null is
// found; nullptr means no such key or not an object.
const Json* field(const Json& obj, std::string_view key) {
    if (!obj.is_object()) return nullptr;
    auto it = obj.find(key);
    if (it == obj.end()) return nullptr;
    return &*it;
}

// nlohmann::json keeps object keys in a sorted map, so inserting them is what sorts them, at each
// level. Arrays keep their order.
nlohmann::json sorted_copy(const Json& j) {
    switch (j.type()) {
        case Json::value_t::object: {
            nlohmann::json out = nlohmann::json::object();
            for (auto it = j.begin(); it != j.end(); ++it) out[it.key()] = sorted_copy(it.value());
            return out;
        }
        case Json::value_t::array: {
            nlohmann::json out = nlohmann::json::array();
            for (const auto& v : j) out.push_back(sorted_copy(v));
            return out;
        }
        case Json::value_t::string: return j.get_ref<const std::string&>();
        case Json::value_t::boolean: return j.get<bool>();
        case Json::value_t::number_integer: return j.get<int64_t>();
        // Kept apart from signed numbers so that values above the int64_t maximum survive the
        // copy.
        case Json::value_t::number_unsigned: return j.get<uint64_t>();
        case Json::value_t::number_float: return j.get<double>();
        default: return nullptr;
    }
}

}  // namespace

std::optional<Json> parse_json(std::string_view text) {
    if (!nesting_ok(text)) return std::nullopt;
    // The last argument turns exceptions off; a syntax error then yields a discarded value.
    Json j = Json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded()) return std::nullopt;
    return j;
}

std::optional<Json> load_json_file(const std::string& path) {
    auto text = read_text(path);
    if (!text) return std::nullopt;
    auto j = parse_json(*text);
    // Logged for malformed text only; a missing or unreadable file gives nullopt silently.
    if (!j) log_warning("malformed JSON in " + path);
    return j;
}

// Unlike load_json_file(), logs nothing for malformed text, and also gives nullopt when the top
// level is not an object.
std::optional<Json> read_json_object(const std::string& path) {
    auto text = read_text(path);
    if (!text) return std::nullopt;
    auto j = parse_json(*text);
    if (!j || !j->is_object()) return std::nullopt;
    return j;
}

Json load_json_object(const std::string& path) {
    auto j = load_json_file(path);
    // Missing, malformed and non-object files all end as an empty object, so the result can be
    // queried right away.
    return j && j->is_object() ? std::move(*j) : Json::object();
}

// Numbers outside the range saturate and fractions are cut toward zero, so -2.7 gives -2. Other
// types, numeric strings included, give `def`.
int64_t to_int(const Json& v, int64_t def) {
    switch (v.type()) {
        case Json::value_t::number_integer: return v.get<int64_t>();
        case Json::value_t::number_unsigned: {
            uint64_t u = v.get<uint64_t>();
            return u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) ? std::numeric_limits<int64_t>::max()
                                                                                  : static_cast<int64_t>(u);
        }
        case Json::value_t::number_float: {
            double d = v.get<double>();
            if (!std::isfinite(d)) return def;
            // 2^63 is exactly representable; anything at or past it saturates.
            if (d >= 9223372036854775808.0) return std::numeric_limits<int64_t>::max();
            if (d <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
            return static_cast<int64_t>(d);
        }
        default: return def;
    }
}

// Whole numbers beyond 2^53 may be rounded, as a double cannot hold them all.
double to_num(const Json& v, double def) {
    switch (v.type()) {
        case Json::value_t::number_integer: return static_cast<double>(v.get<int64_t>());
        case Json::value_t::number_unsigned: return static_cast<double>(v.get<uint64_t>());
        case Json::value_t::number_float: {
            double d = v.get<double>();
            return std::isfinite(d) ? d : def;
        }
        default: return def;
    }
}

int64_t json_int(const Json& obj, std::string_view key, int64_t def) {
    const Json* v = field(obj, key);
    return v ? to_int(*v, def) : def;
}

double json_num(const Json& obj, std::string_view key, double def) {
    const Json* v = field(obj, key);
    return v ? to_num(*v, def) : def;
}

// True for a key whose value is null, although the typed getters give their default there.
bool json_has(const Json& obj, std::string_view key) { return field(obj, key) != nullptr; }

std::string json_str(const Json& obj, std::string_view key, std::string_view def) {
    const Json* v = field(obj, key);
    if (v && v->is_string()) return v->get_ref<const std::string&>();
    return std::string(def);
}

bool json_bool(const Json& obj, std::string_view key, bool def) {
    const Json* v = field(obj, key);
    // The numbers 0 and 1 are not taken as booleans and give `def`.
    if (v && v->is_boolean()) return v->get<bool>();
    return def;
}

const Json& json_array(const Json& obj, std::string_view key) {
    // Static, so the reference stays valid after the return. A found array is returned by
    // reference into `obj`, which must outlive its use.
    static const Json empty = Json::array();
    const Json* v = field(obj, key);
    return v && v->is_array() ? *v : empty;
}

const Json& json_object(const Json& obj, std::string_view key) {
    static const Json empty = Json::object();
    const Json* v = field(obj, key);
    return v && v->is_object() ? *v : empty;
}

std::string dump_compact(const Json& j) {
    // Invalid UTF-8 is replaced with U+FFFD; the default handler would throw.
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string dump_sorted(const Json& j, int indent) {
    // Any negative indent means one line, while 0 still breaks lines but does not indent them.
    return sorted_copy(j).dump(indent < 0 ? -1 : indent, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace engine
