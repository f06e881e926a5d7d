/*
 * Turns rows of named colours into Qt palettes and installs them on the application. A constructor
 * passes its ThemeRoles row to apply_roles, which walks ROLE_COLUMNS and then recolours the
 * disabled texts. On set_app, set_fusion installs style and palette first, and set_stylesheet then
 * sends the handle colour and the virtual background_png to dark_theme::apply_style_sheet.
 * Discord, Sidereal and Mist derive from Dark and share its icons and syntax colours, while Sky
 * and Purple derive from Light and keep the light ones.
 */
#include "editor/themes/palettes.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

#include "editor/themes/dark_theme.h"
#include "editor/themes/theme_colors.h"

namespace qv {

namespace {

using namespace theme_colors;

// Columns: Window, WindowText, Base, AlternateBase, ToolTipBase, ToolTipText,
// Text, Button, ButtonText, BrightText, Link, Highlight, HighlightedText,
// disabled texts.
const ThemeRoles DARK_ROLES{PRIMARY, WHITE, SECONDARY, PRIMARY, WHITE, WHITE, WHITE,
                            PRIMARY, WHITE, RED,       TERTIARY, TERTIARY, BLACK, DISABLED};
// The rows are positional, so their order must follow the fields of ThemeRoles. Here Window is
// DISPRIMARY, Text is GRAY and the selection Highlight is DISTERTIARY; the scroll-bar colour is
// not in the row but is passed to the constructor separately.
const ThemeRoles DISCORD_ROLES{DISPRIMARY, GRAY,  DISSECONDARY, DISPRIMARY, WHITE,       GRAY,  GRAY,
                               DISPRIMARY, WHITE, RED,          TERTIARY,   DISTERTIARY, WHITE, DISABLED};
const ThemeRoles SIDEREAL_ROLES{TRANSPRIMARY, WHITE, TRANSSECONDARY, TRANSPRIMARY,  WHITE,         WHITE, WHITE,
                                TRANSPRIMARY, WHITE, RED,            TRANSTERTIARY, TRANSTERTIARY, BLACK, DISABLED};
const ThemeRoles MIST_ROLES{BLUEPRIMARY, WHITE, BLUESECONDARY, BLUEPRIMARY,  WHITE,        WHITE, WHITE,
                            BLUEPRIMARY, WHITE, RED,           BLUETERTIARY, BLUETERTIARY, BLACK, DISABLED};
// Unlike the rows above, Window and AlternateBase differ here: SKYSECONDARY and SKYPRIMARY.
const ThemeRoles SKY_ROLES{SKYSECONDARY, WHITE, SKYTERTIARY, SKYPRIMARY, WHITE,        WHITE, WHITE,
                           SKYSECONDARY, WHITE, RED,         TERTIARY,   SKYHIGHLIGHT, WHITE, DISABLED};
const ThemeRoles PURPLE_ROLES{PURPLESECONDARY, WHITE, PURPLETERTIARY, PURPLESECONDARY, WHITE,           WHITE, WHITE,
                              PURPLEPRIMARY,   WHITE, RED,            TERTIARY,        PURPLEHIGHLIGHT, WHITE, DISABLED};

// Pairs a palette role with a pointer to the ThemeRoles member that holds its colour, so one loop
// can copy the whole row.
struct RoleColumn {
  QPalette::ColorRole role;
  QColor ThemeRoles::*color;
};

// A new colour field in ThemeRoles reaches the palette only through a row here. The disabled field
// has none because it belongs to one colour group and is applied separately.
constexpr RoleColumn ROLE_COLUMNS[] = {
    {QPalette::Window, &ThemeRoles::window},
    {QPalette::WindowText, &ThemeRoles::window_text},
    {QPalette::Base, &ThemeRoles::base},
    {QPalette::AlternateBase, &ThemeRoles::alternate_base},
    {QPalette::ToolTipBase, &ThemeRoles::tooltip_base},
    {QPalette::ToolTipText, &ThemeRoles::tooltip_text},
    {QPalette::Text, &ThemeRoles::text},
    {QPalette::Button, &ThemeRoles::button},
    {QPalette::ButtonText, &ThemeRoles::button_text},
    {QPalette::BrightText, &ThemeRoles::bright_text},
    {QPalette::Link, &ThemeRoles::link},
    {QPalette::Highlight, &ThemeRoles::highlight},
    {QPalette::HighlightedText, &ThemeRoles::highlighted_text},
};

constexpr QPalette::ColorRole DISABLED_TEXT_ROLES[] = {QPalette::WindowText, QPalette::Text, QPalette::ButtonText};

// QApplication takes ownership of the created style, so nothing deletes it here.
void set_fusion(QApplication& app, const QPalette& palette) {
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  QApplication::setPalette(palette);
}

}  // namespace

// The colour roles stay as QPalette's default constructor leaves them, because Light's set_app
// installs a standard palette rather than this object.
QLightPalette::QLightPalette() : highlight_color(DARKGRAY) {}

QLightPalette::QLightPalette(const ThemeRoles& roles, const QColor& highlight) : highlight_color(highlight) {
  apply_roles(roles);
}

// setColor without a group writes the active, inactive and disabled groups alike, so the disabled
// texts must come second or they would be overwritten. In Dark, WindowText ends as white when
// enabled and (128, 128, 128) when disabled.
void QLightPalette::apply_roles(const ThemeRoles& roles) {
  for (const RoleColumn& column : ROLE_COLUMNS) setColor(column.role, roles.*column.color);
  for (QPalette::ColorRole role : DISABLED_TEXT_ROLES) setColor(QPalette::Disabled, role, roles.disabled);
}

// background_png is virtual, so a Sidereal palette sends "icons/bg.png" from here, while Light,
// Dark and Discord send nothing and get a rule without an image.
void QLightPalette::set_stylesheet(QApplication& app) const {
  dark_theme::apply_style_sheet(app, highlight_color, background_png());
}

void QLightPalette::set_app(QApplication& app) const {
  set_fusion(app, QApplication::style()->standardPalette());
  set_stylesheet(app);
}

void QLightPalette::set_app_with_own_palette(QApplication& app) const {
  set_fusion(app, *this);
  set_stylesheet(app);
}

std::optional<QString> QLightPalette::background_png() const { return std::nullopt; }
QString QLightPalette::icon_dir() const { return QStringLiteral("icons/icons"); }
EventSyntaxHighlightingPalette QLightPalette::event_syntax_highlighting() const { return light_event_syntax(); }
PythonSyntaxHighlightingPalette QLightPalette::python_syntax_highlighting() const { return light_python_syntax(); }

QDarkPalette::QDarkPalette() : QLightPalette(DARK_ROLES, HIGHLIGHT) {}

// A delegating constructor can have no other member initialisers, so the highlight colour is
// assigned in the body, replacing the one Dark's constructor set.
QDarkPalette::QDarkPalette(const ThemeRoles& roles, const QColor& highlight) : QDarkPalette() {
  apply_roles(roles);
  highlight_color = highlight;
}

void QDarkPalette::set_app(QApplication& app) const { set_app_with_own_palette(app); }
QString QDarkPalette::icon_dir() const { return QStringLiteral("icons/dark_icons"); }
EventSyntaxHighlightingPalette QDarkPalette::event_syntax_highlighting() const { return dark_event_syntax(); }
PythonSyntaxHighlightingPalette QDarkPalette::python_syntax_highlighting() const { return dark_python_syntax(); }

QDiscordPalette::QDiscordPalette() : QDarkPalette(DISCORD_ROLES, DISHIGHLIGHT) {}

QSiderealPalette::QSiderealPalette() : QDarkPalette(SIDEREAL_ROLES, TRANSHIGHLIGHT) {}
std::optional<QString> QSiderealPalette::background_png() const { return QStringLiteral("icons/bg.png"); }

QMistPalette::QMistPalette() : QDarkPalette(MIST_ROLES, BLUEHIGHLIGHT) {}
std::optional<QString> QMistPalette::background_png() const { return QStringLiteral("icons/bg2.png"); }

// Deriving from Light means set_app must be overridden, or the roles given here would never be
// installed.
QSkyPalette::QSkyPalette() : QLightPalette(SKY_ROLES, SKYHIGHLIGHT) {}
void QSkyPalette::set_app(QApplication& app) const { set_app_with_own_palette(app); }
std::optional<QString> QSkyPalette::background_png() const { return QStringLiteral("icons/bg3.png"); }

QPurplePalette::QPurplePalette() : QLightPalette(PURPLE_ROLES, PURPLEHIGHLIGHT) {}
void QPurplePalette::set_app(QApplication& app) const { set_app_with_own_palette(app); }
std::optional<QString> QPurplePalette::background_png() const { return QStringLiteral("icons/bg4.png"); }

}  // namespace qv
