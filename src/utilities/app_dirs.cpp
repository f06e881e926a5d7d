/*
 * Picks a cache root from the environment and appends the application's name and log folder.
 */
#include "utilities/app_dirs.h"

#include <cstdlib>
#include <string>

#include "utilities/constants.h"

namespace qv {

std::filesystem::path user_log_dir() {
  std::filesystem::path cache;
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg) {
    cache = xdg;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    cache = std::filesystem::path(home) / ".cache";
  } else {
    // With neither variable usable, the system's temporary folder becomes the root.
    cache = std::filesystem::temp_directory_path();
  }
  return cache / std::string(APP_NAME) / "log";
}

}  // namespace qv
