#pragma once
// Translated texts that Inventory shows.
#include <string>

namespace tavri {

// The "no free bag cell" text in the current language.
std::string no_free_cell_text();

}  // namespace tavri
