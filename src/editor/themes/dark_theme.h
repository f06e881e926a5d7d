#pragma once
// Choosing and applying the editor's colour theme: one shared palette per
// theme, the theme the "theme" preference names, and the application's
// style, palette and style sheet.

#include <QColor>
#include <QString>

#include <array>
#include <memory>
#include <optional>

#include "editor/settings/theme_type.h"
#include "editor/themes/palettes.h"

class QApplication;

namespace qv {

class MainSettingsController;

namespace dark_theme {

// "rgb(r, g, b)", or "rgba(r, g, b, a)" with `a`.
QString css_rgb(const QColor& color, bool a = false);

// One palette per theme, in ThemeType order, made once and shared.
const std::array<std::unique_ptr<QLightPalette>, 7>& THEMES();

const QLightPalette& get_theme(ThemeType theme);
// The theme the "theme" preference of these settings names; Dark when the
// read or the look-up fails.
const QLightPalette& get_theme(const MainSettingsController& settings);
// As above, through the default settings file.
const QLightPalette& get_theme();

// Applies a theme: its style and palette, then the style sheet.
void set(QApplication& app, ThemeType theme);
void set(QApplication& app, const QLightPalette& theme);

// The scroll-bar rules in the highlight colour (its alpha dropped).
QString scroll_bar_rules(const QColor& highlight);

// Rebuilds the application's "custom_style_sheet" property from empty (the
// scroll-bar rules, then the dialog background rule) and sets it as the
// application's style sheet.
void apply_style_sheet(QApplication& app, const QColor& highlight, const std::optional<QString>& background_png);

}  // namespace dark_theme
}  // namespace qv
