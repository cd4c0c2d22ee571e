#pragma once
// Console logging: plain lines, warnings and errors. Callers put their own
// bracketed tags ("[server] ...") in the text.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Print, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

void log_print(std::string_view line);
void log_warning(std::string_view line);
void log_error(std::string_view line);

// While alive, collects every logged line instead of writing it to the console, so tests can
// check what was reported. Captures nest; the innermost one receives the lines.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> lines() const;
    // True when some line of that level contains the text.
    bool contains(std::string_view text, LogLevel level) const;
    bool contains(std::string_view text) const;
    void clear();

private:
    friend void log_line(LogLevel, std::string_view);
    std::vector<LogLine> lines_;
    LogCapture* outer_ = nullptr;
};

void log_line(LogLevel level, std::string_view line);

}  // namespace engine
