#pragma once
// The player's settings: the 35 named settings (in the fixed order of the
// settings file, declared once in settings.def) followed by any other keys
// met in the file. Code reads and writes the 35 through their typed keys,
// `settings().get(setting::unit_speed)`: a read is one member access, and a
// misspelled key does not compile. Read once at start-up from
// "saves/config.ini", else "data/config.ini" (both relative to the working
// directory), else the defaults; written back to "saves/config.ini" by
// save_settings().
//
// Values: whole numbers (switches are 0 or not 0), the two volumes as
// fractions, `animation`, `hp_map_team` and `hp_map_cull` as texts, and the
// nine key bindings (`key_SELECT` ... `key_DOWN`) as SDL key codes. In the
// file a binding may be a decimal key code or "K_" and the name of an SDL2
// key constant ("K_x", "K_LEFT"); the engine always writes key codes.
//
// A value that does not convert to its type (a word in `screen_size`, an
// unknown "K_" name) keeps its default and logs a warning. Settings are read
// before the logger starts: start-up calls hold_early_log_lines() first, so
// these warnings reach the log file once it exists (and the console at once).
// A whole number outside its range (settings.def: `screen_size` 1..6,
// `sound_buffer_size` 0..8) is held at the nearer end, with a warning.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "utilities/value.h"

namespace qv {

namespace engine {
class PlatformSettings;
}

enum class SettingKind { Whole, Fraction, Text, Key };

// The stored type of a kind: whole numbers (switches are 0 for off) and key
// codes as 64-bit integers, fractions as doubles, texts as strings.
template <SettingKind K>
struct SettingStorage {
  using type = std::int64_t;
};
template <>
struct SettingStorage<SettingKind::Fraction> {
  using type = double;
};
template <>
struct SettingStorage<SettingKind::Text> {
  using type = std::string;
};
template <SettingKind K>
using SettingType = typename SettingStorage<K>::type;

// The values of the 35 settings, one member each, named by its key.
struct SettingValues {
#define QV_SETTING(key, Kind, default_text, low, high) SettingType<SettingKind::Kind> key{};
#include "engine/core/settings.def"
#undef QV_SETTING
};

// The typed key of one of the 35 settings.
template <typename T>
struct SettingKey {
  T SettingValues::*member;
  std::string_view name;
};

namespace setting {
#define QV_SETTING(key, Kind, default_text, low, high) \
  inline constexpr SettingKey<SettingType<SettingKind::Kind>> key{&SettingValues::key, #key};
#include "engine/core/settings.def"
#undef QV_SETTING
}  // namespace setting

class Settings {
 public:
  using Entry = std::pair<std::string, Value>;

  // The 35 at their defaults (key bindings as key codes), no other key.
  Settings();

  template <typename T>
  const T& get(SettingKey<T> key) const {
    return values_.*key.member;
  }
  // A switch: on when not 0.
  bool is_on(SettingKey<std::int64_t> key) const { return get(key) != 0; }
  template <typename T>
  void set(SettingKey<T> key, std::type_identity_t<T> value) {
    values_.*key.member = std::move(value);
  }

  // The file's view, by name: one of the 35 or a key beyond them, as a
  // dynamic value; nothing when absent. Engine code reads the 35 through
  // their typed keys instead.
  Value value_of(std::string_view key) const;
  bool contains(std::string_view key) const;
  // Sets a key beyond the 35, keeping its place; a new key goes last. One
  // of the 35 takes the value converted to its kind.
  void set_value(std::string_view key, Value value);

  // Every key in file order with its value: the 35, then the others in the
  // order first met.
  std::vector<Entry> entries() const;
  std::size_t size() const;

 private:
  SettingValues values_;
  std::vector<Entry> others_;
};

// The 35 defaults.
Settings base_config();

// Reads "saves/config.ini", else "data/config.ini", over the defaults and
// prints "debug: <value>" to the console.
Settings read_config_file();

// Writes every key in order, "key=value" a line, to a temporary sibling
// that then replaces the path. Throws std::filesystem::filesystem_error
// when the file cannot be written.
void save_config(const Settings& settings, const std::filesystem::path& path);

// save_config of settings() to "saves/config.ini", creating "saves" when
// missing. A failure is logged as an error and answered false, never
// thrown (it runs while the program ends).
bool save_settings();

// The program's settings (SETTINGS), read by read_config_file() on first
// use.
Settings& settings();

// Forgets the program's settings; the next settings() reads them again from
// the current working directory. For tests.
void reset_settings();

// A view of the program's settings for the platform layer, which reads it
// on every use, so a change acts at once. Start-up installs it.
std::shared_ptr<const engine::PlatformSettings> settings_platform_view();

// The text-speed choices of the options screen.
inline constexpr std::int64_t text_speed_options[] = {150, 112, 80, 64, 50, 32, 15, 8, 3, 0};

}  // namespace qv
