#include "core/inventory_text.hpp"

namespace tavri {

std::string no_free_cell_text() { return "id_no_free_backpack_position_found"; }

}  // namespace tavri
