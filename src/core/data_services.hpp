#pragma once
// Brings up the program-long data services in their start-up order, before the first
// scene: Items (item, monster and spawn tables), Assets (sprite-pack index; textures only
// with a display), Lang (language from the settings file) and Sound (the audio table on
// the given backend, or on the device-less one).
namespace engine {
class AudioBackend;
}

namespace tavri {

class DataServices {
public:
    // headless: the dedicated server and tools, which never make a texture or a sound.
    static void start(bool headless, engine::AudioBackend* audio = nullptr);
};

}  // namespace tavri
