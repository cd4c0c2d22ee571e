// Builds the interface images. Usage: tavri-ui <package dir>
#include <cstdio>

#include "ui_images.hpp"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: tavri-ui <package dir>\n");
    return 2;
  }
  std::string pkg = argv[1];
  return content::build_ui(pkg + "/assets/ui", pkg) ? 0 : 1;
}
