/*
 * Reads, writes, moves and lists files, turning system errors into return values. The write
 * functions share write_all(), which copes with partial writes. A durable save goes from
 * write_atomic() to write_synced() on a temporary file and ends with a rename, so the target's
 * name switches to the new content in one step. The remaining functions mostly wrap
 * std::filesystem through its error_code overloads.
 */
#include "engine/core/files.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/log.hpp"

namespace fs = std::filesystem;

namespace engine {

namespace {

bool write_all(int fd, std::string_view text) {
    const char* p = text.data();
    size_t left = text.size();
    // One write() may take fewer bytes than asked, so the loop goes on from where it stopped.
    // Empty text succeeds without a call.
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

bool write_with_flags(const std::string& path, std::string_view text, int flags, unsigned mode) {
    int fd = ::open(path.c_str(), flags | O_WRONLY | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd < 0) return false;
    bool ok = write_all(fd, text);
    // Some file systems report a failed write only at close, so its result counts too.
    if (::close(fd) != 0) ok = false;
    return ok;
}

}  // namespace

std::optional<std::string> read_text(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string out;
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return std::nullopt;  // a folder, or a read error
        }
        if (n == 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return out;
}

bool write_text(const std::string& path, std::string_view text) {
    // Truncates the file in place, so a failure midway loses the old content; write_atomic() keeps
    // it.
    return write_with_flags(path, text, O_CREAT | O_TRUNC, kModeShared);
}

bool append_text(const std::string& path, std::string_view text, unsigned mode) {
    return write_with_flags(path, text, O_CREAT | O_APPEND, mode);
}

bool write_synced(const std::string& path, std::string_view text, unsigned mode) {
    // A leftover from a crash would keep its old mode through O_TRUNC.
    ::unlink(path.c_str());
    // O_EXCL makes the open fail if the name is taken again after the unlink, so `mode` is sure to
    // apply to a new file.
    int fd = ::open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd < 0) {
        log_warning("cannot write " + path + ": " + std::strerror(errno));
        return false;
    }
    bool ok = write_all(fd, text);
    // Saved at once, because the later calls may overwrite errno before it is logged.
    int err = errno;
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        err = errno;
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        log_warning("cannot write " + path + ": " + std::strerror(err));
        ::unlink(path.c_str());
    }
    return ok;
}

bool write_atomic(const std::string& path, std::string_view text, unsigned mode, std::string_view tmp_suffix) {
    // The temporary file sits beside its target, since rename() cannot cross file systems.
    const std::string tmp = path + std::string(tmp_suffix);
    // On a new device nothing may have made the user folder yet when the first file is saved.
    const std::string dir = fs::path(path).parent_path().string();
    std::error_code ec;
    if (!dir.empty() && !fs::is_directory(dir, ec)) {
        // 0600 & 077 is 0, so the folder is made private; 0644 & 077 is 044, so it gets the
        // default mode. A folder that exists is left alone.
        const bool owner_only = (mode & 077u) == 0;
        if (!(owner_only ? make_private_dir(dir) : make_dirs(dir)))
            log_warning("cannot make the folder " + dir + " for " + path);
    }
    // The data must be on disk before the rename, or a crash could leave the new name on an
    // incomplete file.
    if (!write_synced(tmp, text, mode)) return false;
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        log_warning("cannot save " + path + ": " + std::strerror(errno));
        ::unlink(tmp.c_str());
        return false;
    }
    return true;
}

bool make_dirs(const std::string& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    // create_directories() returns false for a folder that already exists, so the result is
    // checked on disk instead.
    return fs::is_directory(path, ec);
}

bool make_private_dir(const std::string& path) {
    if (!make_dirs(path)) return false;
    return ::chmod(path.c_str(), 0700) == 0;
}

bool file_exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

bool copy_file(const std::string& from, const std::string& to) {
    std::error_code ec;
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    return !ec;
}

bool rename_file(const std::string& from, const std::string& to) {
    std::error_code ec;
    fs::rename(from, to, ec);
    return !ec;
}

std::string move_aside(const std::string& path, std::string_view tag) {
    const std::string base = path + std::string(tag);
    for (long n = 0;; ++n) {
        const std::string to = n == 0 ? base : base + "." + std::to_string(n);
        // The kernel refuses to replace; where the file system cannot do that, look first.
        if (renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return to;
        // The name is taken, so try the next: with tag ".old", "a.old" is followed by "a.old.1",
        // then "a.old.2".
        if (errno == EEXIST) continue;
        // These two codes mean that the flag or the call is unsupported. Anything else, such as a
        // missing source, would fail for every name, so the search ends.
        if (errno != EINVAL && errno != ENOSYS) return "";
        if (file_exists(to)) continue;
        return rename_file(path, to) ? to : "";
    }
}

bool remove_file(const std::string& path) {
    std::error_code ec;
    // A file that was not there gives false as well, without an error.
    return fs::remove(path, ec) && !ec;
}

std::vector<std::string> list_dir(const std::string& path) {
    std::vector<std::string> names;
    std::error_code ec;
    fs::directory_iterator it(path, ec), end;
    // An error midway ends the loop, and the names read so far are returned.
    for (; !ec && it != end; it.increment(ec)) names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string absolute_path(const std::string& path) {
    std::error_code ec;
    fs::path p = fs::absolute(path, ec);
    if (ec) return path;
    // Resolves "." and ".." by text alone, so the path need not exist and links are not followed.
    return p.lexically_normal().string();
}

ScratchDir::ScratchDir(std::string_view prefix) {
    std::error_code ec;
    // mkdtemp() overwrites the six X characters in place, so the pattern needs a writable buffer
    // of its own.
    std::string pattern = (std::filesystem::temp_directory_path(ec) / (std::string(prefix) + "-XXXXXX")).string();
    if (!ec && mkdtemp(pattern.data())) path_ = pattern;
}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

}  // namespace engine
