// The help boxes' item answers come from the item hooks of the game's
// objects.

#include "startup/help_answers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/database/component_registry.h"
#include "engine/component_system/native_component.h"
#include "engine/component_system/native_components.h"
#include "engine/core/epoch.h"
#include "engine/game/game_state.h"
#include "engine/objects/item_object.h"
#include "engine/objects/skill_object.h"
#include "engine/objects/unit_object.h"
#include "harness/singletons.h"

namespace qv::startup {
namespace {

// Names its skill after its value in help boxes.
struct HelpName : SkillComponent {
  static ComponentSpec spec() { return {"HelpName", "help_name", {}, {}, {}, ""}; }
  // Answers with the value the component was made with, whatever the skill or unit: made with
  // "Vow", it names the skill "Vow".
  std::string multi_desc_name_override(SkillObject*, UnitObject*) const { return value().str(); }
};

class HelpAnswersTest : public ::testing::Test {
 protected:
  // The components must be registered before item() is used, since it restores them by nid from
  // the registry. The game is a singleton too, so it is reset on both sides of each test.
  void SetUp() override {
    test::reset_singletons();
    register_native_components();
    epoch::init();
  }
  void TearDown() override { test::reset_singletons(); }

  // An item in play with engine components made from [nid, value] pairs.
  static HelpSubject item(const std::vector<std::pair<const char*, Value>>& parts) {
    std::vector<std::shared_ptr<ItemComponent>> components;
    // Each pair goes through the registry's restore call as a [nid, value] list, so the tests run
    // the engine's real components and not doubles.
    for (const auto& [nid, value] : parts) components.push_back(get_item_components().restore_component(Value::list({nid, value})));
    auto made = std::make_shared<ItemObject>("Blade", "Blade", "", std::nullopt, Point{},
                                             Data<ItemComponent>(std::move(components)));
    // The components can be pointed at their item only once it exists, and their hooks need that
    // before a query reaches them.
    made->point_components_at(made.get());
    // The subject returned below carries only identifiers, so the queries can find the item only
    // if the game knows it.
    game().register_item(made);
    return HelpSubject{.uid = made->uid, .nid = made->nid, .name = made->name};
  }

  GameHelpQueries queries_;
};

TEST_F(HelpAnswersTest, AWeaponsFiguresAreItsHookAnswers) {
  const HelpSubject sword = item({{"weapon_rank", "D"}, {"damage", 8}, {"hit", 80}, {"crit", 5},
                                  {"weapon_type", "Sword"}, {"min_range", 1}, {"max_range", 2}});
  EXPECT_EQ(queries_.weapon_rank(sword, nullptr), "D");
  EXPECT_EQ(queries_.damage(sword, nullptr), 8);
  EXPECT_EQ(queries_.hit(sword, nullptr), 80);
  EXPECT_EQ(queries_.crit(sword, nullptr), 5);
  EXPECT_EQ(queries_.weapon_type(sword, nullptr), "Sword");
  // No component of this sword asks for its name to be shown or overrides it, so the answers are
  // the defaults: false and nothing.
  EXPECT_FALSE(queries_.show_item_name_in_help_dlg(sword, nullptr));
  EXPECT_EQ(queries_.multi_desc_name_override(sword, nullptr), std::nullopt);
  EXPECT_EQ(queries_.get_range_string(nullptr, sword), "1-2");
}

TEST_F(HelpAnswersTest, AnItemWithoutFiguresAndAnUnknownItemAnswerNothing) {
  const HelpSubject stone = item({});
  // A missing figure is an empty answer, not 0, which keeps "no damage figure" apart from "deals 0
  // damage".
  EXPECT_EQ(queries_.damage(stone, nullptr), std::nullopt);
  EXPECT_EQ(queries_.weapon_rank(stone, nullptr), std::nullopt);
  const HelpSubject unknown{.uid = 999, .nid = "Nothing", .name = "Nothing"};
  EXPECT_EQ(queries_.hit(unknown, nullptr), std::nullopt);
  // The range is always a text, so an item the game does not know gives "0" where the other
  // queries give nothing.
  EXPECT_EQ(queries_.get_range_string(nullptr, unknown), "0");
}

TEST_F(HelpAnswersTest, TheRangeIsPrintedByItsBounds) {
  struct Case {
    int minimum, maximum;
    const char* text;
  };
  // Equal bounds print once, a higher maximum prints both, a maximum of 99 prints as open-ended
  // ("2+"), and a maximum below the minimum, 0 to -1, prints "Varies".
  for (const Case& c : {Case{1, 1, "1"}, Case{1, 3, "1-3"}, Case{2, 99, "2+"}, Case{0, -1, "Varies"}}) {
    // Every case makes an item with the same nid, so each round starts from a fresh game, set up
    // again as in SetUp.
    test::reset_singletons();
    register_native_components();
    const HelpSubject bow = item({{"min_range", c.minimum}, {"max_range", c.maximum}});
    EXPECT_EQ(queries_.get_range_string(nullptr, bow), c.text) << c.minimum << ".." << c.maximum;
  }
}

TEST_F(HelpAnswersTest, TheRangeWithAUnitCountsItsSkills) {
  const HelpSubject bow = item({{"min_range", 2}, {"max_range", 2}});
  auto archer = std::make_shared<UnitObject>("Archer");
  game().register_unit(archer);
  // The unit is handed over as the help boxes see it, by nid and as an object value naming it, and
  // not as a pointer.
  const HelpUnit as_seen{"Archer", Value::make_object("UnitObject", Value("Archer"))};
  // Asked before the skill is added: 2 to 2 prints "2". With the skill's 1 on the maximum it
  // becomes 2 to 3, so the change below can come only from the skill.
  EXPECT_EQ(queries_.get_range_string(&as_seen, bow), "2");
  std::vector<std::shared_ptr<SkillComponent>> parts = {
      get_skill_components().restore_component(Value::list({"modify_max_range", 1}))};
  auto far_shot = std::make_shared<SkillObject>("Far Shot", "Far Shot", "", std::nullopt, Point{},
                                                Data<SkillComponent>(std::move(parts)));
  far_shot->point_components_at(far_shot.get());
  archer->add_skill(far_shot);
  EXPECT_EQ(queries_.get_range_string(&as_seen, bow), "2-3");
}

TEST_F(HelpAnswersTest, UnitsAreFoundByNidInTheGame) {
  auto alden = std::make_shared<UnitObject>("Alden");
  game().register_unit(alden);
  const std::optional<HelpUnit> found = queries_.find_unit("Alden");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->nid, "Alden");
  // The value names the unit by type and nid; an unknown nid gives no unit at all.
  EXPECT_EQ(found->value, Value::make_object("UnitObject", Value("Alden")));
  EXPECT_FALSE(queries_.find_unit("Nobody"));
}

TEST_F(HelpAnswersTest, ASkillsHelpNameComesFromItsOverride) {
  // Static, so the component class outlives the test body. The component is made straight from
  // this class, without going through the registry.
  static const auto klass = std::make_shared<NativeComponentClass<HelpName>>();
  auto oath = std::make_shared<SkillObject>("Oath", "Oath", "", std::nullopt, Point{},
                                            Data<SkillComponent>({std::static_pointer_cast<SkillComponent>(klass->make("Vow"))}));
  oath->point_components_at(oath.get());
  game().register_skill(oath);
  // The subject has no name here: the uid is enough to find the skill, and the unknown uid 999
  // below finds none.
  EXPECT_EQ(queries_.get_multi_desc_name_override(HelpSubject{.uid = oath->uid, .nid = "Oath"}, nullptr), "Vow");
  EXPECT_EQ(queries_.get_multi_desc_name_override(HelpSubject{.uid = 999, .nid = "Nothing"}, nullptr), std::nullopt);
}

}  // namespace
}  // namespace qv::startup
