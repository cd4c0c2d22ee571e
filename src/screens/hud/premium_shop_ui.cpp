/*
 * Cuts one symbol out of the shared sheet; cell (2, 1) starts at pixel (46, 23), and a cell that
 * would cross the sheet's edge yields null.
 */
#include "screens/hud/premium_shop_ui.hpp"

#include "core/assets.hpp"

namespace tavri {

engine::TextureRef PremiumShopUI::sym_icon(int col, int row) {
    engine::TextureRef sheet = Assets::instance().ui(SYM);
    if (!sheet || col < 0 || row < 0) return nullptr;
    const int x = col * CELL, y = row * CELL;
    if (float(x + CELL) > sheet->size().x || float(y + CELL) > sheet->size().y) return nullptr;
    return engine::Texture::region(sheet, x, y, CELL, CELL);
}

}  // namespace tavri
