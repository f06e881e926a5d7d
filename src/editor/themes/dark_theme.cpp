/*
 * Picks one of the shared theme palettes and puts it on the application. A preference name goes
 * through theme_from_name to a ThemeType, which indexes the array in THEMES(); an unknown name or
 * a failed read ends at Dark with a warning. The set functions hand the work to the palette's
 * virtual set_app, which comes back to apply_style_sheet here with its handle colour and
 * background. Callers get references into a static array, so these outlive the settings object
 * that was read.
 */
#include "editor/themes/dark_theme.h"

#include <QApplication>

#include <exception>

#include "editor/settings/main_settings_controller.h"
#include "utilities/logging.h"

namespace qv::dark_theme {

namespace {

// The initializer_list only refers to its backing array. That array lives as long as the rule
// because SCROLL_BAR_RULES is brace-initialised at namespace scope.
struct StyleRule {
  const char* selector;
  std::initializer_list<const char*> declarations;
};

// "{H}" stands for the highlight colour. The sub-line rules write "0 px" with
// a space, as the editor always has.
const StyleRule SCROLL_BAR_RULES[] = {
    {"QScrollBar:vertical", {"border: 0px solid {H}", "background: transparent", "width: 8px", "margin: 0px 0px 0px 0px"}},
    {"QScrollBar:horizontal",
     {"border: 0px solid {H}", "background: transparent", "height: 8px", "margin: 0px 0px 0px 0px"}},
    {"QScrollBar::handle", {"background: {H}", "border: 1px solid {H}", "border-radius: 4px"}},
    {"QScrollBar::add-line:vertical", {"height: 0px", "subcontrol-position: bottom", "subcontrol-origin: margin"}},
    {"QScrollBar::sub-line:vertical", {"height: 0 px", "subcontrol-position: top", "subcontrol-origin: margin"}},
    {"QScrollBar::add-line:horizontal", {"width: 0px", "subcontrol-position: right", "subcontrol-origin: margin"}},
    {"QScrollBar::sub-line:horizontal", {"width: 0 px", "subcontrol-position: left", "subcontrol-origin: margin"}},
};

const QLightPalette& dark() { return *THEMES()[static_cast<int>(ThemeType::Dark)]; }

}  // namespace

QString css_rgb(const QColor& color, bool a) {
  if (a) return QStringLiteral("rgba(%1, %2, %3, %4)").arg(color.red()).arg(color.green()).arg(color.blue()).arg(color.alpha());
  return QStringLiteral("rgb(%1, %2, %3)").arg(color.red()).arg(color.green()).arg(color.blue());
}

// The position of each palette must equal its ThemeType value, and so its place in THEME_NAMES:
// Discord is 2, so QDiscordPalette stands at index 2. The array is built on the first call.
const std::array<std::unique_ptr<QLightPalette>, 7>& THEMES() {
  static const std::array<std::unique_ptr<QLightPalette>, 7> themes = {
      std::make_unique<QLightPalette>(),   std::make_unique<QDarkPalette>(),  std::make_unique<QDiscordPalette>(),
      std::make_unique<QSiderealPalette>(), std::make_unique<QMistPalette>(), std::make_unique<QSkyPalette>(),
      std::make_unique<QPurplePalette>(),
  };
  return themes;
}

// The index is not checked, so the value must be one of the seven enumerators.
const QLightPalette& get_theme(ThemeType theme) { return *THEMES()[static_cast<int>(theme)]; }

const QLightPalette& get_theme(const MainSettingsController& settings) {
  try {
    const QString name = settings.get_preference(Preference::THEME).toString();
    // The match is exact, so "dark" in lower case also takes the warning path.
    if (const auto theme = theme_from_name(name.toStdString())) return get_theme(*theme);
    QV_WARNING("No theme named \"{}\" in {}; using Dark", name.toStdString(), settings.fileName().toStdString());
  } catch (const std::exception& error) {
    QV_WARNING("Could not read the theme preference ({}); using Dark", error.what());
  }
  return dark();
}

const QLightPalette& get_theme() {
  try {
    const MainSettingsController settings;
    return get_theme(settings);
  } catch (const std::exception& error) {
    // The overload above handles its own read errors; this handler is there for a settings object
    // that cannot be constructed.
    QV_WARNING("Could not open the editor settings ({}); using Dark", error.what());
  }
  return dark();
}

void set(QApplication& app, ThemeType theme) { set(app, get_theme(theme)); }

void set(QApplication& app, const QLightPalette& theme) { theme.set_app(app); }

QString scroll_bar_rules(const QColor& highlight) {
  const QString h = css_rgb(highlight);
  QString rules;
  for (const StyleRule& rule : SCROLL_BAR_RULES) {
    QStringList declarations;
    // For Dark's highlight the handle rule comes out as "QScrollBar::handle {background: rgb(84,
    // 85, 81); border: 1px solid rgb(84, 85, 81); border-radius: 4px;}".
    for (const char* declaration : rule.declarations) declarations << QString(declaration).replace("{H}", h) + ";";
    rules += QStringLiteral("%1 {%2}").arg(rule.selector, declarations.join(' '));
  }
  return rules;
}

void apply_style_sheet(QApplication& app, const QColor& highlight, const std::optional<QString>& background_png) {
  QString sheet;
  sheet += scroll_bar_rules(highlight);
  if (background_png) {
    sheet += QStringLiteral("QDialog {background-image: url(%1)};").arg(*background_png);
  } else {
    sheet += QStringLiteral("QDialog {background-image: none};");
  }
  app.setProperty("custom_style_sheet", sheet);
  app.setStyleSheet(sheet);
}

}  // namespace qv::dark_theme
