/*
 * Loads JSON tables in layers: read_text fetches the text, try_read parses it, and read turns a
 * failure into an empty object. Each failure is warned about by the layer that meets it, and the
 * layers above stay silent.
 */
#include "core/table_file.hpp"

#include "engine/core/files.hpp"
#include "engine/core/log.hpp"

namespace tavri {

std::optional<std::string> TableFile::read_text(const std::string& path) {
    auto text = engine::read_text(path);
    if (!text) engine::log_warning("Tidak bisa membaca " + path);
    return text;
}

std::optional<engine::Json> TableFile::try_read(const std::string& path) {
    auto text = read_text(path);
    if (!text) return std::nullopt;
    auto parsed = engine::parse_json(*text);
    // An array or a bare number can be valid JSON and is still refused here.
    if (!parsed || !parsed->is_object()) {
        engine::log_warning("Format " + path + " tidak valid");
        return std::nullopt;
    }
    return parsed;
}

engine::Json TableFile::read(const std::string& path) {
    auto table = try_read(path);
    return table ? std::move(*table) : engine::Json::object();
}

}  // namespace tavri
