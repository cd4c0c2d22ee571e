#pragma once
// CPU renderers for reviewing content: a contact sheet of one sprite pack with
// the sprite indices written under each picture, and the whole map scaled down.
#include <string>

namespace content {
// package_dir empty: TAVRI_DATA_DIR, else the "package" folder beside the program.
bool render_contact_sheet(int pack, const std::string& out, const std::string& package_dir = "");
bool render_map_overview(const std::string& out, const std::string& package_dir = "");
}
