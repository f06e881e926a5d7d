// The editor's colour themes: palettes and their inherited roles, the theme
// chosen by the "theme" preference, and the style sheet applied with a theme.

#include <gtest/gtest.h>

#include <QApplication>
#include <QStyle>

#include <memory>

#include "editor/editor_test_support.h"
#include "editor/settings/main_settings_controller.h"
#include "editor/themes/dark_theme.h"
#include "editor/themes/palettes.h"

namespace qv {
namespace {

using dark_theme::css_rgb;
using dark_theme::get_theme;

// Checks which theme a preference string selects, the colours and paths each theme carries, and
// what applying a theme does to the application. Applied themes change the one QApplication that
// all these tests share, so a palette and sheet set by one test are still there for the next.
// sheet() reads the custom_style_sheet property, which is compared with the sheet Qt itself
// reports.
class Themes : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    test::use_private_config_home();
    // Qt allows one application object per process, so one that already exists is reused.
    if (QApplication::instance()) return;
    // The platform plugin is picked while QApplication is constructed, so this has to come first.
    // The offscreen plugin needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication keeps a reference to argc and uses argv for as long as it lives, so these are
    // static like the application itself.
    static int argc = 1;
    static char name[] = "qv_editor_tests";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
  }
  static QApplication& app() { return *qApp; }
  static QString sheet() { return app().property("custom_style_sheet").toString(); }
};

TEST_F(Themes, ThePreferenceNamesTheThemeAndAnythingElseGivesDark) {
  const QString product = test::unique_settings_product();
  MainSettingsController settings("Tovrel", product);
  // Comparing addresses works because get_theme hands out a reference to the same object each time
  // a theme is asked for.
  EXPECT_EQ(&get_theme(settings), &get_theme(ThemeType::Dark));  // nothing stored: the default
  struct Case {
    const char* stored;
    ThemeType expected;
  };
  // An empty name, an unknown name and a name in the wrong case all fall back to Dark, so "Sky"
  // selects Sky but "sky" does not.
  for (const Case& c : {Case{"Sky", ThemeType::Sky}, Case{"Discord", ThemeType::Discord}, Case{"", ThemeType::Dark},
                        Case{"Solarized", ThemeType::Dark}, Case{"sky", ThemeType::Dark}}) {
    SCOPED_TRACE(c.stored);
    settings.set_preference(Preference::THEME, QString(c.stored));
    EXPECT_EQ(&get_theme(settings), &get_theme(c.expected));
  }
}

TEST_F(Themes, DerivedThemesOverwriteDarkRolesAndKeepTheirOwnExtras) {
  const QLightPalette& discord = get_theme(ThemeType::Discord);
  EXPECT_EQ(discord.color(QPalette::WindowText), QColor(230, 230, 225));
  EXPECT_EQ(discord.color(QPalette::ButtonText), QColor(255, 255, 255));
  EXPECT_EQ(discord.color(QPalette::Highlight), QColor(78, 82, 92));
  // A role can differ by colour group: this is the text of disabled widgets, asked for separately
  // from the active colours above.
  EXPECT_EQ(discord.color(QPalette::Disabled, QPalette::Text), QColor(128, 128, 128));
  EXPECT_EQ(discord.highlight_color, QColor(32, 34, 37));

  const QLightPalette& mist = get_theme(ThemeType::Mist);
  // The fourth number is alpha, and QColor compares it too, so an opaque colour with the same red,
  // green and blue would fail.
  EXPECT_EQ(mist.color(QPalette::Window), QColor(81, 95, 107, 232));
  EXPECT_EQ(mist.color(QPalette::HighlightedText), QColor(0, 0, 0));
  // The background is optional: Mist names a picture, while Light at the end of this test has
  // none.
  EXPECT_EQ(mist.background_png(), QString("icons/bg2.png"));
  EXPECT_EQ(mist.icon_dir(), "icons/dark_icons");
  EXPECT_EQ(mist.python_syntax_highlighting().keyword, "#f7768e");

  const QLightPalette& sky = get_theme(ThemeType::Sky);
  EXPECT_EQ(sky.color(QPalette::Base), QColor(25, 25, 100, 245));
  EXPECT_EQ(sky.color(QPalette::Link), QColor(42, 130, 218, 232));
  EXPECT_EQ(sky.icon_dir(), "icons/icons");
  EXPECT_EQ(sky.event_syntax_highlighting().func_color, QColor(52, 103, 174));
  // Read after Sky on purpose: Sky has its own func_color, and Dark must still report (102, 217,
  // 239) and not Sky's (52, 103, 174).
  EXPECT_EQ(get_theme(ThemeType::Dark).event_syntax_highlighting().func_color, QColor(102, 217, 239));
  EXPECT_FALSE(get_theme(ThemeType::Light).background_png());
}

TEST_F(Themes, CssRgbDropsOrKeepsAlpha) {
  const QColor tertiary(42, 130, 218, 232);
  // Alpha is left out unless the second argument asks for it. The kept value is written as the
  // integer 232 and not as a fraction of one.
  EXPECT_EQ(css_rgb(tertiary), "rgb(42, 130, 218)");
  EXPECT_EQ(css_rgb(tertiary, true), "rgba(42, 130, 218, 232)");
}

TEST_F(Themes, ScrollBarRulesAreExactlyTheEditorsString) {
  // The literals join into one string and the whole of it is compared, spaces included. The colour
  // goes in with alpha 232, yet each rule shows plain rgb(84, 85, 81).
  EXPECT_EQ(dark_theme::scroll_bar_rules(QColor(84, 85, 81, 232)).toStdString(),
            "QScrollBar:vertical {border: 0px solid rgb(84, 85, 81); background: transparent; width: 8px; "
            "margin: 0px 0px 0px 0px;}"
            "QScrollBar:horizontal {border: 0px solid rgb(84, 85, 81); background: transparent; height: 8px; "
            "margin: 0px 0px 0px 0px;}"
            "QScrollBar::handle {background: rgb(84, 85, 81); border: 1px solid rgb(84, 85, 81); "
            "border-radius: 4px;}"
            "QScrollBar::add-line:vertical {height: 0px; subcontrol-position: bottom; subcontrol-origin: margin;}"
            "QScrollBar::sub-line:vertical {height: 0 px; subcontrol-position: top; subcontrol-origin: margin;}"
            "QScrollBar::add-line:horizontal {width: 0px; subcontrol-position: right; subcontrol-origin: margin;}"
            "QScrollBar::sub-line:horizontal {width: 0 px; subcontrol-position: left; subcontrol-origin: margin;}");
}

TEST_F(Themes, ApplyingAThemeRebuildsTheStyleSheetFromEmpty) {
  dark_theme::set(app(), ThemeType::Sidereal);
  // The opaque colour gives the same rules as one with alpha 232, since the rules drop alpha. They
  // must come first in the sheet.
  EXPECT_TRUE(sheet().startsWith(dark_theme::scroll_bar_rules(QColor(84, 85, 81))));
  EXPECT_TRUE(sheet().endsWith("QDialog {background-image: url(icons/bg.png)};"));
  EXPECT_EQ(app().styleSheet(), sheet());
  EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(53, 53, 53, 232));

  // This second call works on an application that already carries Sidereal's sheet, which is what
  // makes the checks for leftovers below meaningful.
  dark_theme::set(app(), ThemeType::Light);
  EXPECT_TRUE(sheet().endsWith("QDialog {background-image: none};"));
  // A url would be Sidereal's background left over from the first call.
  EXPECT_FALSE(sheet().contains("url("));
  // Appending to the old sheet instead of starting from empty would give two of these rules.
  EXPECT_EQ(sheet().count("QScrollBar:vertical"), 1);
  EXPECT_TRUE(sheet().contains("solid rgb(188, 188, 188)"));
  // Light takes the Fusion style's own palette, not a dark window.
  EXPECT_EQ(QApplication::palette().color(QPalette::Window), QApplication::style()->standardPalette().color(QPalette::Window));

  // Uses the overload that takes a palette instead of a ThemeType; it must set both the palette
  // and the sheet as well.
  dark_theme::set(app(), get_theme(ThemeType::Purple));
  EXPECT_EQ(QApplication::palette().color(QPalette::Button), QColor(50, 50, 100, 232));
  EXPECT_TRUE(sheet().endsWith("QDialog {background-image: url(icons/bg4.png)};"));
}

}  // namespace
}  // namespace qv
