#pragma once
// The editor's preferences as one declarative table: each entry's key,
// label, type, tab and section, default and bounds. A preferences dialog can
// be built from the table alone; the settings store reads each value as its
// type's kind.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <Qt>

#include <optional>
#include <string_view>
#include <vector>

namespace qv {

enum class PreferenceType { Boolean, Integer, Double, Choice, Font, MouseBinding, KeyBinding };

// "boolean", "integer", "double", "choice", "font", "mousebinding", "keybinding".
std::string_view preference_type_name(PreferenceType type);

// The editor's preference tabs, in order.
enum class PreferenceCategory { Editor, Interface, Keybindings, Advanced };

// "Editor", "Interface", "Keybindings", "Advanced".
std::string_view preference_category_name(PreferenceCategory category);

struct PreferenceDefinition {
  QString setting_name;
  QString label;
  PreferenceType pref_type;
  PreferenceCategory category;
  QVariant default_value;
  std::optional<QString> section{};
  std::optional<QString> tooltip{};
  std::optional<double> min_val{};
  std::optional<double> max_val{};
  std::optional<int> decimals{};
  QStringList options{};
  bool monospace_only = false;
};

// Every preference, in table order.
enum class Preference {
  SELECT_BUTTON,
  PLACE_BUTTON,
  AUTOCOMPLETE_ENABLED,
  AUTOCOMPLETE_BUTTON,
  AUTOSAVE_TIME,
  SAVE_BACKUP,
  SAVE_CHUNKS,
  THEME,
  CODE_FONT,
  CODE_FONT_IN_BOXES,
  EDITOR_CLOSE_BUTTON,
  AUTO_OPEN_LAST,
  CRASH_LOGS,
};

// Every entry of the table, in order.
const std::vector<Preference>& all_preferences();

const PreferenceDefinition& definition(Preference pref);

// The entries of a category, in table order.
std::vector<Preference> get_by_category(PreferenceCategory category);

// The entries of one section of a category, in table order.
std::vector<Preference> get_by_section(PreferenceCategory category, const QString& section);

// The section names of a category in order of first appearance, each once;
// entries without a section add none.
QStringList get_sections_for_category(PreferenceCategory category);

struct MouseBindingName {
  const char* name;
  Qt::MouseButton button;
};

// The mouse buttons offered for bindings: "L-click" and "R-click".
inline constexpr MouseBindingName MOUSE_BINDING_NAMES[] = {{"L-click", Qt::LeftButton}, {"R-click", Qt::RightButton}};

// A stored value read back as its type's kind: bool, int, double, text, or
// a Qt::MouseButton; an absent value gives the definition's default. A
// stored number that does not read as one also gives the default, and one
// outside the definition's bounds is held within them; both with a warning
// naming `file_name`, the settings file it came from.
QVariant read_as_type(const PreferenceDefinition& def, const QVariant& stored, const QString& file_name = {});

}  // namespace qv

// Mouse bindings are read back as this enumeration.
Q_DECLARE_METATYPE(Qt::MouseButton)
