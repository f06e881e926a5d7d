#include "engine/platform/platform_settings.h"

#include <SDL_keycode.h>

#include <string>

#include "engine/settings.h"

namespace qv::engine {
namespace {

constexpr std::array<std::string_view, 9> kButtonOrder = {"UP",     "DOWN", "LEFT", "RIGHT", "SELECT",
                                                          "BACK",   "INFO", "AUX",  "START"};

int button_slot(std::string_view button) {
  for (std::size_t i = 0; i < kButtonOrder.size(); ++i)
    if (kButtonOrder[i] == button) return static_cast<int>(i);
  return -1;
}

// A view over the program's settings (SETTINGS).
class ProgramSettingsView final : public PlatformSettings {
 public:
  bool debug() const override { return settings().get_bool("debug"); }
  int screen_size() const override { return static_cast<int>(settings().get_int("screen_size")); }
  bool fullscreen() const override { return settings().get_bool("fullscreen"); }
  bool mouse() const override { return settings().get_bool("mouse"); }
  int sound_buffer_size() const override {
    return static_cast<int>(settings().get_int("sound_buffer_size"));
  }
  std::optional<std::int32_t> key_binding(std::string_view button) const override {
    const Value& v = settings().get("key_" + std::string(button));
    if (!v.is_int()) return std::nullopt;
    return static_cast<std::int32_t>(v.as_int());
  }
};

std::shared_ptr<const PlatformSettings>& installed() {
  static std::shared_ptr<const PlatformSettings> current;
  return current;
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
  installed() = std::move(settings);
}

const PlatformSettings& platform_settings() {
  auto& current = installed();
  if (!current) current = std::make_shared<ProgramSettingsView>();
  return *current;
}

}  // namespace qv::engine
