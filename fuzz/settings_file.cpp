// The user folder's settings file from arbitrary bytes: parsed, read the way Lang and
// Sound read it, changed, written and read back with the changes intact.
#include <cstdlib>

#include "engine/core/config_file.hpp"

using engine::ConfigFile;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto f = ConfigFile::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    f.get_text("game", "language", "id");
    f.get_real("audio", "music", 1.0);
    f.get_real("audio", "sfx", 1.0);
    f.set_text("game", "language", "th");
    f.set_real("audio", "music", 0.5);
    auto back = ConfigFile::parse(f.to_text());
    if (back.get_text("game", "language", "") != "th" || back.get_real("audio", "music", -1) != 0.5) std::abort();
    return 0;
}
