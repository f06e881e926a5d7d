/*
 * Maps a few key names to SDL key codes in a table built on first use, which key_map exposes and
 * key_code searches.
 */
#include "engine/platform/raw_event.h"

#include <SDL_keycode.h>

namespace qv::engine {

const std::unordered_map<std::string, std::int32_t>& key_map() {
  static const std::unordered_map<std::string, std::int32_t> keys = {
      {"enter", SDLK_RETURN}, {"tab", SDLK_TAB}, {"backspace", SDLK_BACKSPACE},
      {"pageup", SDLK_PAGEUP}, {"f12", SDLK_F12}, {"`", SDLK_BACKQUOTE},
      {"1", SDLK_1},          {"2", SDLK_2},     {"3", SDLK_3},
      {"4", SDLK_4},          {"5", SDLK_5},
  };
  return keys;
}

std::int32_t key_code(std::string_view name) {
  const auto& keys = key_map();
  // The map's keys are std::string, so the view is copied for the lookup.
  const auto it = keys.find(std::string(name));
  return it == keys.end() ? 0 : it->second;
}

}  // namespace qv::engine
