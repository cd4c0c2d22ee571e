/*
 * Has the engine rename a damaged file with a ".bad" suffix and logs a warning either way; ""
 * tells the caller it could not be moved.
 */
#include "core/damaged_file.hpp"

#include "engine/core/files.hpp"
#include "engine/core/log.hpp"

namespace tavri {

std::string DamagedFile::move_aside(const std::string& path) {
    const std::string aside = engine::move_aside(path, ".bad");
    if (aside.empty()) {
        engine::log_warning("File rusak dan tidak bisa dipindah: " + path);
        return "";
    }
    engine::log_warning("File rusak, disimpan sebagai " + aside);
    return aside;
}

}  // namespace tavri
