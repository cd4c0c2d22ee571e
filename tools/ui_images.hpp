#pragma once
// Builder of the interface images and the logo.
#include <string>
#include <vector>

#include "lib/sprite_pack.hpp"  // Json

namespace content {
// Writes every interface image into dir and the logo into package_dir/assets;
// the character portraits are drawn from the outfit pack already built under
// package_dir; skills (the skill table) names the skill icons. names (optional)
// receives the image names written.
bool build_ui(const std::string& dir, const std::string& package_dir, const Json& skills, std::vector<std::string>* names = nullptr);
}
