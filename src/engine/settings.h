#pragma once
// The player's settings: an ordered table of the 35 named settings (in the
// fixed order of the settings file) followed by any other keys met in the
// file. Read once at start-up from "saves/config.ini", else
// "data/config.ini" (both relative to the working directory), else the
// defaults; written back to "saves/config.ini" by save_settings().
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
// `screen_size` is kept within 1..6 and `sound_buffer_size` within 0..8.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "utilities/value.h"

namespace qv {

namespace engine {
class PlatformSettings;
}

class Settings {
 public:
  using Entry = std::pair<std::string, Value>;

  // The value under the key, or nothing when absent.
  const Value& get(std::string_view key) const;
  // Typed reads: a whole number (fractions cut, anything else 0), a
  // fraction (anything not a number 0.0), a switch (a non-zero number), a
  // text (other values in their plain text form).
  std::int64_t get_int(std::string_view key) const;
  double get_float(std::string_view key) const;
  bool get_bool(std::string_view key) const;
  std::string get_text(std::string_view key) const;

  bool contains(std::string_view key) const;
  // Replaces the value, keeping the key's place; a new key goes last.
  void set(std::string_view key, Value value);

  const std::vector<Entry>& entries() const { return entries_; }
  std::size_t size() const { return entries_.size(); }

 private:
  std::vector<Entry> entries_;
};

// The 35 keys in file order with their default values (key bindings as key
// codes).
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
