/*
 * Works out each folder afresh on every call, from an environment override first and then from
 * fallbacks; no folder is created or checked for existence.
 */
#include "engine/core/paths.hpp"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace engine {

namespace {

// An unset variable and an empty one both read as empty, so an empty override falls through to the
// next choice.
std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

std::string join(std::string base, std::string_view rel) {
    if (rel.empty()) return base;
    // An empty base gets no slash, which would turn rel into an absolute path.
    if (!base.empty() && base.back() != '/') base += '/';
    base.append(rel);
    return base;
}

}  // namespace

std::string data_dir() {
    std::string d = env("TAVRI_DATA_DIR");
    if (!d.empty()) return d;
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // When the link cannot be read, the folder is relative to the working directory.
    if (ec) return "package";
    return (exe.parent_path() / "package").string();
}

std::string user_dir() {
    std::string d = env("TAVRI_USER_DIR");
    if (!d.empty()) return d;
    std::string xdg = env("XDG_DATA_HOME");
    if (!xdg.empty()) return join(xdg, "tavri");
    std::string home = env("HOME");
    return join(home.empty() ? std::string(".") : home, ".local/share/tavri");
}

std::string data_path(std::string_view rel) { return join(data_dir(), rel); }
std::string user_path(std::string_view rel) { return join(user_dir(), rel); }

}  // namespace engine
