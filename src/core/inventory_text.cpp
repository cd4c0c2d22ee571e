/*
 * Fetches the full-backpack message from Lang by key at each call.
 */
#include "core/inventory_text.hpp"

#include "core/lang.hpp"

namespace tavri {

std::string no_free_cell_text() { return Lang::instance().t("id_no_free_backpack_position_found"); }

}  // namespace tavri
