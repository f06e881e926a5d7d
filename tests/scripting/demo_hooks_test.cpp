// The demo's rule questions answered through the script bridge: its skill
// conditions run as Python texts, its custom components answer hooks in
// Python.

#include <gtest/gtest.h>

#include <memory>

#include "data/database/component_registry.h"
#include "data/database/database.h"
#include "data/resources/resource_seams.h"
#include "data/resources/resources.h"
#include "data/serialization/serialization_version.h"
#include "engine/component_system/item_system.h"
#include "engine/component_system/native_components.h"
#include "engine/component_system/skill_system.h"
#include "engine/epoch.h"
#include "engine/game/game_state.h"
#include "engine/objects/item_object.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/item_funcs.h"
#include "harness/singletons.h"
#include "harness/test_support.h"
#include "python_session.h"
#include "scripting/custom_components.h"
#include "scripting/script_bridge.h"

namespace qv {
namespace {

class DemoHooksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::ensure_interpreter();
    test::reset_singletons();
    register_native_components();
    install_component_module_runner(resource_seams());
    install_script_bridge();
    testing::internal::CaptureStdout();
    resources().load(test::source_dir() / "demo.qvproj", CURRENT_SERIALIZATION_VERSION);
    db().load(test::source_dir() / "demo.qvproj", CURRENT_SERIALIZATION_VERSION);
    testing::internal::GetCapturedStdout();
  }
  void TearDown() override {
    resource_seams().component_module_runner = nullptr;
    get_item_components().clear_script_classes();
    get_skill_components().clear_script_classes();
    test::reset_singletons();
  }

  static std::shared_ptr<UnitObject> unit(const char* nid, int hp, int spd) {
    auto made = std::make_shared<UnitObject>(nid);
    made->team = "player";
    made->stats.set("HP", hp);
    made->stats.set("SPD", spd);
    made->set_hp(hp);
    game().register_unit(made);
    return made;
  }
};

TEST_F(DemoHooksTest, ResolveAddsSpdOnlyBelowHalfHp) {
  const auto alden = unit("Alden", 20, 4);
  alden->add_skill(create_skill(alden.get(), "Resolve"));
  struct Case {
    int hp;
    int spd;
  };
  for (const Case& c : {Case{20, 4}, Case{10, 4}, Case{9, 7}, Case{1, 7}, Case{15, 4}}) {
    alden->set_hp(c.hp);
    epoch::alter_state();
    EXPECT_EQ(alden->get_stat("SPD"), c.spd) << "at HP " << c.hp;
  }
}

TEST_F(DemoHooksTest, SteelSwordsCritAccuracyComesFromKeenInPython) {
  const auto alden = unit("Alden", 20, 4);
  const auto steel = create_item(alden.get(), "Steel Sword");
  EXPECT_EQ(item_system::modify_crit_accuracy(alden.get(), steel.get()), Value(15));
  const auto iron = create_item(alden.get(), "Iron Sword");
  EXPECT_EQ(item_system::modify_crit_accuracy(alden.get(), iron.get()), Value(0));
}

}  // namespace
}  // namespace qv
