#pragma once
// lan.cfg: the port the player last hosted or joined a LAN game on, so the LAN dialog
// opens with it instead of the default each time.
namespace tavri {

struct LanPortFile {
    static constexpr const char* FILE = "lan.cfg";
    static constexpr const char* SECTION = "lan";

    // The remembered port; the default port when there is none or it is out of range.
    static int read();
    static bool save(int port);
};

}  // namespace tavri
