#pragma once
// The premium shop's symbol helpers: the small interface symbols (gold coin, platinum,
// premium, level mark) cut from the shared symbol sheet, a grid of 23-pixel cells. They
// need no shop; the money rows, the bag window and the status frame use them too.
#include "engine/gfx/texture.hpp"

namespace tavri {

class PremiumShopUI {
public:
    static constexpr const char* SYM = "icons_symbols";
    static constexpr int CELL = 23;
    static constexpr int GOLD_COL = 13, GOLD_ROW = 0, LEVEL_COL = 12, LEVEL_ROW = 0;

    // The cell at column `col`, row `row` of the sheet; a new region of the shared picture
    // each call, null when the sheet is missing or the cell lies outside it.
    static engine::TextureRef sym_icon(int col, int row);
    static engine::TextureRef platinum_icon() { return sym_icon(2, 1); }
    static engine::TextureRef premium_icon() { return sym_icon(1, 1); }
};

}  // namespace tavri
