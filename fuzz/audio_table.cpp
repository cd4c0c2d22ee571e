// An audio table from arbitrary bytes, played on the device-less backend: every music
// setting and effect it defines runs for a few seconds of frames, then stops.
#include <cstdlib>

#include "core/sound.hpp"
#include "engine/core/files.hpp"
#include "fuzz_input.hpp"

using engine::Json;
using tavri::Sound;

namespace {

// The static's initialiser runs its body on the first call only, so later inputs in the same
// process reuse the folder and the environment variable.
void init_once() {
    static bool done = [] {
        std::string dir = fuzz::scratch_dir() + "/data";
        engine::make_dirs(dir + "/assets/audio");
        for (const char* f : {"a", "b", "c"}) engine::write_text(dir + "/assets/audio/" + f + ".wav", "x");
        setenv("TAVRI_DATA_DIR", dir.c_str(), 1);
        return true;
    }();
    (void)done;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    init_once();
    Sound& sound = Sound::instance();
    sound.reload_from(fuzz::scratch_file("audio.json", std::string_view(reinterpret_cast<const char*>(data), size)));
    // Seeded from the input's length, so a replayed input starts from the same random state.
    sound.rng().seed(size);
    // Shared by both loops: 5 music keys leave 15 effects, and 20 or more leave none.
    int budget = 20;
    for (auto& [key, channels] : engine::json_object(sound.cfg(), "music").items()) {
        if (budget-- <= 0) break;
        // A key that does not start with a number becomes id 0.
        sound.play_music(std::strtoll(key.c_str(), nullptr, 10));
        // Three seconds in 0.1 s frames; each effect below gets one second.
        for (int i = 0; i < 30; ++i) sound.process(0.1);
    }
    sound.stop_music();
    for (auto& [key, channels] : engine::json_object(sound.cfg(), "soundfx").items()) {
        if (budget-- <= 0) break;
        auto ctx = sound.play_sfx(std::strtoll(key.c_str(), nullptr, 10));
        for (int i = 0; i < 10; ++i) sound.process(0.1);
        sound.stop_sfx(ctx);
        sound.sfx_id(key);
    }
    // 12.5 more seconds after the stops, in coarser frames.
    for (int i = 0; i < 50; ++i) sound.process(0.25);
    sound.sfx_id("a");
    return 0;
}
