#pragma once
// The turn-change saves a played scenario left in the working folder's
// "saves" directory, by file name in sorted order.

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace qv::test {

inline std::vector<std::string> turn_change_saves() {
  std::vector<std::string> saves;
  for (const auto& entry : std::filesystem::directory_iterator("saves"))
    if (entry.path().extension() == ".p" && entry.path().stem().string().find("turn_change") != std::string::npos)
      saves.push_back(entry.path().filename().string());
  std::sort(saves.begin(), saves.end());
  return saves;
}

}  // namespace qv::test
