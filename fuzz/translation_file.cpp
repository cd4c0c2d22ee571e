// A translation file from arbitrary bytes; every text it holds is then shown with and
// without arguments, as Lang does.
#include "core/lang.hpp"

using tavri::Lang;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto table = Lang::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::vector<engine::FmtArg> args = {int64_t{12}, std::string("nama"), 1.5, int64_t{-3}};
    for (const auto& [id, text] : table) {
        Lang::render(text, {});
        Lang::render(text, args);
    }
    return 0;
}
