/*
 * Holds the table that describes each preference and the lookups over it. The value of enum
 * Preference is the index into the table, so the two must keep the same order and length. Category
 * and section queries filter the table in that order. A raw stored value goes through
 * read_as_type, which picks the conversion from the entry's type and sends numbers through a check
 * that falls back to the default or clamps to the bounds, logging a warning in either case.
 */
#include "editor/settings/preference.h"

#include <algorithm>
#include <array>
#include <string>

#include "editor/settings/theme_type.h"
#include "utilities/logging.h"

namespace qv {

namespace {

// The length is passed along because a string_view need not end in a null character.
QStringList theme_options() {
  QStringList names;
  for (std::string_view name : THEME_NAMES) names << QString::fromUtf8(name.data(), static_cast<int>(name.size()));
  return names;
}

// The number a numeric preference holds: the stored one when it reads as a
// number of its kind (held within the bounds), else the default.
double read_number(const PreferenceDefinition& def, const QVariant& value, const QString& file_name) {
  // Key and mouse bindings count as whole numbers too, since they are stored as their Qt codes.
  const bool whole = def.pref_type != PreferenceType::Double;
  bool ok = false;
  // ok tells a real 0 from text that is no number. For a whole-number entry the text "5.5" fails
  // as well and leads to the default.
  double number = whole ? static_cast<double>(value.toInt(&ok)) : value.toDouble(&ok);
  const std::string file = file_name.isEmpty() ? std::string("settings") : file_name.toStdString();
  if (!ok) {
    const double fallback = whole ? def.default_value.toInt() : def.default_value.toDouble();
    QV_WARNING("{}: \"{}\" = \"{}\" does not read as {}; using the default {}", file, def.setting_name.toStdString(),
               value.toString().toStdString(), whole ? "a whole number" : "a number", fallback);
    return fallback;
  }
  // With neither bound set, low and high both equal the number, so the test below lets it through
  // unchanged.
  const double low = def.min_val.value_or(number);
  const double high = def.max_val.value_or(number);
  if (number < low || number > high) {
    // For "autosave_time", bounded by 0.5 and 99, a stored 0.1 gives 0.5 and a stored 120 gives
    // 99. The stored value itself is not rewritten, so the warning comes again on the next read.
    const double kept = std::clamp(number, low, high);
    QV_WARNING("{}: \"{}\" = {} is outside {} to {}; using {}", file, def.setting_name.toStdString(), number, low, high,
               kept);
    number = kept;
  }
  return number;
}

using Type = PreferenceType;
using Category = PreferenceCategory;

// In the order of enum Preference.
const std::array<PreferenceDefinition, 13> TABLE = {{
    {.setting_name = "select_button",
     .label = "Select Button",
     .pref_type = Type::MouseBinding,
     .category = Category::Editor,
     .default_value = static_cast<int>(Qt::LeftButton),
     .section = "Mouse Settings",
     .tooltip = "Mouse button for selecting in Unit and Tile Painter Menus"},
    {.setting_name = "place_button",
     .label = "Place Button",
     .pref_type = Type::MouseBinding,
     .category = Category::Editor,
     .default_value = static_cast<int>(Qt::RightButton),
     .section = "Mouse Settings",
     .tooltip = "Mouse button for placing in Unit and Tile Painter Menus"},
    {.setting_name = "event_autocomplete",
     .label = "Enable Event Autocomplete",
     .pref_type = Type::Boolean,
     .category = Category::Editor,
     .default_value = true,
     .section = "Autocomplete"},
    {.setting_name = "autocomplete_button",
     .label = "Autocomplete Button",
     .pref_type = Type::KeyBinding,
     .category = Category::Editor,
     .default_value = static_cast<int>(Qt::Key_Tab),
     .section = "Autocomplete"},
    {.setting_name = "autosave_time",
     .label = "Autosave Interval (minutes)",
     .pref_type = Type::Double,
     .category = Category::Editor,
     .default_value = 5.0,
     .section = "Save Settings",
     .min_val = 0.5,
     .max_val = 99.0,
     .decimals = 1},
    {.setting_name = "save_backup",
     .label = "Make Additional Backup Save",
     .pref_type = Type::Boolean,
     .category = Category::Editor,
     .default_value = false,
     .section = "Save Settings"},
    {.setting_name = "save_chunks",
     .label = "Save Data in Chunks",
     .pref_type = Type::Boolean,
     .category = Category::Editor,
     .default_value = false,
     .section = "Save Settings",
     .tooltip = "Saving data in chunks makes it easier to collaborate with others, but also makes saving slower."},
    {.setting_name = "theme",
     .label = "Application Theme",
     .pref_type = Type::Choice,
     .category = Category::Interface,
     .default_value = "Dark",
     .section = "Theme",
     .options = theme_options()},
    {.setting_name = "code_font",
     .label = "Code Font",
     .pref_type = Type::Font,
     .category = Category::Interface,
     .default_value = "Consolas",
     .section = "Fonts",
     .monospace_only = true},
    {.setting_name = "code_font_in_boxes",
     .label = "Use Code Font in Code Boxes",
     .pref_type = Type::Boolean,
     .category = Category::Interface,
     .default_value = false,
     .section = "Fonts"},
    {.setting_name = "editor_close_button",
     .label = "Editor Close Button",
     .pref_type = Type::KeyBinding,
     .category = Category::Keybindings,
     .default_value = static_cast<int>(Qt::Key_Escape),
     .section = "Keyboard Shortcuts"},
    {.setting_name = "auto_open",
     .label = "Automatically Open Most Recent Project",
     .pref_type = Type::Boolean,
     .category = Category::Advanced,
     .default_value = false,
     .section = "Startup",
     .tooltip = "Skips the recent project dialog."},
    {.setting_name = "crash_logs",
     .label = "Show Error Logs on Crash",
     .pref_type = Type::Boolean,
     .category = Category::Advanced,
     .default_value = true,
     .section = "Debug"},
}};

}  // namespace

// The enum value indexes the list, so the names must stay in the order of PreferenceType: Font is
// 4 and gives "font". The index is not range-checked.
std::string_view preference_type_name(PreferenceType type) {
  static constexpr std::array<std::string_view, 7> names = {"boolean", "integer",      "double",    "choice",
                                                            "font",    "mousebinding", "keybinding"};
  return names[static_cast<int>(type)];
}

// Indexed by enum value as well; a new category needs its name at the matching place and a larger
// array size.
std::string_view preference_category_name(PreferenceCategory category) {
  static constexpr std::array<std::string_view, 4> names = {"Editor", "Interface", "Keybindings", "Advanced"};
  return names[static_cast<int>(category)];
}

// Built once, on the first call, by casting each table index to a Preference. This holds only
// while the table and the enum line up. The returned reference stays valid for later calls.
const std::vector<Preference>& all_preferences() {
  static const std::vector<Preference> all = [] {
    std::vector<Preference> prefs;
    for (std::size_t i = 0; i < TABLE.size(); ++i) prefs.push_back(static_cast<Preference>(i));
    return prefs;
  }();
  return all;
}

// AUTOSAVE_TIME is 4 and so picks the fifth entry, "autosave_time". A preference inserted in only
// one of the enum and the table would shift the later ones onto the wrong definitions.
const PreferenceDefinition& definition(Preference pref) { return TABLE[static_cast<std::size_t>(pref)]; }

std::vector<Preference> get_by_category(PreferenceCategory category) {
  std::vector<Preference> found;
  for (Preference pref : all_preferences())
    if (definition(pref).category == category) found.push_back(pref);
  return found;
}

// An entry without a section matches no name, not even an empty one, because an empty optional
// never equals a QString.
std::vector<Preference> get_by_section(PreferenceCategory category, const QString& section) {
  std::vector<Preference> found;
  for (Preference pref : get_by_category(category))
    if (definition(pref).section == section) found.push_back(pref);
  return found;
}

// For Editor this gives "Mouse Settings", "Autocomplete", "Save Settings", though seven entries
// are visited.
QStringList get_sections_for_category(PreferenceCategory category) {
  QStringList sections;
  for (Preference pref : get_by_category(category)) {
    const auto& section = definition(pref).section;
    // The optional is tested before it is dereferenced; the contains check keeps the first
    // appearance and drops repeats.
    if (section && !section->isEmpty() && !sections.contains(*section)) sections << *section;
  }
  return sections;
}

QVariant read_as_type(const PreferenceDefinition& def, const QVariant& stored, const QString& file_name) {
  // The default takes the same path as a stored value, so a mouse binding's default, held as an
  // int, also comes out as a Qt::MouseButton.
  const QVariant value = stored.isValid() ? stored : def.default_value;
  switch (def.pref_type) {
    case PreferenceType::Boolean:
      // Text from the file reads as false when it is empty, "0" or "false" in any case; other text
      // reads as true, without a warning.
      return value.toBool();
    case PreferenceType::Integer:
    case PreferenceType::KeyBinding:
    case PreferenceType::MouseBinding:
    case PreferenceType::Double: {
      // A value already held as the enumeration needs no number reading and is returned as it is.
      if (value.userType() == qMetaTypeId<Qt::MouseButton>()) return value;
      const double number = read_number(def, value, file_name);
      if (def.pref_type == PreferenceType::Double) return number;
      // No whole-number entry in the table has bounds, so the double still holds an exact int and
      // the cast loses nothing.
      const int whole = static_cast<int>(number);
      // A stored "2" becomes 2.0, then 2, then Qt::RightButton.
      if (def.pref_type == PreferenceType::MouseBinding) return QVariant::fromValue(static_cast<Qt::MouseButton>(whole));
      return whole;
    }
    // Both are plain text and leave the switch for the toString below. A choice is not compared
    // with the entry's options, so an unlisted theme name is returned unchanged.
    case PreferenceType::Choice:
    case PreferenceType::Font:
      break;
  }
  return value.toString();
}

}  // namespace qv
