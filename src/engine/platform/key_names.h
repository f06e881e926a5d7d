#pragma once
// Key codes by the names of SDL2's key constants without their "SDLK_"
// prefix ("x", "LEFT", "RETURN", "F5", "KP_ENTER"), as the settings file
// writes them after "K_". Names are matched exactly (letters are lower
// case, named keys upper case, as SDL2 spells them).

#include <cstdint>
#include <optional>
#include <string_view>

namespace qv {

// The SDL_Keycode of the constant of that name, or nothing.
std::optional<std::int32_t> key_code_from_name(std::string_view name);

}  // namespace qv
