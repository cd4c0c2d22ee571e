#pragma once
// Builder of the interface images and the logo.
#include <string>
#include <vector>

namespace content {
// Writes every interface image into dir and the logo into package_dir/assets;
// the character portraits are drawn from the outfit pack already built under
// package_dir. names (optional) receives the image names written.
bool build_ui(const std::string& dir, const std::string& package_dir, std::vector<std::string>* names = nullptr);
}
