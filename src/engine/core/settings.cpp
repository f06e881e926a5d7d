/*
 * Turns the text of a settings file into typed values and back, driven by one table built from
 * settings.def. Reading lays the file's lines over the default texts, converts each text by its
 * kind, clamps whole numbers and passes the results to set_value, which fills either a typed
 * member or the list of other keys. The program shares one lazily loaded Settings object; saving
 * and the platform view both go through settings(), so they see its current values.
 */
#include "engine/core/settings.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <optional>
#include <system_error>

#include "engine/platform/buttons.h"
#include "engine/platform/key_names.h"
#include "engine/platform/platform_settings.h"
#include "utilities/file_utils.h"
#include "utilities/logging.h"

namespace qv {

namespace fs = std::filesystem;

namespace {

// As the ends of a range these leave a number unbounded, since clamping to them changes nothing.
constexpr std::int64_t NO_LOW = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t NO_HIGH = std::numeric_limits<std::int64_t>::max();

// One setting of the file's table, with the way to its stored value.
struct SettingDef {
  std::string_view key;
  SettingKind type;
  std::string_view default_text;  // as the file would hold it
  // low and high are inclusive and are applied only to the Whole kind, while a file is read.
  std::int64_t low;
  std::int64_t high;
  Value (*read)(const SettingValues&);
  void (*write)(SettingValues&, const Value&);
};

// Each member gets its own instance, so the table can hold plain function pointers although the
// members differ in type.
template <auto Member>
Value read_member(const SettingValues& values) {
  return Value(values.*Member);
}

// Stores a value converted to the member's kind.
template <auto Member>
void write_member(SettingValues& values, const Value& value) {
  using T = std::remove_cvref_t<decltype(values.*Member)>;
  // A mismatched value never fails here: anything but a number stores 0.0 in a fraction, and a
  // text stores 0 in a whole number, while true stores 1.
  if constexpr (std::is_same_v<T, std::string>)
    values.*Member = value.is_string() ? value.as_string() : value.str();
  else if constexpr (std::is_same_v<T, double>)
    values.*Member = value.is_number() ? value.as_number() : 0.0;
  else
    values.*Member = value.is_int() ? value.as_int() : value.is_bool() ? std::int64_t{value.as_bool()} : 0;
}

// The order of settings.def becomes the order of this table, and through entries() that of the
// saved file.
constexpr SettingDef kSettings[] = {
#define QV_SETTING(key, Kind, default_text, low, high)                                   \
  {#key, SettingKind::Kind, default_text, low, high, &read_member<&SettingValues::key>, \
   &write_member<&SettingValues::key>},
#include "engine/core/settings.def"
#undef QV_SETTING
};

// Null means the key lies outside the table; callers then turn to others_ or treat the text as a
// whole number.
const SettingDef* find_def(std::string_view key) {
  for (const SettingDef& def : kSettings)
    if (def.key == key) return &def;
  return nullptr;
}

std::string_view trim(std::string_view text) {
  // The cast matters because isspace is undefined for a negative char, which a UTF-8 byte can be.
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
    text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
    text.remove_suffix(1);
  return text;
}

std::optional<std::int64_t> parse_whole(std::string_view text) {
  text = trim(text);
  // from_chars accepts a minus but no plus, so one plus is dropped first: "+5" gives 5, "++5" is
  // refused.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.front() == '+') return std::nullopt;
  std::int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be used up, so "12px" is refused, as is a number too large for 64 bits.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<double> parse_fraction(std::string_view text) {
  text = trim(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.front() == '+') return std::nullopt;
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars also reads "inf" and "nan", which the finite check turns away.
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
    return std::nullopt;
  return value;
}

std::optional<Value> parse_key(std::string_view text) {
  // A number is tried first, so only text that is not a whole number is looked up as a key name.
  if (auto code = parse_whole(text)) return Value(*code);
  text = trim(text);
  if (text.substr(0, 2) == "K_") {
    if (auto code = key_code_from_name(text.substr(2))) return Value(static_cast<std::int64_t>(*code));
  }
  return std::nullopt;
}

std::optional<Value> convert(SettingKind type, std::string_view text) {
  switch (type) {
    case SettingKind::Whole:
      if (auto v = parse_whole(text)) return Value(*v);
      return std::nullopt;
    case SettingKind::Fraction:
      if (auto v = parse_fraction(text)) return Value(*v);
      return std::nullopt;
    // Text cannot fail to convert and is not trimmed here, unlike the other kinds.
    case SettingKind::Text: return Value(std::string(text));
    case SettingKind::Key: return parse_key(text);
  }
  return std::nullopt;
}

std::string_view type_words(SettingKind type) {
  switch (type) {
    case SettingKind::Whole: return "a whole number";
    case SettingKind::Fraction: return "a fraction";
    case SettingKind::Text: return "a text";
    case SettingKind::Key: return "a key code or a key name";
  }
  return "";
}

// Empty means not read yet, which is how reset_settings() forces a new read.
std::optional<Settings>& settings_storage() {
  static std::optional<Settings> storage;
  return storage;
}

}  // namespace

// --- Settings ----------------------------------------------------------------

Settings::Settings() {
  // The result is dereferenced unchecked, so each default in settings.def must convert to its own
  // kind.
  for (const SettingDef& def : kSettings) def.write(values_, *convert(def.type, def.default_text));
}

Value Settings::value_of(std::string_view key) const {
  if (const SettingDef* def = find_def(key)) return def->read(values_);
  for (const Entry& entry : others_)
    if (entry.first == key) return entry.second;
  return Value();
}

bool Settings::contains(std::string_view key) const {
  return find_def(key) ||
         std::any_of(others_.begin(), others_.end(), [&](const Entry& e) { return e.first == key; });
}

// No range is applied here; read_config_file() clamps before it calls this.
void Settings::set_value(std::string_view key, Value value) {
  if (const SettingDef* def = find_def(key)) {
    def->write(values_, value);
    return;
  }
  for (Entry& entry : others_) {
    if (entry.first == key) {
      entry.second = std::move(value);
      return;
    }
  }
  others_.emplace_back(std::string(key), std::move(value));
}

std::vector<Settings::Entry> Settings::entries() const {
  std::vector<Entry> out;
  out.reserve(size());
  for (const SettingDef& def : kSettings) out.emplace_back(std::string(def.key), def.read(values_));
  out.insert(out.end(), others_.begin(), others_.end());
  return out;
}

std::size_t Settings::size() const { return std::size(kSettings) + others_.size(); }

// --- reading and writing -----------------------------------------------------

Settings base_config() { return Settings(); }

namespace {
constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
}  // namespace

Settings read_config_file() {
  // The raw texts, defaults first, then the file's lines in order.
  std::vector<std::pair<std::string, std::string>> raw;
  for (const SettingDef& def : kSettings) raw.emplace_back(def.key, def.default_text);

  // If neither file opens, the loop below is skipped and the defaults alone are converted.
  std::string file = "saves/config.ini";
  std::ifstream in(file);
  if (!in) {
    file = "data/config.ini";
    in = std::ifstream(file);
  }
  std::string line;
  for (bool first = true; in && std::getline(in, line); first = false) {
    // An editor that saves UTF-8 may start the file with a byte-order mark,
    // which is no part of the first key.
    if (first && line.starts_with(kUtf8ByteOrderMark)) line.erase(0, kUtf8ByteOrderMark.size());
    // Trimming also drops the carriage return of a Windows line end. Spaces around '=' stay, so
    // "debug = 1" has the key "debug " and matches no named setting.
    const std::string_view text = trim(line);
    const auto eq = text.find('=');
    if (eq == std::string_view::npos) continue;
    const std::string key(text.substr(0, eq));
    std::string_view value = text.substr(eq + 1);
    if (const auto second = value.find('='); second != std::string_view::npos)
      value = value.substr(0, second);  // "a=b=c" keeps b
    // A repeated key keeps its first place but takes the last value.
    auto it = std::find_if(raw.begin(), raw.end(), [&](const auto& e) { return e.first == key; });
    if (it != raw.end()) {
      it->second = std::string(value);
    } else {
      raw.emplace_back(key, std::string(value));
    }
  }

  Settings settings;
  // Converting only after the whole file is read means a bad value that a later line replaced
  // gives no warning.
  for (const auto& [key, text] : raw) {
    const SettingDef* def = find_def(key);
    // The type of an unknown key is not known, so a whole number is tried and the raw text kept
    // otherwise.
    const SettingKind type = def ? def->type : SettingKind::Whole;
    std::optional<Value> value = convert(type, text);
    if (!value && def) {
      QV_WARNING("{}: setting {}: cannot read '{}' as {}; keeping the default {}", file, key, text,
                 type_words(type), def->default_text);
      value = convert(type, def->default_text);
    } else if (!value) {
      QV_WARNING("{}: setting {}: cannot read '{}' as a whole number; keeping it as text", file, key, text);
      value = Value(text);
    }
    if (def && def->type == SettingKind::Whole) {
      const std::int64_t n = value->as_int();
      // With a range of 1 to 6, a 9 becomes 6 and a 0 becomes 1.
      const std::int64_t kept = std::clamp(n, def->low, def->high);
      if (kept != n) {
        QV_WARNING("{}: setting {}: {} is outside {} to {}; using {}", file, key, n, def->low, def->high, kept);
        value = Value(kept);
      }
    }
    settings.set_value(key, std::move(*value));
  }

  std::printf("debug: %s\n", std::to_string(settings.get(setting::debug)).c_str());
  std::fflush(stdout);
  return settings;
}

// The full text is built before the single write call, so a failing conversion leaves the file
// untouched.
void save_config(const Settings& settings, const fs::path& path) {
  std::string text;
  for (const auto& [key, value] : settings.entries()) {
    // A switch set to a flag is written as the whole number it stands for.
    text += key + '=' + (value.is_bool() ? (value.as_bool() ? "1" : "0") : value.str()) + '\n';
  }
  write_file_atomically(path, text);
}

bool save_settings() {
  const fs::path path = fs::path("saves") / "config.ini";
  // settings() is called inside the try because it may have to read the file first, and that can
  // throw too.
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
  // read_config_file() must not call settings() itself: storage is still empty while it runs, so
  // the call would recurse.
  if (!storage) storage = read_config_file();
  return *storage;
}

// References obtained from settings() earlier dangle after this.
void reset_settings() { settings_storage().reset(); }

namespace {
// Reads the program's settings on every call.
class SettingsView final : public engine::PlatformSettings {
 public:
  bool debug() const override { return settings().is_on(setting::debug); }
  int screen_size() const override { return static_cast<int>(settings().get(setting::screen_size)); }
  bool fullscreen() const override { return settings().is_on(setting::fullscreen); }
  bool mouse() const override { return settings().is_on(setting::mouse); }
  int sound_buffer_size() const override { return static_cast<int>(settings().get(setting::sound_buffer_size)); }
  // Looked up by name: the key map is rebuilt only when the bindings change.
  std::optional<std::int32_t> key_binding(std::string_view button) const override {
    // "SELECT" looks up "key_SELECT"; an unknown button yields an empty value, which is not an int
    // and so answers nothing.
    const Value code = settings().value_of("key_" + std::string(button));
    if (!code.is_int()) return std::nullopt;
    return static_cast<std::int32_t>(code.as_int());
  }
};
}  // namespace

// The view holds no data of its own, so it stays valid across reset_settings().
std::shared_ptr<const engine::PlatformSettings> settings_platform_view() { return std::make_shared<SettingsView>(); }

}  // namespace qv
