#pragma once
// JSON for data tables and saves. Object keys keep their file order, because some game
// rules walk tables in the order they were written. Getters never throw and never
// convert out of range: numbers saturate, NaN and infinities are refused, strings are
// never read as numbers.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/json_object_map.hpp"

namespace engine {

using Json = nlohmann::basic_json<JsonObjectMap>;

// nullopt on malformed text or nesting deeper than 512 levels; never throws.
std::optional<Json> parse_json(std::string_view text);
// Missing file -> nullopt silently; malformed -> nullopt and a warning.
std::optional<Json> load_json_file(const std::string& path);
// The file's object, or an empty object when it is missing, malformed (with the warning
// above) or something else; for records whose readers fall back field by field.
Json load_json_object(const std::string& path);
// The file's object; nothing, and no warning, when it is missing, malformed or something
// else: for tables whose built-in defaults cover a bad file.
std::optional<Json> read_json_object(const std::string& path);

// True when obj is an object with the key, whatever its value.
bool json_has(const Json& obj, std::string_view key);
// Field getters: def when obj is not an object, the key is missing or the value has the wrong type.
int64_t json_int(const Json& obj, std::string_view key, int64_t def);  // reals truncated toward zero, saturated
double json_num(const Json& obj, std::string_view key, double def);    // finite only
std::string json_str(const Json& obj, std::string_view key, std::string_view def);
bool json_bool(const Json& obj, std::string_view key, bool def);
// The field when it is an array / object, else an empty one.
const Json& json_array(const Json& obj, std::string_view key);
const Json& json_object(const Json& obj, std::string_view key);

// Same rules for a bare value.
int64_t to_int(const Json& v, int64_t def);
double to_num(const Json& v, double def);

// Invalid UTF-8 in strings is replaced rather than thrown on.
std::string dump_compact(const Json& j);
// Keys sorted recursively, indented by `indent` spaces per level.
std::string dump_sorted(const Json& j, int indent = 1);

}  // namespace engine
