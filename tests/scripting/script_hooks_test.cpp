// A project's Python components answering the item and skill hooks.

#include "scripting/script_hooks.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/database/component_registry.h"
#include "engine/actions/unit_vital_actions.h"
#include "engine/component_system/hook_table.h"
#include "engine/component_system/item_system.h"
#include "engine/component_system/native_components.h"
#include "engine/component_system/skill_system.h"
#include "engine/component_system/strike_hooks.h"
#include "engine/core/epoch.h"
#include "engine/game/game_state.h"
#include "engine/objects/item_object.h"
#include "engine/objects/skill_object.h"
#include "engine/objects/unit_object.h"
#include "harness/singletons.h"
#include "harness/test_support.h"
#include "python_session.h"
#include "scripting/custom_components.h"
#include "scripting/python_run.h"
#include "utilities/script_error.h"

namespace qv {
namespace {

// Checks that component classes written in Python answer the engine's item and skill hooks. Before
// each test the module text below is written to a scratch directory and run, which makes its
// classes available from the component registries under their `nid`. The tests build items and
// skills from those nids, call `item_system` or `skill_system`, and look at the answers, the state
// left behind or the error raised. The interpreter is shared by the whole program, so class
// registrations are cleared after each test and script globals are deleted by the test that made
// them.
constexpr const char* kModule = R"PY(
from quorvane import ItemComponent, SkillComponent
from quorvane import playback as pb

class Sharp(ItemComponent):
    nid = 'sharp'
    value = 3
    def modify_damage(self, unit, item):
        return self.value
    def weapon_type(self, unit, item):
        # The arguments are the views of the unit and item asked about.
        return '%s/%s/%s' % (unit.nid, item.nid, self.item.nid)

class Honed(Sharp):
    # Answers its base's hooks and one of its own.
    nid = 'honed'
    def is_weapon(self, unit, item):
        return True

class Blank(ItemComponent):
    nid = 'blank'
    def show_item_name_in_help_dlg(self, unit, item):
        return None
    def modify_damage(self, unit, item):
        return None

class Fractional(ItemComponent):
    nid = 'fractional'
    def modify_damage(self, unit, item):
        return 0.5
    def num_targets(self, unit, item):
        return 2.0
    def is_weapon(self, unit, item):
        return 0

class Broken(ItemComponent):
    nid = 'broken'
    def modify_damage(self, unit, item):
        raise RuntimeError('boom')
    def weapon_type(self, unit, item):
        return 3

class Worn(ItemComponent):
    nid = 'worn'
    value = 0
    def on_end_chapter(self, unit, item):
        self.value += 1
        self.calls = getattr(self, 'calls', 0) + 1
    def modify_damage(self, unit, item):
        return self.calls

class Sense(SkillComponent):
    nid = 'sense'
    value = 2
    def sight_range(self, unit):
        return self.value
    def on_upkeep_unconditional(self, actions, playback, unit):
        playback.append(pb.StatusHit(unit, None, unit, self.skill.nid))

class Closed(SkillComponent):
    nid = 'closed'
    def condition(self, unit, item):
        return unit.get_hp() > 100

class Ward(SkillComponent):
    nid = 'ward'
    def stat_change(self, unit):
        return {'DEF': 2, 'RES': 1}

class Badge(SkillComponent):
    nid = 'badge'
    def text(self):
        return 'x%d' % self.skill.data.get('charge', 0)
    def cooldown(self):
        return 0.5
    def get_shape(self, unit, skill):
        x, y = unit.position
        return [(x + 1, y), (x, y + 1)]
    def ai_priority_multiplier(self, unit):
        return 3
    def on_pairup(self, unit, leader):
        self.skill.data['partner'] = leader.nid

class Bite(ItemComponent):
    nid = 'bite'
    def on_hit(self, actions, playback, unit, item, target, item2, target_pos, mode, attack_info):
        from quorvane import action
        seen = [record.nid for record in playback]
        actions.append(action.ChangeHP(target, -3))
        playback.append(pb.DamageHit(unit, item, target, 3, true_damage=3))
        playback.append(pb.HitSound('Bite %s %s %d' % (mode, seen, target_pos[0]), map_only=True))

class Tally(ItemComponent):
    nid = 'tally'
    def item_uses_display(self, unit, item):
        from quorvane import UsesDisplayConfig
        return UsesDisplayConfig(get_curr_uses=lambda u, i: '%s:%s' % (u.nid, i.nid), delim='/',
                                 get_uses_color=lambda u, i: 'green', unit=unit, item=item)

class Ceiling(ItemComponent):
    nid = 'ceiling'
    def item_uses_display(self, unit, item):
        from quorvane import UsesDisplayConfig
        return UsesDisplayConfig(get_max_uses=lambda u, i: 45)
)PY";

// Gives each test freshly loaded script classes and one registered player unit, Alden, plus
// helpers to build objects out of component nids.
class ScriptHooksTest : public ::testing::Test {
 protected:
  // The order matters: the interpreter must be running and the module file written before the
  // module is run, and the tests can look up its classes only after that.
  void SetUp() override {
    test::ensure_interpreter();
    test::reset_singletons();
    register_native_components();
    epoch::init();
    test::write_file(scratch_ / "custom_components" / "__init__.py", kModule);
    // Whatever the module prints while loading is captured and dropped, which keeps it out of the
    // test output.
    testing::internal::CaptureStdout();
    run_custom_component_module(scratch_ / "custom_components" / "__init__.py");
    testing::internal::GetCapturedStdout();
    alden_ = std::make_shared<UnitObject>("Alden");
    alden_->team = "player";
    game().register_unit(alden_);
  }
  // The interpreter outlives the test but the registrations must not, because the next `SetUp`
  // loads classes with the same nids again.
  void TearDown() override {
    get_item_components().clear_script_classes();
    get_skill_components().clear_script_classes();
    test::reset_singletons();
  }

  // Builds an item from component nids, using `nid` as its name too. The order of `parts` is the
  // order of the components, which matters where several answers are merged, as with "tally"
  // before "ceiling".
  static std::shared_ptr<ItemObject> item(const std::string& nid, std::vector<const char*> parts) {
    std::vector<std::shared_ptr<ItemComponent>> components;
    for (const char* part : parts) components.push_back(get_item_components().get_component(part));
    auto made = std::make_shared<ItemObject>(nid, nid, "", std::nullopt, Point{},
                                             Data<ItemComponent>(std::move(components)));
    // Links the components to their item, which has to exist first. Sharp's `weapon_type` reads
    // `self.item.nid` through this link.
    made->point_components_at(made.get());
    return made;
  }
  // The skill counterpart of `item`; the link made at its end is what `self.skill` in the scripts
  // relies on.
  static std::shared_ptr<SkillObject> skill(const std::string& nid, std::vector<const char*> parts) {
    std::vector<std::shared_ptr<SkillComponent>> components;
    for (const char* part : parts) components.push_back(get_skill_components().get_component(part));
    auto made = std::make_shared<SkillObject>(nid, nid, "", std::nullopt, Point{},
                                              Data<SkillComponent>(std::move(components)));
    made->point_components_at(made.get());
    return made;
  }
  // Runs the call and returns the text of its ScriptError, or a marker when nothing was thrown. An
  // exception of another type is not caught and fails the test.
  static std::string error_of(const std::function<void()>& call) {
    try {
      call();
    } catch (const ScriptError& error) {
      return error.text();
    }
    return "(no error)";
  }

  test::ScratchDir scratch_;
  std::shared_ptr<UnitObject> alden_;
};

TEST_F(ScriptHooksTest, AClassAnswersTheHooksItHasAndOnlyThose) {
  const ComponentClass* sharp = get_item_components().find("sharp");
  ASSERT_NE(sharp, nullptr);
  // A method present in the class fills its hook's slot, and a missing method leaves the slot
  // null.
  EXPECT_NE(sharp->hook(static_cast<std::size_t>(ItemHook::modify_damage)), nullptr);
  EXPECT_EQ(sharp->hook(static_cast<std::size_t>(ItemHook::is_weapon)), nullptr);
  const ComponentClass* sense = get_skill_components().find("sense");
  ASSERT_NE(sense, nullptr);
  // A method with the `_unconditional` suffix fills the twin slot only, so the plain `on_upkeep`
  // slot stays null.
  EXPECT_NE(sense->hook(static_cast<std::size_t>(unconditional_twin(SkillHook::on_upkeep))), nullptr);
  EXPECT_EQ(sense->hook(static_cast<std::size_t>(SkillHook::on_upkeep)), nullptr);
  EXPECT_TRUE(get_skill_components().find("ward")->defines("stat_change"));
  const ComponentClass* honed = get_item_components().find("honed");
  ASSERT_NE(honed, nullptr);
  // Honed writes only `is_weapon` itself; the other two come from its base Sharp and must fill
  // slots as well.
  for (const ItemHook hook : {ItemHook::modify_damage, ItemHook::weapon_type, ItemHook::is_weapon})
    EXPECT_NE(honed->hook(static_cast<std::size_t>(hook)), nullptr) << item_hook_names()[static_cast<std::size_t>(hook)];
  EXPECT_EQ(honed->hook(static_cast<std::size_t>(ItemHook::num_targets)), nullptr);

  // Sharp has neither method, so the hook system falls back on its own answers: not a weapon, and
  // one target.
  const auto sword = item("Sword", {"sharp"});
  EXPECT_FALSE(item_system::is_weapon(alden_.get(), sword.get()));
  EXPECT_EQ(item_system::num_targets(alden_.get(), sword.get()), 1);
}

TEST_F(ScriptHooksTest, ArgumentsAreTheObjectViewsAndAnswersTakeTheRowsType) {
  const auto sword = item("Sword", {"sharp"});
  // The method joins the nids of its two arguments and of `self.item`, so one text shows that all
  // three views lead to the right objects.
  EXPECT_EQ(item_system::weapon_type(alden_.get(), sword.get()), "Alden/Sword/Sword");
  EXPECT_EQ(item_system::modify_damage(alden_.get(), sword.get()), Value(3));

  // A whole number stays whole beside another; a fraction makes the sum
  // fractional; an int row cuts 2.0 to 2; a bool row takes Python's truth.
  const auto odd = item("Odd", {"sharp", "fractional"});
  // Sharp gives 3 and Fractional 0.5, which add up to 3.5. The two checks after it are answered by
  // Fractional alone, with 2.0 and 0.
  EXPECT_EQ(item_system::modify_damage(alden_.get(), odd.get()), Value(3.5));
  EXPECT_EQ(item_system::num_targets(alden_.get(), odd.get()), 2);
  EXPECT_FALSE(item_system::is_weapon(alden_.get(), odd.get()));
}

TEST_F(ScriptHooksTest, NoneIsAnAnswerOfNothing) {
  const auto plain = item("Plain", {"blank"});
  // With no other component to answer, None comes back as an empty optional.
  EXPECT_EQ(item_system::show_item_name_in_help_dlg(alden_.get(), plain.get()), std::nullopt);
  const auto mixed = item("Mixed", {"blank", "sharp"});
  // Blank's None adds nothing to the sum and does not spoil it, so Sharp's 3 is left.
  EXPECT_EQ(item_system::modify_damage(alden_.get(), mixed.get()), Value(3));
}

TEST_F(ScriptHooksTest, UsesDisplayAnswersAddLikeTheEnginesOwn) {
  // Tally supplies the current uses, the colour, the unit and the item; Ceiling supplies only the
  // maximum. The merged config must carry both parts.
  const auto tome = item("Tome", {"tally", "ceiling"});
  const std::optional<UsesDisplayConfig> config = item_system::item_uses_display(alden_.get(), tome.get());
  ASSERT_TRUE(config);
  // The config's getters run the Python lambdas here, after the hook itself has returned, so the
  // lambdas must stay usable that long. The 45 returned as a number comes out as text.
  EXPECT_EQ(config->get_uses(), std::optional<std::string>("Alden:Tome"));
  EXPECT_EQ(config->get_max(), std::optional<std::string>("45"));
  EXPECT_EQ(config->get_color(), std::optional<std::string>("green"));
  EXPECT_EQ(config->delim, std::optional<std::string>("")) << "the later answer's default separator wins";
  EXPECT_EQ(config->unit, alden_.get()) << "the first answer's unit and item";
  EXPECT_EQ(config->item, tome.get());
}

TEST_F(ScriptHooksTest, AFailingMethodReachesTheCallerAsAScriptError) {
  const auto cursed = item("Cursed", {"broken"});
  const std::string raised = error_of([&] { item_system::modify_damage(alden_.get(), cursed.get()); });
  // The message opens with the component and hook names and ends with Python's own error line.
  // What stands between them is left open.
  EXPECT_TRUE(raised.starts_with("Component broken, modify_damage: ")) << raised;
  EXPECT_TRUE(raised.ends_with("RuntimeError: boom")) << raised;
  const std::string wrong = error_of([&] { item_system::weapon_type(alden_.get(), cursed.get()); });
  // Here the method itself succeeds, but its 3 does not fit a hook that answers text. No Python
  // exception is involved, so the whole message can be compared.
  EXPECT_EQ(wrong, "Component broken, weapon_type: expected a text, got 3");
}

TEST_F(ScriptHooksTest, TheInstanceKeepsItsStateAndItsValueChangesLand) {
  const auto rag = item("Rag", {"worn"});
  item_system::on_end_chapter(alden_.get(), rag.get());
  item_system::on_end_chapter(alden_.get(), rag.get());
  // Each call does `self.value += 1` in Python, and two calls from 0 must show as 2 on the C++
  // component.
  EXPECT_EQ(rag->components.get("worn")->value(), Value(2));
  // `calls` is a plain Python attribute without a C++ counterpart. Reading 2 shows that the same
  // instance served both earlier calls and this one.
  EXPECT_EQ(item_system::modify_damage(alden_.get(), rag.get()), Value(2));
  // Another item's component of the class is an instance of its own.
  EXPECT_EQ(get_item_components().get_component("worn")->value(), Value(0));
}

TEST_F(ScriptHooksTest, SkillHooksKeepTheirConditionsAndUnconditionalVariants) {
  alden_->stats.set("HP", 20);
  // With 20 HP, Closed's condition `get_hp() > 100` is false, which switches off the conditional
  // hooks of "Shut Eyes".
  alden_->set_hp(20);
  alden_->add_skill(skill("Eyes", {"sense"}));
  alden_->add_skill(skill("Shut Eyes", {"closed", "sense"}));
  alden_->add_skill(skill("Ward", {"ward"}));
  // Two skills carry Sense, but only "Eyes" counts, so the result is 2 and not 4.
  EXPECT_EQ(skill_system::sight_range(*alden_), Value(2));

  ActionList actions;
  PlaybackList playback;
  skill_system::on_upkeep(actions, playback, *alden_);
  // The unconditional variant ignores the failed condition: both Sense skills append a record, in
  // the order in which they were added.
  ASSERT_EQ(playback.size(), 2u);
  EXPECT_EQ(playback[0], playback::StatusHit(alden_, nullptr, alden_, "Eyes"));
  EXPECT_EQ(playback[1], playback::StatusHit(alden_, nullptr, alden_, "Shut Eyes"));
  // Ward answers with a dict of stats. DEF is read out of it as 2, and SPD, which it does not
  // hold, counts as 0.
  EXPECT_EQ(skill_system::stat_change(*alden_, "DEF"), 2);
  EXPECT_EQ(skill_system::stat_change(*alden_, "SPD"), 0);
}

TEST_F(ScriptHooksTest, StrikeMethodsAppendActionsAndRecordsBeforeTheDefaults) {
  const auto target = std::make_shared<UnitObject>("Target");
  target->stats.set("HP", 10);
  target->set_hp(10);
  game().register_unit(target);
  const auto fang = item("Fang", {"bite"});
  ActionList actions;
  PlaybackList playback;
  // A record placed before the strike lets Bite prove that it reads the caller's list: it copies
  // the nids found there into its sound text.
  playback.append(playback::AttackerPhase());
  item_system::on_hit(actions, playback, alden_.get(), fang.get(), target.get(), nullptr, {7, 1}, "attack", {0, 0},
                      true);
  ASSERT_EQ(actions.size(), 1u);
  // `action.ChangeHP` called in Python must put the engine's own action type into the list, not a
  // wrapper around it.
  const auto* change = dynamic_cast<const ChangeHP*>(actions[0].get());
  ASSERT_NE(change, nullptr);
  EXPECT_EQ(change->unit, target);
  EXPECT_EQ(change->num, -3);
  EXPECT_EQ(target->get_hp(), 10) << "the caller applies the actions";
  std::vector<std::string> nids;
  for (const PlaybackBrush& record : playback) nids.emplace_back(record.nid());
  // Bite appends only the damage and sound records. The shake and the tint come from the hook's
  // defaults, which run after the components.
  EXPECT_EQ(nids, (std::vector<std::string>{"attacker_phase", "damage_hit", "hit_sound", "shake", "unit_tint_add"}));
  // The views passed to the record in Python must turn back into the same unit, item and target
  // objects.
  EXPECT_EQ(playback[1], playback::DamageHit(alden_, fang, target, 3, 3));
  // The text carries the mode, the nids seen before Bite appended anything, and the x of the
  // target position {7, 1}.
  EXPECT_EQ(playback[2], playback::HitSound("Bite attack ['attacker_phase'] 7", true));
}

TEST_F(ScriptHooksTest, ScriptsMakeRecordsOfEveryKindByPositionOrName) {
  // These names become globals of the shared interpreter, which is how the separate evaluations
  // below can use them.
  run_python(R"(
from quorvane import playback as pb
sound = pb.HitSound('Final Hit')
named = pb.HitSound(sound='Final Hit', map_only=False)
shake = pb.Shake(2)
)");
  // Leaving out `map_only` must equal passing False by name.
  EXPECT_EQ(evaluate_python("sound == named"), Value(true));
  // Records of different kinds compare as unequal instead of raising.
  EXPECT_EQ(evaluate_python("sound == shake"), Value(false));
  EXPECT_EQ(evaluate_python("(sound.nid, sound.sound, sound.map_only, shake.shake)"),
            Value::tuple({Value("hit_sound"), Value("Final Hit"), Value(false), Value(2)}));
  EXPECT_EQ(evaluate_python("pb.TargetCastAnim('Warp', (2, 3)).pos"), Value::tuple({Value(2), Value(3)}));
  EXPECT_EQ(evaluate_python("pb.AttackerPhase().nid"), Value("attacker_phase"));
  EXPECT_THROW(run_python("pb.MarkHit(None)"), ScriptError) << "a required field is missing";
  // One argument too many is refused, and so is a name the record does not have: the field of
  // Shake is called `shake`, not `intensity`.
  EXPECT_THROW(run_python("pb.Shake(1, 2)"), ScriptError);
  EXPECT_THROW(run_python("pb.Shake(intensity=1)"), ScriptError);
  // Reading a field that the record lacks raises too, instead of giving None.
  EXPECT_THROW(run_python("sound.volume"), ScriptError);
  // Must stay last, since the checks above use these names; without it they would remain for later
  // tests in the same interpreter.
  run_python("del sound, named, shake, pb\n");
}

TEST_F(ScriptHooksTest, PythonSkillComponentsAnswerThePerSkillOperations) {
  // Badge's shape is relative to the unit: from {2, 3} it gives one tile to the right, {3, 3}, and
  // one with y raised by one, {2, 4}.
  alden_->position = Point{2, 3};
  auto lead = std::make_shared<UnitObject>("Lead");
  game().register_unit(lead);
  const auto badge = skill("Badge", {"badge"});
  // Set from C++ and read in Python through `self.skill.data`, where the charge of 4 becomes the
  // text "x4".
  badge->data.set_item(Value("charge"), Value(4));
  alden_->add_skill(badge);
  EXPECT_EQ(skill_system::get_text(*badge), "x4") << "an operation without arguments";
  EXPECT_EQ(skill_system::get_cooldown(*badge), 0.5);
  EXPECT_EQ(skill_system::get_shape(*alden_, *badge), (Positions{{3, 3}, {2, 4}}));
  // The script returns the whole number 3, which the operation hands on as 3.0.
  EXPECT_EQ(skill_system::ai_priority_multiplier(*alden_), 3.0);
  skill_system::on_pairup(*alden_, lead.get());
  // The opposite direction: Python stores the leader's nid in the skill's data and C++ reads it
  // back.
  EXPECT_EQ(badge->data.get(Value("partner")), Value("Lead"));
}

}  // namespace
}  // namespace qv
