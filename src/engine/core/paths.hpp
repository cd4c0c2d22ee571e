#pragma once
// Where the game finds its packaged (read-only) data and its writable user folder.
// Both can be redirected by environment variables, which is how tests stay isolated.
#include <string>
#include <string_view>

namespace engine {

// TAVRI_DATA_DIR, else <folder of the executable>/package.
std::string data_dir();
// TAVRI_USER_DIR, else $XDG_DATA_HOME/tavri, else ~/.local/share/tavri.
std::string user_dir();
std::string data_path(std::string_view rel);
std::string user_path(std::string_view rel);

}  // namespace engine
