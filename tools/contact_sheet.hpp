#pragma once
// CPU renderers for reviewing content: a contact sheet of one sprite pack with
// the sprite indices written under each picture, and the whole map scaled down.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "lib/image.hpp"

namespace content {
// package_dir empty: TAVRI_DATA_DIR, else the "package" folder beside the program.
bool render_contact_sheet(int pack, const std::string& out, const std::string& package_dir = "");
bool render_map_overview(const std::string& out, const std::string& package_dir = "");
// Cells x..x+w-1, y..y+h-1 of the map, each cell 64 / k pixels (k 1, 2 or 4).
bool render_map_view(const std::string& out, const std::string& package_dir, int x, int y, int w, int h, int k);
// A character standing facing down, layers [pack, sprite] in body, face, head
// order, on a 64 x 112 canvas whose cell top is at y 48.
std::optional<Image> render_look(const std::string& package_dir, const std::vector<std::pair<int, int>>& layers,
                                 const std::vector<Rgba>& slots, std::optional<Rgba> helm);
}
