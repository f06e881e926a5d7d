// The hand-written item hooks that combine answers by rules of their own:
// breaking, restrictions, AI priority, experience, splash and help pages.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/component_system/hook_fixture.h"

namespace qv::test {
namespace {

// Free to be defined again because the fixture header undefines its own; the classes below are
// local to this source file.
#define QV_TEST_SPEC(Class, nid) \
  static ComponentSpec spec() { return {#Class, nid, {}, {}, {}, ""}; }

// Reads [[x, y], ...] in order. Each pair must hold two integers, and an empty list gives no
// tiles.
Positions tiles_of(const Value& list) {
  Positions out;
  for (const Value& pair : list.items())
    out.push_back({static_cast<int>(pair.items()[0].as_int()), static_cast<int>(pair.items()[1].as_int())});
  return out;
}

// Answers its value's truth; logs "<hook> <value>@<item in place>".
struct Breaker : ItemComponent {
  QV_TEST_SPEC(Breaker, "breaker")
  bool log(const char* hook, ItemObject* item) const {
    // Logged before the answer is returned, so a component that says false is still seen to have
    // been asked. The item is read without a null test, so these hooks need a real one.
    hook_calls().push_back(std::string(hook) + " " + value().str() + "@" + item->nid);
    return value().truthy();
  }
  bool is_broken(UnitObject*, ItemObject* item) const { return log("is_broken", item); }
  // The truth value is dropped, since an effect hook has no answer; only the log entry counts.
  void on_broken(UnitObject*, ItemObject* item) const { log("on_broken", item); }
  bool is_unusable(UnitObject*, ItemObject* item) const { return log("is_unusable", item); }
  void on_unusable(UnitObject*, ItemObject* item) const { log("on_unusable", item); }
  bool item_restrict(UnitObject*, ItemObject* item, UnitObject*, ItemObject*) const {
    return log("item_restrict", item);
  }
};
// Answers its value as a number.
struct Scorer : ItemComponent {
  QV_TEST_SPEC(Scorer, "scorer")
  Value ai_priority(UnitObject*, ItemObject*, UnitObject*, Point) const { return value(); }
  Value exp(const PlaybackList& playback, UnitObject*, ItemObject*) const {
    // Adding the playback's size makes the result depend on the playback, so a component handed an
    // empty one would give a different number.
    return Value(value().as_int() + static_cast<std::int64_t>(playback.size()));
  }
};
// Answers tiles from its value [[x, y], ...].
struct Ranger : ItemComponent {
  QV_TEST_SPEC(Ranger, "ranger")
  Positions range_restrict(UnitObject*, ItemObject*) const { return tiles_of(value()); }
  // Shares its tiles with range_restrict, so one item can show how differently the two hooks treat
  // an empty answer.
  Positions splash_positions(UnitObject*, ItemObject*, Point) const { return tiles_of(value()); }
};
// Answers (main target or nothing, splash) from its value [main, [[x, y], ...]].
struct Splasher : ItemComponent {
  QV_TEST_SPEC(Splasher, "splasher")
  SplashAnswer splash(UnitObject*, ItemObject*, Point) const {
    const Value& main = value().items()[0];
    SplashAnswer out{std::nullopt, tiles_of(value().items()[1])};
    // Wraps the single pair in a list so that tiles_of can read it, then takes the one tile out. A
    // value of none leaves main unset.
    if (!main.is_none()) out.main = tiles_of(Value::list({main})).front();
    return out;
  }
};
struct Pages : ItemComponent {
  QV_TEST_SPEC(Pages, "pages")
  static inline int asked = 0;
  Value multi_desc(ItemObject*, UnitObject* unit) const {
    // Counts real calls only; pages served from the memo do not raise it.
    ++asked;
    return Value(value().str() + (unit ? " for " + unit->nid : ""));
  }
};

// A new icon of width (given width x mul + add) from its value [mul, add];
// logs the width it was given and the target's nid.
struct Widener : ItemComponent {
  QV_TEST_SPEC(Widener, "widener")
  Surface item_icon_mod(UnitObject*, ItemObject*, UnitObject* target, ItemObject*, Surface sprite) const {
    // The width logged is the one received, before this component changes it, which shows what the
    // previous one passed on.
    hook_calls().push_back(std::to_string(sprite.get_width()) + (target ? "@" + target->nid : ""));
    // Index 0 is the multiplier and index 1 the amount added.
    const auto factor = [&](std::size_t i) { return static_cast<int>(value().items()[i].as_int()); };
    // Makes a fresh surface, so the sprite given keeps its size.
    return Surface(sprite.get_width() * factor(0) + factor(1), sprite.get_height(), true);
  }
};

#undef QV_TEST_SPEC

// The inverse of tiles_of: writes points as the nested list that Ranger and Splasher read.
Value tiles(std::initializer_list<Point> points) {
  std::vector<Value> out;
  for (const Point p : points) out.push_back(Value::list({p.x, p.y}));
  return Value::list(std::move(out));
}

TEST_F(HookTest, BreakingStopsAtTheFirstTrueAndAsksTheParentItem) {
  // Both parent components say true, so a second parent entry in the log would mean that asking
  // went on past the first true.
  const auto parent = item("Parent", {make_component<Breaker>(Value(true)), make_component<Breaker>(Value(true))});
  const auto sub = item("Sub", {make_component<Breaker>(Value(false))});
  nest(parent, sub);
  EXPECT_TRUE(item_system::is_broken(nullptr, sub.get()));
  EXPECT_EQ(hook_calls(), (std::vector<std::string>{"is_broken False@Sub", "is_broken True@Parent"}));
  hook_calls().clear();
  // Unlike the question above, the effect does not stop at a true: one component of the sub-item
  // and two of the parent make three entries.
  item_system::on_unusable(nullptr, sub.get());
  EXPECT_EQ(hook_calls(), (std::vector<std::string>{"on_unusable False@Sub", "on_unusable True@Parent",
                                                    "on_unusable True@Parent"}))
      << "every component, then every parent component";
  EXPECT_FALSE(item_system::is_unusable(nullptr, item("Alone", {make_component<Breaker>(Value(false))}).get()));
  // No component at all gives false, the same as one that says false.
  EXPECT_FALSE(item_system::is_broken(nullptr, item("Bare").get()));

  hook_calls().clear();
  // The parent's components would say true, so the false also shows that they are not consulted.
  EXPECT_FALSE(item_system::item_restrict(nullptr, sub.get(), nullptr, nullptr));
  EXPECT_EQ(hook_calls(), std::vector<std::string>{"item_restrict False@Sub"}) << "no parent";
  // With nobody to answer the result is true, the opposite of the false that is_broken gives for a
  // bare item.
  EXPECT_TRUE(item_system::item_restrict(nullptr, item("Bare").get(), nullptr, nullptr));
}

TEST_F(HookTest, OnlyTheItemsOwnComponentsAnswerWithoutAUnit) {
  auto lender = make_component<Lender>();
  lender->lent = {make_component<Breaker>(Value(true))};
  const auto holder = unit("Holder");
  holder->add_skill(skill("Lend", {lender}));
  const auto blade = item("Blade", {make_component<Breaker>(Value(false))});
  // The blade's own component says false and comes first, so the true must come from the lent one.
  EXPECT_TRUE(item_system::is_broken(holder.get(), blade.get())) << "the lent component answers";
  EXPECT_FALSE(item_system::is_broken(nullptr, blade.get()));
}

TEST_F(HookTest, SumsAndTileSetsTellNoAnswerFromAnEmptyOne) {
  const auto bare = item("Bare");
  // These two keep nothing apart from a real answer, while exp just below falls back to a plain 0.
  EXPECT_EQ(item_system::ai_priority(nullptr, bare.get(), nullptr, {0, 0}), std::nullopt);
  EXPECT_EQ(item_system::range_restrict(nullptr, bare.get()), std::nullopt);
  EXPECT_EQ(item_system::exp({}, nullptr, bare.get()), Value(0));

  const auto scored = item("Scored", {make_component<Scorer>(Value(2)), make_component<Scorer>(Value(-5))});
  // 2 + (-5) = -3.
  EXPECT_EQ(item_system::ai_priority(nullptr, scored.get(), nullptr, {0, 0}), Value(-3));
  PlaybackList playback;
  playback.append(playback::Shake(1));
  // The playback holds one entry, so the answers are 2 + 1 and -5 + 1, together -1. Had only one
  // component seen it, the sum would be -2.
  EXPECT_EQ(item_system::exp(playback, nullptr, scored.get()), Value(-1)) << "each sees the playback";

  const auto empty = item("Empty", {make_component<Ranger>(Value::list())});
  EXPECT_EQ(item_system::range_restrict(nullptr, empty.get()), Positions{}) << "an empty set, not nothing";
  // Tile (0, 1) comes from both components but is kept once in the results below.
  const auto two = item("Two", {make_component<Ranger>(tiles({{1, 0}, {0, 1}})), make_component<Ranger>(tiles({{0, 1}}))});
  EXPECT_EQ(item_system::range_restrict(nullptr, two.get()), (Positions{{1, 0}, {0, 1}}));
  EXPECT_EQ(item_system::splash_positions(nullptr, two.get(), {4, 4}), (Positions{{1, 0}, {0, 1}}));
  // Unlike range_restrict, this falls back to the aimed tile (4, 4) both for no component and for
  // an empty answer.
  EXPECT_EQ(item_system::splash_positions(nullptr, bare.get(), {4, 4}), (Positions{{4, 4}}));
  EXPECT_EQ(item_system::splash_positions(nullptr, empty.get(), {4, 4}), (Positions{{4, 4}}));
}

TEST_F(HookTest, SplashWithTwoMainTargetsHasNoneAndSplashesBoth) {
  const auto both = item("Both", {make_component<Splasher>(Value::list({Value::list({4, 4}), tiles({{5, 4}})})),
                                  make_component<Splasher>(Value::list({Value::list({4, 5}), Value::list()}))});
  // The splash already collected, (5, 4), comes first, then the two main targets (4, 4) and (4, 5)
  // join it.
  EXPECT_EQ(item_system::splash(nullptr, both.get(), {4, 4}),
            (SplashAnswer{std::nullopt, {{5, 4}, {4, 4}, {4, 5}}}));
  const auto one = item("One", {make_component<Splasher>(Value::list({Value::list({4, 4}), tiles({{5, 4}})}))});
  // A single main target stays the main one and is not repeated in the splash.
  EXPECT_EQ(item_system::splash(nullptr, one.get(), {4, 4}), (SplashAnswer{Point{4, 4}, {{5, 4}}}));
  // Without components the aimed tile is the main target and nothing is splashed.
  EXPECT_EQ(item_system::splash(nullptr, item("Bare").get(), {2, 3}), (SplashAnswer{Point{2, 3}, {}}));
}

TEST_F(HookTest, TheIconPassesThroughEachComponentInTurn) {
  const Surface icon(16, 16, true);
  const auto target = unit("Target", "enemy");
  const auto plain = item("Plain");
  const Surface same = item_system::item_icon_mod(nullptr, plain.get(), target.get(), nullptr, icon);
  EXPECT_TRUE(same.same_as(icon)) << "no component: the very sprite given";

  const auto doubled_then_three = item("Both", {make_component<Widener>(Value::list({2, 0})),
                                                make_component<Widener>(Value::list({1, 3}))});
  // 16 x 2 + 0 = 32, then 32 x 1 + 3 = 35.
  EXPECT_EQ(item_system::item_icon_mod(nullptr, doubled_then_three.get(), target.get(), nullptr, icon).get_width(), 35);
  EXPECT_EQ(hook_calls(), (std::vector<std::string>{"16@Target", "32@Target"})) << "each gets the one before's";
  // The caller's sprite is unchanged by the passes.
  EXPECT_EQ(icon.get_width(), 16);
  const auto three_then_doubled = item("Both", {make_component<Widener>(Value::list({1, 3})),
                                                make_component<Widener>(Value::list({2, 0}))});
  // The same two steps the other way round: 16 + 3 = 19, then 19 x 2 = 38. The different width
  // proves that component order matters.
  EXPECT_EQ(item_system::item_icon_mod(nullptr, three_then_doubled.get(), nullptr, nullptr, icon).get_width(), 38);
}

TEST_F(HookTest, HelpPagesComeFromTheOwnComponentsMemoisedPerEpoch) {
  // The fixture's SetUp does not know this counter, so the test must zero it.
  Pages::asked = 0;
  const auto tome = item("Tome", {make_component<Pages>(Value("First")), make_component<Pages>(Value("Second"))});
  const auto reader = unit("Reader");
  EXPECT_EQ(item_system::get_multi_desc(*tome, reader.get()),
            (std::vector<Value>{Value("First for Reader"), Value("Second for Reader")}));
  item_system::get_multi_desc(*tome, reader.get());
  // The second request came in the same epoch for the same unit, so only the first one asked the
  // two components.
  EXPECT_EQ(Pages::asked, 2);
  // A null unit has a result of its own: sharing the memo would return pages ending in "for
  // Reader". This brings the count to 4.
  EXPECT_EQ(item_system::get_multi_desc(*tome, nullptr), (std::vector<Value>{Value("First"), Value("Second")}));
  // Starts a new epoch, so the pages for the same reader are worked out again.
  epoch::alter_state();
  item_system::get_multi_desc(*tome, reader.get());
  // Three rounds of two components each: with the reader, without a unit, and after the epoch
  // changed.
  EXPECT_EQ(Pages::asked, 6);
}

}  // namespace
}  // namespace qv::test
