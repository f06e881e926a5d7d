#pragma once
// The editor's colour themes by name. The names are both the choices of the
// "theme" preference and the keys the themes are looked up by, so they are
// written here once, below both.

#include <array>
#include <optional>
#include <string_view>

namespace qv {

enum class ThemeType { Light = 0, Dark = 1, Discord = 2, Sidereal = 3, Mist = 4, Sky = 5, Purple = 6 };

inline constexpr std::array<std::string_view, 7> THEME_NAMES = {"Light", "Dark",  "Discord", "Sidereal",
                                                                "Mist",  "Sky",   "Purple"};

constexpr std::string_view theme_name(ThemeType theme) { return THEME_NAMES[static_cast<int>(theme)]; }

// The theme of that exact name; nothing for any other text.
constexpr std::optional<ThemeType> theme_from_name(std::string_view name) {
  for (std::size_t i = 0; i < THEME_NAMES.size(); ++i)
    if (THEME_NAMES[i] == name) return static_cast<ThemeType>(i);
  return std::nullopt;
}

}  // namespace qv
