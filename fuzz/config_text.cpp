// A settings file from arbitrary bytes: parsed, read with every typed getter, changed,
// and written; what is written reads back as the same settings.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/config_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto f = engine::ConfigFile::parse(text);
    for (const std::string& s : f.sections()) {
        for (const std::string& k : f.keys(s)) {
            f.get_text(s, k, "");
            f.get_int(s, k, 0);
            f.get_real(s, k, 0);
            f.get_bool(s, k, false);
            f.get_list(s, k);
        }
    }
    // A name built from the input, as player names become keys.
    const std::string hostile(text.substr(0, 24));
    // Text first: when the name is "seen" itself, the flag written after it still holds.
    f.set_text(hostile, hostile, hostile);
    f.set_bool("seen", hostile, true);
    const std::string once = f.to_text();
    const auto back = engine::ConfigFile::parse(once);
    if (back.to_text() != once) std::abort();
    if (!back.get_bool("seen", hostile, false)) std::abort();
    return 0;
}
