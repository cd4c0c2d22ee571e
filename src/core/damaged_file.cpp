#include "core/damaged_file.hpp"

#include "engine/core/files.hpp"
#include "engine/core/log.hpp"

namespace tavri {

std::string DamagedFile::move_aside(const std::string& path) {
    std::string aside = path + ".bad";
    for (int n = 1; engine::file_exists(aside) && n < 1000; ++n) aside = path + ".bad." + std::to_string(n);
    if (engine::file_exists(aside) || !engine::rename_file(path, aside)) {
        engine::log_warning("File rusak dan tidak bisa dipindah: " + path);
        return "";
    }
    engine::log_warning("File rusak, disimpan sebagai " + aside);
    return aside;
}

}  // namespace tavri
