#pragma once
// The nine logical buttons, in order: the four directions, then the five
// action buttons; each with its name and the key it is bound to by default,
// as the settings file names keys ("K_" and the SDL2 key constant's name).
// The one table of buttons: the input manager, the settings file's default
// bindings and the platform's fixed settings all read it.

#include <array>
#include <optional>
#include <string_view>

namespace qv::engine {

namespace button {
enum Index : int { UP, DOWN, LEFT, RIGHT, SELECT, BACK, INFO, AUX, START };
}  // namespace button

struct ButtonInfo {
  button::Index index;
  std::string_view name;
  std::string_view default_key;
};

inline constexpr std::array<ButtonInfo, 9> BUTTON_TABLE = {{
    {button::UP, "UP", "K_UP"},
    {button::DOWN, "DOWN", "K_DOWN"},
    {button::LEFT, "LEFT", "K_LEFT"},
    {button::RIGHT, "RIGHT", "K_RIGHT"},
    {button::SELECT, "SELECT", "K_x"},
    {button::BACK, "BACK", "K_z"},
    {button::INFO, "INFO", "K_c"},
    {button::AUX, "AUX", "K_a"},
    {button::START, "START", "K_s"},
}};

// The first action button: every button from it on is one.
inline constexpr button::Index FIRST_ACTION_BUTTON = button::SELECT;

constexpr std::string_view button_name(button::Index index) { return BUTTON_TABLE[index].name; }
constexpr std::string_view default_key(button::Index index) { return BUTTON_TABLE[index].default_key; }

// The button of that name ("SELECT"), or nothing.
constexpr std::optional<button::Index> button_index(std::string_view name) {
  for (const ButtonInfo& info : BUTTON_TABLE)
    if (info.name == name) return info.index;
  return std::nullopt;
}

}  // namespace qv::engine
