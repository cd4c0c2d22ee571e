/*
 * Sends a logged line either to the innermost live capture or to the console, where plain lines go
 * to stdout and warnings and errors go to stderr with a prefix. Live captures form a stack linked
 * through outer_, with g_capture as its top, so they have to end in the reverse order of their
 * creation. One mutex guards that pointer, the captured lines and the console writes, so a line's
 * prefix, text and newline stay together when several threads log.
 */
#include "engine/core/log.hpp"

#include <cstdio>
#include <mutex>

namespace engine {

namespace {

// Loader threads may log too.
std::recursive_mutex& log_mutex() {
    static std::recursive_mutex m;
    return m;
}

// Null while no capture is alive, which sends lines to the console.
LogCapture* g_capture = nullptr;

}  // namespace

void log_line(LogLevel level, std::string_view line) {
    std::lock_guard<std::recursive_mutex> lock(log_mutex());
    if (g_capture) {
        g_capture->lines_.push_back({level, std::string(line)});
        return;
    }
    switch (level) {
        case LogLevel::Print:
            // Written by length, since a string_view need not end in a zero byte.
            std::fwrite(line.data(), 1, line.size(), stdout);
            std::fputc('\n', stdout);
            std::fflush(stdout);
            break;
        case LogLevel::Warning:
            std::fputs("WARNING: ", stderr);
            std::fwrite(line.data(), 1, line.size(), stderr);
            std::fputc('\n', stderr);
            break;
        case LogLevel::Error:
            std::fputs("ERROR: ", stderr);
            std::fwrite(line.data(), 1, line.size(), stderr);
            std::fputc('\n', stderr);
            break;
    }
}

void log_print(std::string_view line) { log_line(LogLevel::Print, line); }
void log_warning(std::string_view line) { log_line(LogLevel::Warning, line); }
void log_error(std::string_view line) { log_line(LogLevel::Error, line); }

LogCapture::LogCapture() {
    std::lock_guard<std::recursive_mutex> lock(log_mutex());
    outer_ = g_capture;
    g_capture = this;
}

LogCapture::~LogCapture() {
    std::lock_guard<std::recursive_mutex> lock(log_mutex());
    if (g_capture == this) g_capture = outer_;
}

// Returns a copy made under the lock, so the caller can walk it while other threads keep logging.
std::vector<LogLine> LogCapture::lines() const {
    std::lock_guard<std::recursive_mutex> lock(log_mutex());
    return lines_;
}

bool LogCapture::contains(std::string_view text, LogLevel level) const {
    std::lock_guard<std::recursive_mutex> lock(log_mutex());
    for (const auto& l : lines_)
        if (l.level == level && l.text.find(text) != std::string::npos) return true;
    return false;
}

bool LogCapture::contains(std::string_view text) const {
    std::lock_guard<std::recursive_mutex> lock(log_mutex());
    for (const auto& l : lines_)
        if (l.text.find(text) != std::string::npos) return true;
    return false;
}

void LogCapture::clear() {
    std::lock_guard<std::recursive_mutex> lock(log_mutex());
    lines_.clear();
}

}  // namespace engine
