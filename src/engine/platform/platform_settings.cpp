#include "engine/platform/platform_settings.h"

#include <SDL_keycode.h>

#include <string>

#include "engine/platform/platform_state.h"

namespace qv::engine {
namespace {

constexpr std::array<std::string_view, 9> kButtonOrder = {"UP",     "DOWN", "LEFT", "RIGHT", "SELECT",
                                                          "BACK",   "INFO", "AUX",  "START"};

int button_slot(std::string_view button) {
  for (std::size_t i = 0; i < kButtonOrder.size(); ++i)
    if (kButtonOrder[i] == button) return static_cast<int>(i);
  return -1;
}


}  // namespace

FixedPlatformSettings::FixedPlatformSettings()
    : keys{SDLK_UP, SDLK_DOWN, SDLK_LEFT, SDLK_RIGHT, SDLK_x, SDLK_z, SDLK_c, SDLK_a, SDLK_s} {}

void FixedPlatformSettings::bind(std::string_view button, std::optional<std::int32_t> key) {
  const int slot = button_slot(button);
  if (slot >= 0) keys[static_cast<std::size_t>(slot)] = key;
}

std::optional<std::int32_t> FixedPlatformSettings::key_binding(std::string_view button) const {
  const int slot = button_slot(button);
  return slot >= 0 ? keys[static_cast<std::size_t>(slot)] : std::nullopt;
}

void set_platform_settings(std::shared_ptr<const PlatformSettings> settings) {
  platform_state().settings = std::move(settings);
}

const PlatformSettings& platform_settings() {
  auto& current = platform_state().settings;
  if (!current) current = std::make_shared<FixedPlatformSettings>();
  return *current;
}

}  // namespace qv::engine
