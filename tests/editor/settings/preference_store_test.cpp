// The editor's preference store: the declarative table and its lookups,
// typed reads with defaults, per-window values, and the chunked-save
// preference the project writer consults.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <filesystem>

#include "data/resources/resources.h"
#include "data/serialization/resources_writer.h"
#include "data/serialization/serialization_version.h"
#include "editor/editor_test_support.h"
#include "editor/settings/main_settings_controller.h"
#include "editor/settings/settings_chunked_save_preference.h"
#include "harness/log_capture.h"
#include "harness/test_support.h"

namespace fs = std::filesystem;

namespace qv {
namespace {

class PreferenceStore : public ::testing::Test {
 protected:
  // SetUp runs before the test body opens a controller, which matters because Qt reads the
  // settings folder once. The product name is a member, so each test, having its own fixture
  // object, starts with an empty store.
  void SetUp() override { test::use_private_config_home(); }
  const QString company = QStringLiteral("Tovrel");
  const QString product = test::unique_settings_product();
};

// Holds the whole expected table in order. A preference added, moved or renamed in the real table
// needs the same change here.
TEST(PreferenceTable, EveryRowKeyTypeAndPlaceInOrder) {
  struct Row {
    Preference pref;
    const char* key;
    PreferenceType type;
    PreferenceCategory category;
    const char* section;
  };
  using T = PreferenceType;
  using C = PreferenceCategory;
  const Row rows[] = {
      {Preference::SELECT_BUTTON, "select_button", T::MouseBinding, C::Editor, "Mouse Settings"},
      {Preference::PLACE_BUTTON, "place_button", T::MouseBinding, C::Editor, "Mouse Settings"},
      {Preference::AUTOCOMPLETE_ENABLED, "event_autocomplete", T::Boolean, C::Editor, "Autocomplete"},
      {Preference::AUTOCOMPLETE_BUTTON, "autocomplete_button", T::KeyBinding, C::Editor, "Autocomplete"},
      {Preference::AUTOSAVE_TIME, "autosave_time", T::Double, C::Editor, "Save Settings"},
      {Preference::SAVE_BACKUP, "save_backup", T::Boolean, C::Editor, "Save Settings"},
      {Preference::SAVE_CHUNKS, "save_chunks", T::Boolean, C::Editor, "Save Settings"},
      {Preference::THEME, "theme", T::Choice, C::Interface, "Theme"},
      {Preference::CODE_FONT, "code_font", T::Font, C::Interface, "Fonts"},
      {Preference::CODE_FONT_IN_BOXES, "code_font_in_boxes", T::Boolean, C::Interface, "Fonts"},
      {Preference::EDITOR_CLOSE_BUTTON, "editor_close_button", T::KeyBinding, C::Keybindings, "Keyboard Shortcuts"},
      {Preference::AUTO_OPEN_LAST, "auto_open", T::Boolean, C::Advanced, "Startup"},
      {Preference::CRASH_LOGS, "crash_logs", T::Boolean, C::Advanced, "Debug"},
  };
  // This has to stop the test on a mismatch, because the loop indexes both tables up to the same
  // count.
  ASSERT_EQ(all_preferences().size(), std::size(rows));
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(rows[i].key);
    EXPECT_EQ(all_preferences()[i], rows[i].pref);
    const PreferenceDefinition& def = definition(rows[i].pref);
    EXPECT_EQ(def.setting_name, rows[i].key);
    EXPECT_EQ(def.pref_type, rows[i].type);
    EXPECT_EQ(def.category, rows[i].category);
    EXPECT_EQ(def.section, QString(rows[i].section));
  }
  // The cases with stored text further down rely on these limits, so changing one here means
  // changing their expected values and messages.
  const PreferenceDefinition& autosave = definition(Preference::AUTOSAVE_TIME);
  EXPECT_EQ(autosave.min_val, 0.5);
  EXPECT_EQ(autosave.max_val, 99.0);
  EXPECT_EQ(autosave.decimals, 1);
  EXPECT_EQ(definition(Preference::THEME).options,
            (QStringList{"Light", "Dark", "Discord", "Sidereal", "Mist", "Sky", "Purple"}));
  EXPECT_TRUE(definition(Preference::CODE_FONT).monospace_only);
  EXPECT_EQ(preference_type_name(PreferenceType::MouseBinding), "mousebinding");
}

TEST(PreferenceTable, LookupsByCategoryAndSectionKeepTableOrder) {
  EXPECT_EQ(get_by_category(PreferenceCategory::Interface),
            (std::vector<Preference>{Preference::THEME, Preference::CODE_FONT, Preference::CODE_FONT_IN_BOXES}));
  EXPECT_EQ(get_by_section(PreferenceCategory::Editor, "Save Settings"),
            (std::vector<Preference>{Preference::AUTOSAVE_TIME, Preference::SAVE_BACKUP, Preference::SAVE_CHUNKS}));
  // Save Settings exists under Editor, so the empty result shows that category and section must
  // both match.
  EXPECT_TRUE(get_by_section(PreferenceCategory::Advanced, "Save Settings").empty());
  // Editor has seven rows, two for the mouse, two for autocomplete and three for saving, yet each
  // section is named once, placed by its first row.
  EXPECT_EQ(get_sections_for_category(PreferenceCategory::Editor),
            (QStringList{"Mouse Settings", "Autocomplete", "Save Settings"}));
  EXPECT_EQ(get_sections_for_category(PreferenceCategory::Advanced), (QStringList{"Startup", "Debug"}));
}

TEST_F(PreferenceStore, NothingStoredGivesEachDefaultAsItsType) {
  MainSettingsController settings(company, product);
  const QVariant autosave = settings.get_preference(Preference::AUTOSAVE_TIME);
  EXPECT_EQ(autosave.userType(), QMetaType::Double);
  EXPECT_EQ(autosave.toDouble(), 5.0);
  EXPECT_EQ(settings.get_preference(Preference::THEME).toString(), "Dark");
  EXPECT_EQ(settings.get_preference(Preference::SELECT_BUTTON).value<Qt::MouseButton>(), Qt::LeftButton);
  EXPECT_EQ(settings.get_preference(Preference::PLACE_BUTTON).value<Qt::MouseButton>(), Qt::RightButton);
  EXPECT_EQ(settings.get_preference(Preference::AUTOCOMPLETE_BUTTON).toInt(), Qt::Key_Tab);
  EXPECT_EQ(settings.get_preference(Preference::CRASH_LOGS).userType(), QMetaType::Bool);
  EXPECT_TRUE(settings.get_preference(Preference::CRASH_LOGS).toBool());
  EXPECT_EQ(settings.get_current_project(), "");
  // With nothing stored, the argument takes the place of the built-in default: an empty project
  // name, the current directory, or true for the background.
  EXPECT_EQ(settings.get_current_project("fallback"), "fallback");
  EXPECT_EQ(settings.get_last_open_path(), QDir::currentPath());
  EXPECT_EQ(settings.get_last_open_path("/elsewhere"), "/elsewhere");
  EXPECT_TRUE(settings.get_default_anim_background());
  EXPECT_FALSE(settings.get_default_anim_background(false));
}

TEST_F(PreferenceStore, ValuesSurviveReopeningAndReadAsTheirType) {
  QString file;
  {
    // The inner scope ends the first controller's life before the second one opens, so the values
    // are read through a newly built object. INI files keep numbers and booleans as text, so the
    // userType checks below show that reads give double and bool again.
    MainSettingsController settings(company, product);
    file = settings.fileName();
    settings.set_preference(Preference::AUTOSAVE_TIME, 2.5);
    settings.set_preference(Preference::SAVE_BACKUP, true);
    settings.set_preference(Preference::PLACE_BUTTON, QVariant::fromValue(Qt::LeftButton));
    settings.set_preference(Preference::EDITOR_CLOSE_BUTTON, static_cast<int>(Qt::Key_Q));
    settings.set_preference(Preference::THEME, "Mist");
    settings.set_current_project("demo.qvproj");
    settings.set_last_open_path("/projects");
    settings.set_default_anim_background(false);
  }
  // One INI file in the private folder, named after the organisation and
  // application.
  EXPECT_TRUE(file.startsWith(test::private_config_home()));
  EXPECT_TRUE(file.endsWith("Tovrel/" + product + ".ini")) << file.toStdString();
  EXPECT_TRUE(QFileInfo::exists(file));

  MainSettingsController reopened(company, product);
  const QVariant autosave = reopened.get_preference(Preference::AUTOSAVE_TIME);
  EXPECT_EQ(autosave.userType(), QMetaType::Double);
  EXPECT_EQ(autosave.toDouble(), 2.5);
  EXPECT_EQ(reopened.get_preference(Preference::SAVE_BACKUP).userType(), QMetaType::Bool);
  EXPECT_TRUE(reopened.get_preference(Preference::SAVE_BACKUP).toBool());
  EXPECT_EQ(reopened.get_preference(Preference::PLACE_BUTTON).value<Qt::MouseButton>(), Qt::LeftButton);
  EXPECT_EQ(reopened.get_preference(Preference::EDITOR_CLOSE_BUTTON).toInt(), Qt::Key_Q);
  EXPECT_EQ(reopened.get_preference(Preference::THEME).toString(), "Mist");
  EXPECT_EQ(reopened.get_current_project(), "demo.qvproj");
  EXPECT_EQ(reopened.get_last_open_path(), "/projects");
  EXPECT_FALSE(reopened.get_default_anim_background());
}

TEST_F(PreferenceStore, AStoredNumberThatDoesNotReadGivesTheDefaultAndOneOutOfBoundsIsHeldWithinThem) {
  struct Case {
    Preference pref;
    const char* stored;
    double expected;
    // Part of the expected message, or null when the value must be read without a warning.
    const char* warning;
  };
  // Text that does not read as a number gives the default, 5 for the autosave time, while a number
  // beyond the limits goes to the nearer one: 0.1 gives 0.5 and 150 gives 99. Blanks around a
  // number are accepted, so the padded 7.5 reads without a warning.
  const Case cases[] = {
      {Preference::AUTOSAVE_TIME, "abc", 5.0, "\"autosave_time\" = \"abc\" does not read as a number; using the default 5"},
      {Preference::AUTOSAVE_TIME, "", 5.0, "does not read as a number"},
      {Preference::AUTOSAVE_TIME, "0.1", 0.5, "\"autosave_time\" = 0.1 is outside 0.5 to 99; using 0.5"},
      {Preference::AUTOSAVE_TIME, "150", 99.0, "is outside 0.5 to 99; using 99"},
      {Preference::AUTOSAVE_TIME, " 7.5 ", 7.5, nullptr},
      {Preference::AUTOCOMPLETE_BUTTON, "tab", static_cast<double>(Qt::Key_Tab),
       "\"autocomplete_button\" = \"tab\" does not read as a whole number"},
      {Preference::SELECT_BUTTON, "left", static_cast<double>(Qt::LeftButton), "does not read as a whole number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(definition(c.pref).setting_name.toStdString()) + " = " + c.stored);
    // Opened here for its file name. The cases share one product and therefore one file, and a
    // case overwrites what an earlier one left under the same key.
    MainSettingsController settings(company, product);
    {
      // A plain QSettings puts raw text under the key, as a hand-edited file would have it,
      // without going through set_preference. The block ends before the reopening so that its
      // destructor has written the value.
      QSettings file(settings.fileName(), QSettings::IniFormat);
      file.setValue(definition(c.pref).setting_name, QString::fromUtf8(c.stored));
    }
    MainSettingsController reopened(company, product);
    // Capturing starts just before the read, so the counts below cover this case alone.
    test::LogCapture log;
    const QVariant value = reopened.get_preference(c.pref);
    if (c.pref == Preference::SELECT_BUTTON)
      EXPECT_EQ(value.value<Qt::MouseButton>(), static_cast<Qt::MouseButton>(c.expected));
    else if (c.pref == Preference::AUTOSAVE_TIME)
      EXPECT_DOUBLE_EQ(value.toDouble(), c.expected);
    else
      EXPECT_EQ(value.toInt(), static_cast<int>(c.expected));
    if (!c.warning) {
      EXPECT_EQ(log.count(LogLevel::Warning), 0u);
      continue;
    }
    // Exactly one warning is expected, and stopping here on a mismatch keeps lines()[0] from being
    // read on an empty log.
    ASSERT_EQ(log.count(LogLevel::Warning), 1u);
    // The warning names the settings file it read.
    EXPECT_TRUE(log.contains(reopened.fileName().toStdString() + ": ")) << log.lines()[0].message;
    EXPECT_TRUE(log.contains(c.warning)) << log.lines()[0].message;
  }
}

TEST_F(PreferenceStore, WindowValuesAreKeptPerEditorName) {
  // The length is given because the second byte is zero and would end a plain C string; the bytes
  // must come back unchanged from the store.
  const QByteArray geometry("\x01\x00\xd9\xd0\xcb\xff", 6);
  {
    MainSettingsController settings(company, product);
    ComponentSettingsController& windows = settings.component_controller();
    windows.set_geometry("UnitEditor", geometry);
    windows.set_state("UnitEditor", QByteArray("state"));
    windows.set_sort("UnitEditor", 2);
    windows.set_property("UnitEditor", "columns", 3);
  }
  // Built on its own from the same two names, it reads what the main controller's component part
  // wrote, so both use one store.
  ComponentSettingsController windows(company, product);
  EXPECT_EQ(windows.get_geometry("UnitEditor").toByteArray(), geometry);
  // An editor name with nothing stored gives an invalid QVariant, not a default, so callers must
  // test for it.
  EXPECT_FALSE(windows.get_geometry("ItemEditor").isValid());
  EXPECT_FALSE(windows.get_state("ItemEditor").isValid());
  EXPECT_EQ(windows.get_sort("UnitEditor").toInt(), 2);
  EXPECT_EQ(windows.get_property("UnitEditor", "columns").toInt(), 3);
  EXPECT_FALSE(windows.get_property("ItemEditor", "columns").isValid());

  // The flat keys: the names follow their prefix with no separator.
  QSettings file(QSettings::IniFormat, QSettings::UserScope, company, product);
  // A property is filed under the state prefix: state_setting: then UnitEditor then columns.
  // Changing how these keys are built would leave values in existing files unread.
  EXPECT_EQ(file.value("state_setting:UnitEditorcolumns").toInt(), 3);
  EXPECT_EQ(file.value("sort_setting:UnitEditor").toInt(), 2);
  EXPECT_EQ(file.value("geometry_setting:UnitEditor").toByteArray(), geometry);
}

TEST_F(PreferenceStore, SaveChunksDecidesWhetherTheDemoIsWrittenInChunkFolders) {
  MainSettingsController settings(company, product);
  EXPECT_FALSE(settings.get_save_chunks_preference());
  // Made before the setting changes and passed to both writes. The second write comes out chunked,
  // so the object asks the settings at saving time and does not keep an early answer. It is built
  // from settings, which is declared first and so outlives it.
  const SettingsChunkedSavePreference preference(settings);

  Resources resources;
  resources.load(test::source_dir() / "demo.qvproj", CURRENT_SERIALIZATION_VERSION);
  ASSERT_FALSE(resources.combat_palettes.empty());
  test::ScratchDir scratch;
  ASSERT_TRUE(serialize_resources(resources, scratch / "whole.qvproj", std::nullopt, {}, preference));
  EXPECT_TRUE(fs::is_regular_file(scratch / "whole.qvproj/resources/tilemaps/tilemap_data/tilemaps.json"));

  // The dialog's preference and the writer's question share the key.
  settings.set_preference(Preference::SAVE_CHUNKS, true);
  EXPECT_TRUE(settings.get_save_chunks_preference());
  // The first write moved the records' paths to whole.qvproj, so this one copies its images from
  // there; that folder has to stay until it is done.
  ASSERT_TRUE(serialize_resources(resources, scratch / "chunks.qvproj", std::nullopt, {}, preference));
  const fs::path res = scratch / "chunks.qvproj/resources";
  // In chunk form the single file gives way to one file per record plus .orderkeys, which keeps
  // the catalog order that separate files cannot.
  EXPECT_FALSE(fs::exists(res / "tilemaps/tilemap_data/tilemaps.json"));
  EXPECT_FALSE(fs::exists(res / "combat_palettes/palette_data/combat_palettes.json"));
  EXPECT_TRUE(fs::is_regular_file(res / "tilemaps/tilemap_data/.orderkeys"));
  EXPECT_TRUE(fs::is_regular_file(res / "combat_palettes/palette_data/.orderkeys"));
  EXPECT_TRUE(fs::is_regular_file(res / "tilemaps/tilemap_data/chapter_1.json"));
}

}  // namespace
}  // namespace qv
