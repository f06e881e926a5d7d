#pragma once
// Per-user folders of the application.

#include <filesystem>

namespace qv {

// The per-user log folder of "Quorvane" (author "Tovrel"). On Linux it is
// "$XDG_CACHE_HOME/Quorvane/log", with "$HOME/.cache" when XDG_CACHE_HOME
// is unset or empty; setting either variable moves it. The folder is not
// created here.
std::filesystem::path user_log_dir();

}  // namespace qv
