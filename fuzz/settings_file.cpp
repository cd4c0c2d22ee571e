// The settings file from arbitrary bytes: parsed, read, and written back in a form that
// reads back as the same settings.
#include <cstdlib>

#include "core/settings_file.hpp"

using tavri::SettingsFile;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto f = SettingsFile::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    f.get_text("game", "language", "id");
    f.get_real("audio", "music", 1.0);
    f.get_real("audio", "sfx", 1.0);
    f.set("game", "language", "th");
    f.set_real("audio", "music", 0.5);
    std::string once = f.to_text();
    std::string twice = SettingsFile::parse(once).to_text();
    if (once != twice) std::abort();
    return 0;
}
