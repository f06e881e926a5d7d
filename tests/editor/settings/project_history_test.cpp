// The recent-projects list: newest first, one entry per path, at most ten,
// only existing folders listed, and a damaged stored list read as empty.

#include <gtest/gtest.h>

#include <QSettings>
#include <QThread>

#include <filesystem>

#include "editor/editor_test_support.h"
#include "editor/settings/main_settings_controller.h"
#include "harness/log_capture.h"
#include "harness/test_support.h"

namespace fs = std::filesystem;

namespace qv {
namespace {

// Records projects through a settings controller and compares what it lists with what it keeps.
// project() makes a real folder and returns its path, the controller stores it, and names()
// reduces the listing to a list that is easy to compare. stored() reads the same value through a
// separate QSettings, so a test can tell an entry that is merely hidden from one that is gone.
class ProjectHistory : public ::testing::Test {
 protected:
  void SetUp() override { test::use_private_config_home(); }

  // create_directories accepts a folder that already exists, so calling this again with the same
  // name just returns the path, and calling it after a deletion brings the folder back.
  QString project(const std::string& name) {
    fs::create_directories(scratch / name);
    return QString::fromStdString((scratch / name).string());
  }
  static QStringList names(const std::vector<ProjectHistoryEntry>& entries) {
    QStringList out;
    for (const auto& e : entries) out << e.name;
    return out;
  }
  // Returns the raw JSON text kept under the one key, or an empty string while nothing is stored.
  QString stored() {
    QSettings file(QSettings::IniFormat, QSettings::UserScope, "Tovrel", product);
    return file.value("most_recent_projects").toString();
  }

  test::ScratchDir scratch;
  // Must stay above settings: members are constructed in declaration order, and settings is built
  // from this name.
  const QString product = test::unique_settings_product();
  MainSettingsController settings{"Tovrel", product};
};

TEST_F(ProjectHistory, ReopeningMovesToTheFrontWithANewTimeWithoutGrowing) {
  settings.append_or_bump_project("a", project("a"));
  settings.append_or_bump_project("b", project("b"));
  settings.append_or_bump_project("c", project("c"));
  // The order is now c, b, a, so index 2 holds the time of the first opening of a.
  const double first_time = *settings.get_last_ten_projects()[2].last_open_time;
  // Separates the two openings on the clock; with equal times the strict comparison below would
  // fail.
  QThread::msleep(5);
  settings.append_or_bump_project("a renamed", project("a"));

  const auto entries = settings.get_last_ten_projects();
  // The path identifies a project, so the new name replaces the old one and the count stays at
  // three.
  EXPECT_EQ(names(entries), (QStringList{"a renamed", "c", "b"}));
  EXPECT_GT(*entries[0].last_open_time, first_time);
  EXPECT_EQ(entries[0].path, project("a"));
}

TEST_F(ProjectHistory, AnEleventhProjectPushesOutTheOldest) {
  // Numbers 0 to 10 make eleven openings, so 10 ends up in front and 1 is the last that fits.
  for (int i = 0; i < 11; ++i) settings.append_or_bump_project(QString::number(i), project(std::to_string(i)));
  const auto entries = settings.get_last_ten_projects();
  ASSERT_EQ(entries.size(), 10u);
  EXPECT_EQ(entries.front().name, "10");
  EXPECT_EQ(entries.back().name, "1");
  // The quotes make this match the whole name 0 and not the digit inside 10. It shows that the
  // entry left the storage and not just the listing.
  EXPECT_FALSE(stored().contains("\"0\""));
}

TEST_F(ProjectHistory, ADeletedFolderStaysStoredAndReturnsWhenItReappears) {
  settings.append_or_bump_project("kept", project("kept"));
  settings.append_or_bump_project("gone", project("gone"));
  fs::remove_all(scratch / "gone");
  EXPECT_EQ(names(settings.get_last_ten_projects()), QStringList{"kept"});
  EXPECT_TRUE(stored().contains("gone"));

  project("gone");
  // It was opened last, so it comes back in front of kept without a new bump: hiding it did not
  // cost it its place.
  EXPECT_EQ(names(settings.get_last_ten_projects()), (QStringList{"gone", "kept"}));
}

TEST_F(ProjectHistory, AStoredValueThatIsNotAListReadsEmptyAndIsReplacedOnTheNextBump) {
  // Three kinds of damage: text that is no JSON, a JSON object, and a bare number.
  for (const char* damaged : {"not json", "{\"a\": 1}", "42"}) {
    SCOPED_TRACE(damaged);
    {
      // The inner block destroys this QSettings, which flushes the change before the controller
      // reads.
      QSettings file(QSettings::IniFormat, QSettings::UserScope, "Tovrel", product);
      file.setValue("most_recent_projects", damaged);
    }
    test::LogCapture logs;
    EXPECT_TRUE(settings.get_last_ten_projects().empty());
    EXPECT_EQ(logs.count(LogLevel::Warning), 1u);
    EXPECT_TRUE(logs.contains("most_recent_projects"));
  }
  // The value 42 from the last round is still stored here, so this bump has to start a new list
  // over it.
  settings.append_or_bump_project("fresh", project("fresh"));
  EXPECT_EQ(names(settings.get_last_ten_projects()), QStringList{"fresh"});
  EXPECT_TRUE(stored().startsWith("[[\"fresh\","));
}

TEST(ProjectHistoryEntryTest, LastOpenTimeIsLocalAndMissingForNothingOrZero) {
  // A quarter of a second is exact in binary, so 1700000000.25 seconds gives exactly 1700000000250
  // milliseconds with no rounding to allow for.
  const ProjectHistoryEntry entry{"demo", "/p/demo", 1700000000.25};
  const auto when = entry.get_last_open_time();
  ASSERT_TRUE(when.has_value());
  EXPECT_EQ(when->timeSpec(), Qt::LocalTime);
  EXPECT_EQ(when->toMSecsSinceEpoch(), 1700000000250);
  // A stored zero means no known time, the same as no value, and not the start of 1970.
  EXPECT_FALSE((ProjectHistoryEntry{"demo", "/p/demo", 0.0}).get_last_open_time());
  EXPECT_FALSE((ProjectHistoryEntry{"demo", "/p/demo", std::nullopt}).get_last_open_time());
  EXPECT_EQ(entry.to_string(), "[\"demo\",\"/p/demo\",1700000000.25]");
}

}  // namespace
}  // namespace qv
