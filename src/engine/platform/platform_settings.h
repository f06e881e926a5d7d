#pragma once
// The settings the platform layer and the input manager read, on every use
// so a change acts at once. Start-up installs a view of the program's
// settings (SETTINGS); until then, and in tests, fixed values serve.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace qv::engine {

class PlatformSettings {
 public:
  virtual ~PlatformSettings() = default;
  virtual bool debug() const = 0;
  virtual int screen_size() const = 0;
  virtual bool fullscreen() const = 0;
  virtual bool mouse() const = 0;
  virtual int sound_buffer_size() const = 0;
  // The key code bound to a logical button ("SELECT" ... "DOWN"); nothing
  // when the binding names no key.
  virtual std::optional<std::int32_t> key_binding(std::string_view button) const = 0;
};

// Plain values with the settings file's defaults.
class FixedPlatformSettings final : public PlatformSettings {
 public:
  FixedPlatformSettings();

  bool debug_on = true;
  int screen_scale = 2;
  bool fullscreen_on = false;
  bool mouse_on = true;
  int buffer_size = 2;
  // Bindings in button order (buttons.h), the default keys at first.
  std::array<std::optional<std::int32_t>, 9> keys;

  void bind(std::string_view button, std::optional<std::int32_t> key);

  bool debug() const override { return debug_on; }
  int screen_size() const override { return screen_scale; }
  bool fullscreen() const override { return fullscreen_on; }
  bool mouse() const override { return mouse_on; }
  int sound_buffer_size() const override { return buffer_size; }
  std::optional<std::int32_t> key_binding(std::string_view button) const override;
};

// Installs the settings to read; nothing restores the fixed defaults.
void set_platform_settings(std::shared_ptr<const PlatformSettings> settings);
const PlatformSettings& platform_settings();

// The window's scale: the screen_size setting held within 1..5 (its 6
// stands for full screen, where the window takes the desktop's size and
// the scale no part).
int window_scale();

}  // namespace qv::engine
