// A character look from arbitrary bytes, as it arrives in a save or from a peer: the
// outfit built from it animates through every facing, walk and attack frame, the look
// rules run on it, and the same record is tried as a monster recolour.
#include "core/assets.hpp"
#include "core/outfit.hpp"
#include "core/recolor_material.hpp"
#include "fuzz_input.hpp"

using engine::Json;
using tavri::Outfit;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool headless = [] {
        tavri::Assets::instance().set_headless(true);
        tavri::Assets::instance().load();
        return true;
    }();
    (void)headless;
    auto parts = fuzz::split(data, size, 2);
    auto look = engine::parse_json(parts[0]);
    if (!look) return 0;
    auto outfit = Outfit::from_data(*look);
    for (std::string_view dir : Outfit::DIRS) {
        outfit->set_state(dir, true);
        for (int i = 0; i < 5; ++i) outfit->process(Outfit::FRAME_TIME);
        outfit->play_attack();
        for (int i = 0; i < 5; ++i) outfit->process(Outfit::ATTACK_FRAME_TIME);
        (void)outfit->pictures();
    }
    std::string gender = Outfit::gender_of(*look);
    std::string text(parts[1]);
    Json made = Outfit::default_data(gender, text, text, text, *look);
    Json copy = *look;
    engine::Rng rng(size);
    Outfit::adjust(copy, gender, text, rng);
    (void)Outfit::has_helm(copy);
    outfit->set_data(made);
    (void)outfit->pictures();
    (void)tavri::RecolorMaterial::material_for(*look);
    return 0;
}
