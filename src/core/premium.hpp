#pragma once
// Premium holds the player's account-level goods: platinum, the premium end time, the skins
// of the account, the open warehouse tabs and the platinum history. Offline (and on LAN) the
// account is account.json in the user folder and purchases change and save it; online it is
// a copy of the server's account view and every purchase is refused locally.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/json.hpp"

namespace tavri {

class Premium {
public:
    struct Result {
        bool ok = false;
        std::string msg;
    };

    static constexpr int HISTORY_MAX = 50;

    static void set_online_account(const engine::Json& view);
    static void set_offline();
    static bool is_online();

    static const engine::Json& cfg();
    static int64_t now();
    static const engine::Json& account();  // the loaded record, for the history list
    static int64_t platinum();
    static int64_t premium_until();
    static bool is_active();
    static std::string remaining_text();
    static std::string expiry_text();
    static double mult(std::string_view kind);
    static engine::Json packages();

    static int wh_free_tabs();
    static int64_t wh_tab_price();
    static int wh_open_tabs();
    static Result buy_wh_tab();
    static Result buy_package(std::string_view id);
    static bool spend_platinum(int64_t n, std::string_view reason);

    static bool has_skin(std::string_view id);
    static void add_skin(std::string_view id);
    // Buys a skin of the shop's `catalog` with the offline account's platinum.
    static Result buy_skin(const engine::Json& catalog, std::string_view id);
    static void save();

    // Uses this settings file instead of the packaged one from now on (tests, tools).
    static void use_settings_file(const std::string& path);
};

}  // namespace tavri
