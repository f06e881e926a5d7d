/*
 * Holds the program's settings as an ordered list of keys and values, shared as one copy through
 * settings(). The first call fills it from the table of defaults overlaid with a config file,
 * turning each text into a value by its key's type; saving turns the values back into text.
 * Changes live in that copy alone until save_settings() writes them, and reset_settings() drops it
 * so that the next call reads again. The platform layer sees the same copy through a small view
 * object.
 */
#include "engine/settings.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <optional>
#include <system_error>

#include "engine/key_names.h"
#include "engine/platform/platform_settings.h"
#include "utilities/file_utils.h"
#include "utilities/logging.h"

namespace qv {

namespace fs = std::filesystem;

namespace {

// Picks the parser in convert() and the wording of the warning for a text that cannot be read.
enum class SettingType { Whole, Fraction, Text, Key };

struct SettingDef {
  std::string_view key;
  std::string_view default_text;  // as the file would hold it
  SettingType type;
};

// The order matters: defaults are entered first, so a saved file lists these keys in this order.
// The size is set by hand, and a row fewer than 35 would leave an entry with an empty key.
constexpr std::array<SettingDef, 35> kSettings{{
    {"debug", "1", SettingType::Whole},
    {"all_saves", "0", SettingType::Whole},
    {"random_seed", "-1", SettingType::Whole},
    {"screen_size", "2", SettingType::Whole},
    {"fullscreen", "0", SettingType::Whole},
    {"sound_buffer_size", "2", SettingType::Whole},
    {"animation", "Always", SettingType::Text},
    {"display_fps", "0", SettingType::Whole},
    {"battle_bg", "0", SettingType::Whole},
    {"unit_speed", "120", SettingType::Whole},
    {"text_speed", "32", SettingType::Whole},
    {"cursor_speed", "66", SettingType::Whole},
    {"mouse", "1", SettingType::Whole},
    {"show_terrain", "1", SettingType::Whole},
    {"show_objective", "1", SettingType::Whole},
    {"autocursor", "1", SettingType::Whole},
    {"music_volume", "0.3", SettingType::Fraction},
    {"sound_volume", "0.3", SettingType::Fraction},
    {"talk_boop", "1", SettingType::Whole},
    {"show_bounds", "0", SettingType::Whole},
    {"grid_opacity", "0", SettingType::Whole},
    {"autoend_turn", "1", SettingType::Whole},
    {"confirm_end", "1", SettingType::Whole},
    {"hp_map_team", "All", SettingType::Text},
    {"hp_map_cull", "All", SettingType::Text},
    {"display_hints", "0", SettingType::Whole},
    {"key_SELECT", "K_x", SettingType::Key},
    {"key_BACK", "K_z", SettingType::Key},
    {"key_INFO", "K_c", SettingType::Key},
    {"key_AUX", "K_a", SettingType::Key},
    {"key_START", "K_s", SettingType::Key},
    {"key_LEFT", "K_LEFT", SettingType::Key},
    {"key_RIGHT", "K_RIGHT", SettingType::Key},
    {"key_UP", "K_UP", SettingType::Key},
    {"key_DOWN", "K_DOWN", SettingType::Key},
}};

// Ranges that keep the window and the audio buffer usable: a scale of 0
// would open a 0x0 window and divide the mouse position by zero; the audio
// buffer is 128 * 2^n samples.
struct SettingRange {
  std::string_view key;
  std::int64_t low;
  std::int64_t high;
};
// Keys listed here must be of type Whole, because the clamping reads them as integers. A buffer
// setting of 3 means 128 * 8 = 1024 samples.
constexpr std::array<SettingRange, 2> kRanges{{
    {"screen_size", 1, 6},
    {"sound_buffer_size", 0, 8},
}};

const SettingDef* find_def(std::string_view key) {
  for (const SettingDef& def : kSettings)
    if (def.key == key) return &def;
  return nullptr;
}

// The result is a view into the caller's text and must not outlive it. The casts are needed
// because isspace() is undefined for negative char values.
std::string_view trim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
    text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
    text.remove_suffix(1);
  return text;
}

std::optional<std::int64_t> parse_whole(std::string_view text) {
  text = trim(text);
  // from_chars() does not accept a leading plus, so one is removed first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.front() == '+') return std::nullopt;
  std::int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be used up: " +12 " gives 12, while "12a" stops at the letter and gives
  // nothing. A number too large for 64 bits sets ec and also gives nothing.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<double> parse_fraction(std::string_view text) {
  text = trim(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.front() == '+') return std::nullopt;
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars() also reads "inf" and "nan", which the finite test turns away.
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
    return std::nullopt;
  return value;
}

std::optional<Value> parse_key(std::string_view text) {
  // A number is tried first, as that is the form in which a key is saved. Otherwise "K_x" is
  // looked up under the name "x", and an unknown name gives nothing.
  if (auto code = parse_whole(text)) return Value(*code);
  text = trim(text);
  if (text.substr(0, 2) == "K_") {
    if (auto code = key_code_from_name(text.substr(2))) return Value(static_cast<std::int64_t>(*code));
  }
  return std::nullopt;
}

std::optional<Value> convert(SettingType type, std::string_view text) {
  switch (type) {
    case SettingType::Whole:
      if (auto v = parse_whole(text)) return Value(*v);
      return std::nullopt;
    case SettingType::Fraction:
      if (auto v = parse_fraction(text)) return Value(*v);
      return std::nullopt;
    // A text cannot fail and is kept as it is, without trimming.
    case SettingType::Text: return Value(std::string(text));
    case SettingType::Key: return parse_key(text);
  }
  return std::nullopt;
}

std::string_view type_words(SettingType type) {
  switch (type) {
    case SettingType::Whole: return "a whole number";
    case SettingType::Fraction: return "a fraction";
    case SettingType::Text: return "a text";
    case SettingType::Key: return "a key code or a key name";
  }
  return "";
}

// Gives get() something lasting to refer to when a key is absent.
const Value& none_value() {
  static const Value none;
  return none;
}

// Empty means not read yet. As a local static it is built on first use, so it is ready whenever
// settings() is first called.
std::optional<Settings>& settings_storage() {
  static std::optional<Settings> storage;
  return storage;
}

}  // namespace

// --- Settings ----------------------------------------------------------------

const Value& Settings::get(std::string_view key) const {
  // The reference returned here should not be kept across set(), which can overwrite the value or
  // add an entry and move the others.
  for (const Entry& entry : entries_)
    if (entry.first == key) return entry.second;
  return none_value();
}

std::int64_t Settings::get_int(std::string_view key) const {
  const Value& v = get(key);
  if (v.is_int()) return v.as_int();
  // The fraction is cut off towards zero, so 2.9 reads as 2. A text or an absent key ends at 0.
  if (v.is_float()) return static_cast<std::int64_t>(v.as_float());
  if (v.is_bool()) return v.as_bool() ? 1 : 0;
  return 0;
}

double Settings::get_float(std::string_view key) const {
  const Value& v = get(key);
  // A stored 0 and a missing setting look the same here; contains() tells them apart.
  return v.is_number() ? v.as_number() : 0.0;
}

bool Settings::get_bool(std::string_view key) const {
  const Value& v = get(key);
  if (v.is_bool()) return v.as_bool();
  // A setting held as text reads as false, whatever the text says.
  return v.is_number() && v.as_number() != 0.0;
}

std::string Settings::get_text(std::string_view key) const {
  const Value& v = get(key);
  return v.is_none() ? std::string() : v.str();
}

bool Settings::contains(std::string_view key) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const Entry& e) { return e.first == key; });
}

void Settings::set(std::string_view key, Value value) {
  // Replacing in place keeps a key unique and in its first position, which is also its place in
  // the saved file.
  for (Entry& entry : entries_) {
    if (entry.first == key) {
      entry.second = std::move(value);
      return;
    }
  }
  entries_.emplace_back(std::string(key), std::move(value));
}

// --- reading and writing -----------------------------------------------------

Settings base_config() {
  Settings s;
  // The result is used unchecked, so each default in the table has to convert to its own type.
  for (const SettingDef& def : kSettings) s.set(def.key, *convert(def.type, def.default_text));
  return s;
}

Settings read_config_file() {
  // The raw texts, defaults first, then the file's lines in order.
  std::vector<std::pair<std::string, std::string>> raw;
  // Starting from the defaults means that a key the file lacks, or a missing file, still ends with
  // a value.
  for (const SettingDef& def : kSettings) raw.emplace_back(def.key, def.default_text);

  // The saved file replaces the one under data rather than adding to it: keys missing from the
  // saved file come from the table.
  std::ifstream in("saves/config.ini");
  if (!in) in = std::ifstream("data/config.ini");
  std::string line;
  while (in && std::getline(in, line)) {
    const std::string_view text = trim(line);
    const auto eq = text.find('=');
    // Blank lines and headings without an equals sign are passed over.
    if (eq == std::string_view::npos) continue;
    const std::string key(text.substr(0, eq));
    std::string_view value = text.substr(eq + 1);
    if (const auto second = value.find('='); second != std::string_view::npos)
      value = value.substr(0, second);  // "a=b=c" keeps b
    auto it = std::find_if(raw.begin(), raw.end(), [&](const auto& e) { return e.first == key; });
    if (it != raw.end()) {
      // When a key appears twice, the later line wins but the key keeps its first position.
      it->second = std::string(value);
    } else {
      raw.emplace_back(key, std::string(value));
    }
  }

  Settings settings;
  for (const auto& [key, text] : raw) {
    const SettingDef* def = find_def(key);
    // Keys outside the table are kept too, as a whole number if they read as one, so saving does
    // not lose them.
    const SettingType type = def ? def->type : SettingType::Whole;
    std::optional<Value> value = convert(type, text);
    if (!value && def) {
      QV_WARNING("Setting {}: cannot read '{}' as {}; keeping the default {}", key, text,
                 type_words(type), def->default_text);
      value = convert(type, def->default_text);
    } else if (!value) {
      QV_WARNING("Setting {}: cannot read '{}' as a whole number; keeping it as text", key, text);
      value = Value(text);
    }
    for (const SettingRange& range : kRanges) {
      if (range.key != key) continue;
      // Reading an integer is sound here because both ranged keys are Whole and have been
      // converted or set to their default above. A screen_size of 9 becomes 6, and 0 becomes 1.
      const std::int64_t n = value->as_int();
      const std::int64_t kept = std::clamp(n, range.low, range.high);
      if (kept != n) {
        QV_WARNING("Setting {}: {} is outside {} to {}; using {}", key, n, range.low, range.high,
                   kept);
        value = Value(kept);
      }
    }
    settings.set(key, std::move(*value));
  }

  std::printf("debug: %s\n", settings.get("debug").str().c_str());
  std::fflush(stdout);
  return settings;
}

void save_config(const Settings& settings, const fs::path& path) {
  // The text is put together in full before the file is touched.
  std::string text;
  for (const auto& [key, value] : settings.entries()) {
    // A switch set to a flag is written as the whole number it stands for.
    text += key + '=' + (value.is_bool() ? (value.as_bool() ? "1" : "0") : value.str()) + '\n';
  }
  write_file_atomically(path, text);
}

// Failures are logged and answered with false instead of thrown. The path is the one
// read_config_file() tries first, so the next start finds what was saved.
bool save_settings() {
  const fs::path path = fs::path("saves") / "config.ini";
  try {
    fs::create_directories(path.parent_path());
    save_config(settings(), path);
    return true;
  } catch (const std::exception& e) {
    QV_ERROR("Could not write the settings file {}: {}", path.string(), e.what());
    return false;
  }
}

Settings& settings() {
  std::optional<Settings>& storage = settings_storage();
  if (!storage) storage = read_config_file();
  return *storage;
}

// Ends the life of the shared copy, so references taken from settings() must not be used
// afterwards.
void reset_settings() { settings_storage().reset(); }

namespace {
// Reads the program's settings on every call.
class SettingsView final : public engine::PlatformSettings {
 public:
  bool debug() const override { return settings().get_bool("debug"); }
  int screen_size() const override { return static_cast<int>(settings().get_int("screen_size")); }
  bool fullscreen() const override { return settings().get_bool("fullscreen"); }
  bool mouse() const override { return settings().get_bool("mouse"); }
  int sound_buffer_size() const override { return static_cast<int>(settings().get_int("sound_buffer_size")); }
  std::optional<std::int32_t> key_binding(std::string_view button) const override {
    // The button "SELECT" is looked up as "key_SELECT". An absent key or a value that is not an
    // integer gives no binding.
    const Value& v = settings().get("key_" + std::string(button));
    if (!v.is_int()) return std::nullopt;
    return static_cast<std::int32_t>(v.as_int());
  }
};
}  // namespace

// The view holds no data of its own, so it stays valid across reset_settings() and shows changed
// settings at the next question.
std::shared_ptr<const engine::PlatformSettings> settings_platform_view() { return std::make_shared<SettingsView>(); }

}  // namespace qv
