// tavri-contact atlas-<pack> OUT.png | map-overview OUT.png [package dir]
//               map-view OUT.png PACKAGE X Y W H [K]  (cells at 64 / K pixels)
#include <cstdio>
#include <cstdlib>
#include <string>

#include "contact_sheet.hpp"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: tavri-contact atlas-<pack>|map-overview OUT.png [package dir]\n");
    return 2;
  }
  std::string what = argv[1], out = argv[2], pkg = argc > 3 ? argv[3] : "";
  bool ok = false;
  if (what.rfind("atlas-", 0) == 0) ok = content::render_contact_sheet(std::atoi(what.c_str() + 6), out, pkg);
  else if (what == "map-overview") ok = content::render_map_overview(out, pkg);
  else if (what == "map-view" && argc >= 8)
    ok = content::render_map_view(out, pkg, std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]), std::atoi(argv[7]), argc > 8 ? std::atoi(argv[8]) : 1);
  else std::fprintf(stderr, "tavri-contact: unknown view %s\n", what.c_str());
  return ok ? 0 : 1;
}
