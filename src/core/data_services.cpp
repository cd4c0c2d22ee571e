/*
 * Reaches the data singletons in a fixed order; a headless start hands Sound a null backend even
 * when one is given.
 */
#include "core/data_services.hpp"

#include "core/assets.hpp"
#include "core/items.hpp"
#include "core/lang.hpp"
#include "core/sound.hpp"

namespace tavri {

void DataServices::start(bool headless, engine::AudioBackend* audio) {
    Items::instance();
    Assets::instance().set_headless(headless);
    Lang::instance();
    Sound::instance().set_backend(headless ? nullptr : audio);
}

}  // namespace tavri
