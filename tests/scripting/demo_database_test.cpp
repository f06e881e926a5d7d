// The demo project loaded as start-up loads it: resources (which run the
// demo's custom component module), then the database as typed records.

#include <gtest/gtest.h>

#include <algorithm>

#include "data/database/component_registry.h"
#include "data/database/database.h"
#include "engine/component_system/native_components.h"
#include "data/resources/resource_seams.h"
#include "data/resources/resources.h"
#include "data/serialization/serialization_version.h"
#include "harness/log_capture.h"
#include "harness/test_support.h"
#include "python_session.h"
#include "scripting/custom_components.h"
#include "utilities/errors.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// The demo project, or a broken copy of it, is loaded here and the resulting database is
// inspected. SetUp starts Python, empties the shared database and resources, registers the native
// components and installs the runner that imports a project's Python component module. Only then
// may load run, since item records such as Steel Sword use component classes that the module
// defines. The tests check individual records, the save and restore round trip, and that an import
// error keeps the database from loading.
class DemoDatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::ensure_interpreter();
    reset_db();
    reset_resources();
    register_native_components();
    install_component_module_runner(resource_seams());
  }
  // These objects are shared by the whole process, so whatever a test leaves in them would reach
  // the next one. The database goes before the script classes because its records refer to them,
  // as `keen` does.
  void TearDown() override {
    resource_seams().component_module_runner = nullptr;
    reset_db();
    reset_resources();
    get_item_components().clear_script_classes();
    get_skill_components().clear_script_classes();
  }

  // Resources, then the database, as start-up does.
  void load(const fs::path& project) {
    resources().load(project, CURRENT_SERIALIZATION_VERSION);
    db().load(project, CURRENT_SERIALIZATION_VERSION);
  }
};

TEST_F(DemoDatabaseTest, DemoLoadsAsTypedRecordsWithItsCustomComponent) {
  test::LogCapture log;
  testing::internal::CaptureStdout();
  load(test::source_dir() / "demo.qvproj");
  // The exact comparison means that loading prints this line once and nothing else.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Importing Custom Components\n");
  EXPECT_EQ(log.count(LogLevel::Warning) + log.count(LogLevel::Error), 0u);

  const Database& database = db();
  // Lower bounds let the demo gain records without breaking the test, while a catalog that loads
  // only in part still fails.
  EXPECT_GE(database.items.size(), 12u);
  EXPECT_GE(database.skills.size(), 5u);
  EXPECT_GE(database.classes.size(), 4u);
  EXPECT_GE(database.units.size(), 4u);

  const ItemPrefab* steel = database.items.get("Steel Sword");
  ASSERT_NE(steel, nullptr);
  const ItemComponent* keen = steel->component("keen");
  ASSERT_NE(keen, nullptr);
  // A value of 15 alone would not show where the class came from; this check proves that `keen`
  // was supplied by Python and not by a native component.
  EXPECT_TRUE(keen->component_class().is_script_class());
  EXPECT_EQ(keen->value(), Value(15));
  EXPECT_EQ(steel->component("weapon_type")->value(), Value("Sword"));

  const ItemPrefab* heal = database.items.get("Heal");
  ASSERT_NE(heal, nullptr);
  EXPECT_TRUE(heal->has_component("spell") && heal->has_component("heal") && heal->has_component("target_ally"));
  EXPECT_FALSE(heal->has_component("weapon"));

  const UnitPrefab* alden = database.units.get("Alden");
  ASSERT_NE(alden, nullptr);
  EXPECT_EQ(alden->klass, "Lord");
  EXPECT_TRUE(alden->wexp_gain.get("Sword").usable);
  EXPECT_NE(database.classes.get(*alden->klass), nullptr);
  // Units name their items by nid, so each name must resolve in the item catalog; the message
  // gives the unit and the item that do not match.
  for (const UnitPrefab& unit : database.units)
    for (const std::string& item : unit.get_items()) EXPECT_NE(database.items.get(item), nullptr) << unit.nid << ": " << item;

  // Each of the four groups needs at least one class. Further groups and repeats do no harm,
  // because the list is only searched.
  std::vector<std::string> groups;
  for (const Klass& klass : database.classes) groups.push_back(klass.movement_group);
  for (const char* group : {"Infantry", "Mounted", "Flying", "Armored"})
    EXPECT_NE(std::find(groups.begin(), groups.end(), group), groups.end()) << group;
  EXPECT_EQ(database.weapon_ranks.get_highest_rank()->rank, "S");
  EXPECT_FALSE(database.skills.get_feats().empty());
}

// The saved form is restored into an empty catalog and saved again. Comparing the two saved values
// covers the contents of the records without needing an equality operator on each record type; the
// keys are compared separately, and the trace names the catalog that failed.
template <typename Catalog>
void expect_round_trip(const Catalog& catalog, const char* key) {
  SCOPED_TRACE(key);
  const Value saved = catalog.save();
  Catalog restored;
  restored.restore(saved);
  EXPECT_EQ(restored.keys(), catalog.keys());
  EXPECT_EQ(restored.save(), saved);
}

TEST_F(DemoDatabaseTest, EachCatalogSavesAndRestoresToTheSameRecords) {
  testing::internal::CaptureStdout();
  load(test::source_dir() / "demo.qvproj");
  // The text is dropped, but the call is still needed: it ends the capture, and GoogleTest allows
  // only one stdout capture at a time.
  testing::internal::GetCapturedStdout();
  const Database& database = db();
  expect_round_trip(database.items, "items");
  expect_round_trip(database.skills, "skills");
  expect_round_trip(database.classes, "classes");
  expect_round_trip(database.units, "units");
  expect_round_trip(database.stats, "stats");
  expect_round_trip(database.weapons, "weapons");
  expect_round_trip(database.weapon_ranks, "weapon_ranks");
  expect_round_trip(database.tags, "tags");
}

TEST_F(DemoDatabaseTest, FailingModuleStopsStartUpBeforeTheDatabaseLoads) {
  test::ScratchDir scratch;
  const fs::path project = scratch / "demo.qvproj";
  // The module is broken in a scratch copy, so the demo in the source tree stays as it is for
  // other tests. The project is a directory, hence the recursive copy.
  fs::copy(test::source_dir() / "demo.qvproj", project, fs::copy_options::recursive);
  test::write_file(project / "resources" / "custom_components" / "__init__.py", "raise RuntimeError(\"boom\")\n");
  test::LogCapture log;
  testing::internal::CaptureStdout();
  // The exception leaves load during the resources step, so the database step after it is not
  // reached. The two checks on db() below confirm this: no project directory is set and there are
  // no items.
  EXPECT_THROW(load(project), CustomComponentsException);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Importing Custom Components\n");
  EXPECT_TRUE(log.contains("Failed to import custom components: "));
  EXPECT_FALSE(db().current_proj_dir.has_value());
  EXPECT_TRUE(db().items.empty());
}

}  // namespace
}  // namespace qv
