/*
 * Serves the installed settings, or fixed defaults made on first demand, whose key bindings sit in
 * an array indexed by button.
 */
#include "engine/platform/platform_settings.h"

#include <algorithm>
#include <string>

#include "engine/platform/buttons.h"
#include "engine/platform/key_names.h"
#include "engine/platform/platform_seams.h"

namespace qv::engine {

FixedPlatformSettings::FixedPlatformSettings() {
  // "K_x" is looked up as "x"; a name the key table lacks leaves its button unbound.
  for (const ButtonInfo& info : BUTTON_TABLE)
    keys[info.index] = key_code_from_name(info.default_key.substr(2));  // after "K_"
}

void FixedPlatformSettings::bind(std::string_view button, std::optional<std::int32_t> key) {
  // An unknown button name changes nothing.
  if (const auto index = button_index(button)) keys[*index] = key;
}

std::optional<std::int32_t> FixedPlatformSettings::key_binding(std::string_view button) const {
  const auto index = button_index(button);
  return index ? keys[*index] : std::nullopt;
}

void set_platform_settings(std::shared_ptr<const PlatformSettings> settings) {
  platform_seams().settings = std::move(settings);
}

const PlatformSettings& platform_settings() {
  auto& current = platform_seams().settings;
  // Stored in the seam, so later calls return this same object until other settings are installed.
  if (!current) current = std::make_shared<FixedPlatformSettings>();
  return *current;
}

int window_scale() { return std::clamp(platform_settings().screen_size(), 1, 5); }

}  // namespace qv::engine
