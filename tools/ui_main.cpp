// Builds the interface images. Usage: tavri-ui <source root> <package dir>
#include <cstdio>
#include <fstream>

#include "ui_images.hpp"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: tavri-ui <source root> <package dir>\n");
    return 2;
  }
  std::string src = argv[1], pkg = argv[2];
  std::ifstream f(src + "/data/skills.json");
  // A file that cannot be opened gives an empty table and the build goes on; malformed text throws
  // nothing but yields a discarded value, tested next.
  content::Json skills = f ? content::Json::parse(f, nullptr, false) : content::Json::object();
  if (skills.is_discarded()) {
    std::fprintf(stderr, "tavri-ui: data/skills.json is not JSON\n");
    return 1;
  }
  // A failed build shares exit code 1 with bad JSON; 2 means missing arguments.
  return content::build_ui(pkg + "/assets/ui", pkg, skills) ? 0 : 1;
}
