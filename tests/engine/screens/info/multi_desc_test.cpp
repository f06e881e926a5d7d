// Help boxes of several pages: the pages an item's or a skill's components
// name, followed depth first and each shown once, the warnings of pages
// that find nothing or name a kind no page shows, and the list kept within
// one game-state epoch.

#include "engine/screens/info/multi_desc.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/database/component_registry.h"
#include "data/database/database.h"
#include "data/database/lore.h"
#include "engine/component_system/native_component.h"
#include "engine/core/epoch.h"
#include "engine/graphics/help/help_dialog.h"
#include "engine/graphics/text/font_registry.h"
#include "engine/objects/item_object.h"
#include "engine/objects/skill_object.h"
#include "engine/rules/item_funcs.h"
#include "engine/screens/screen_fixture.h"
#include "harness/log_capture.h"

namespace qv::test {
namespace {

// Each answers `multi_desc` with its value, a (nids, kind) pair.
struct ItemPages : ItemComponent {
  static ComponentSpec spec() { return {"ItemPages", "pages", {}, {}, {}, ""}; }
  Value multi_desc(ItemObject*, UnitObject*) const { return value(); }
};
// An answer carries a single kind, so an item that names pages of two kinds needs a second
// component under another nid.
struct MoreItemPages : ItemComponent {
  static ComponentSpec spec() { return {"MoreItemPages", "more_pages", {}, {}, {}, ""}; }
  Value multi_desc(ItemObject*, UnitObject*) const { return value(); }
};
struct SkillPages : SkillComponent {
  // The nid "pages" is used for items too; the two do not clash because skills have a registry of
  // their own.
  static ComponentSpec spec() { return {"SkillPages", "pages", {}, {}, {}, ""}; }
  Value multi_desc(SkillObject*, UnitObject*) const { return value(); }
};

// Builds the answer's shape, a list of two: first the list of nids, then their kind.
Value pages(std::vector<Value> nids, Value kind) { return Value::list({Value::list(std::move(nids)), std::move(kind)}); }

// The kinds as the plain numbers a component's value holds; the tests expect them back as
// PageType, 13 as PageType::SKILL for instance.
constexpr int SKILL = 13, ITEM = 12, LORE = 25, STAT = 14;

// The helpers write small records into the database, with name and text derived from the nid, so
// an expected box can be read straight off it: skill S1 gives "S1 name:S1 words".
class MultiDescTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    load_fonts();
    // item() and skill() look these components up by nid and use the result unchecked, so they
    // have to be registered before the first record is made.
    register_native<ItemPages>(get_item_components());
    register_native<MoreItemPages>(get_item_components());
    register_native<SkillPages>(get_skill_components());
  }

  // The parts are added in the order given, and the pages are expected in that same order.
  static void item(const std::string& nid, std::vector<std::pair<const char*, Value>> parts = {}) {
    auto prefab = std::make_shared<ItemPrefab>(nid, nid + " name", nid + " words");
    for (auto& [component, value] : parts)
      prefab->add_component(
          std::static_pointer_cast<ItemComponent>(get_item_components().find(component)->make(std::move(value))));
    db().items.append(prefab, true);
  }
  // Without an answer the skill gets no component and so ends its branch.
  static void skill(const std::string& nid, std::optional<Value> answer = std::nullopt) {
    auto prefab = std::make_shared<SkillPrefab>(nid, nid + " name", nid + " words");
    if (answer)
      prefab->add_component(
          std::static_pointer_cast<SkillComponent>(get_skill_components().find("pages")->make(std::move(*answer))));
    db().skills.append(prefab, true);
  }
  static void lore(const std::string& nid) {
    Lore entry;
    entry.nid = nid;
    entry.name = nid + " name";
    entry.text = nid + " words";
    db().lore.append(entry, true);
  }
  // Each box's name line and first line of text.
  HelpBoxes list_of(const std::string& item_nid) {
    // Alden is the unit the pages are described for, and the warnings name him.
    return build_dialog_list(g, InfoSource(create_item(nullptr, item_nid)), PageType::ITEM, g.get_unit("Alden").get());
  }
  static std::vector<std::string> described(const HelpBoxes& boxes) {
    std::vector<std::string> out;
    for (const auto& box : boxes) {
      // The cast is unchecked, so this helper only suits lists whose boxes are all HelpDialogs.
      const auto* dialog = static_cast<const HelpDialog*>(box.get());
      out.push_back(dialog->name() + ":" + (dialog->lines().empty() ? "" : dialog->lines().front()));
    }
    return out;
  }
};

TEST_F(MultiDescTest, PagesFollowTheComponentsDepthFirstEachOnceByNidAndKind) {
  g.start_level("0");
  // S1 points back to the item that names it, a cycle that has to end.
  skill("S1", pages({Value("I")}, ITEM));
  skill("S2");
  lore("L1");
  // The empty nid between S1 and S2 gives no box and does not stop the ones after it.
  item("I", {{"pages", pages({Value("S1"), Value(), Value("S2")}, SKILL)}, {"more_pages", pages({Value("L1")}, LORE)}});
  item("Twice", {{"pages", pages({Value("S2"), Value("S2")}, SKILL)}});
  skill("X");
  lore("X");
  // One nid under two kinds counts as two pages, so X shows twice, while S2 named twice under one
  // kind shows once.
  item("Both", {{"pages", pages({Value("X")}, SKILL)}, {"more_pages", pages({Value("X")}, LORE)}});
  item("Plain");

  struct Case {
    std::string root;
    std::vector<std::string> boxes;
  };
  for (const Case& c : std::vector<Case>{
           {"I", {":I words", "S1 name:S1 words", "S2 name:S2 words", "L1 name:L1 words"}},
           {"Twice", {":Twice words", "S2 name:S2 words"}},
           {"Both", {":Both words", "X name:X words", "X name:X words"}},
           {"Plain", {":Plain words"}},
       })
    EXPECT_EQ(described(list_of(c.root)), c.boxes) << c.root;

  std::set<Page> visited;
  // The raw result still repeats pages: eight entries for four different ones. Keeping the first
  // of each gives I, S1, S2, L1, the order of the boxes above.
  const std::vector<Page> collected =
      _collect(g, InfoSource(create_item(nullptr, "I")), PageType::ITEM, nullptr, visited);
  const std::vector<Page> expected{{"I", PageType::ITEM},  {"S1", PageType::SKILL}, {"S1", PageType::SKILL},
                                   {"I", PageType::ITEM},  {"S2", PageType::SKILL}, {"S2", PageType::SKILL},
                                   {"L1", PageType::LORE}, {"L1", PageType::LORE}};
  EXPECT_EQ(collected, expected) << "every page at least once; S1's reference back to I stops there";
}

// Three ways for a reference to fail: no kind at all, a kind that has no page, and a nid that is
// not in the database. The root's own box survives each of them.
TEST_F(MultiDescTest, PagesThatFindNothingOrNameAnotherKindAreSkippedWithAWarning) {
  g.start_level("0");
  skill("S2");
  item("Nothing", {{"pages", pages({Value("S2")}, Value())}});
  item("Stat", {{"pages", pages({Value("S2")}, STAT)}, {"more_pages", pages({Value("S2")}, SKILL)}});
  item("Missing", {{"pages", pages({Value("Nobody")}, SKILL)}});
  {
    LogCapture log;
    EXPECT_EQ(described(list_of("Nothing")), (std::vector<std::string>{":Nothing words"}));
    EXPECT_TRUE(log.contains("Cannot find Source: (S2, None) for Unit: Alden in database, skipping..."));
  }
  {
    // A fresh capture for each case keeps the count below to this case's warnings.
    LogCapture log;
    EXPECT_EQ(described(list_of("Stat")), (std::vector<std::string>{":Stat words", "S2 name:S2 words"}))
        << "the answer of another kind is skipped, the rest kept";
    // Exactly one warning: the skill page from the second component must not add another.
    EXPECT_EQ(log.count(LogLevel::Warning), 1u);
  }
  {
    LogCapture log;
    EXPECT_EQ(described(list_of("Missing")), (std::vector<std::string>{":Missing words"}));
    EXPECT_TRUE(log.contains("Cannot find Source: (Nobody, Skill) for Unit: Alden in database, skipping..."));
  }
  EXPECT_TRUE(build_dialog_list(g, InfoSource::from_nid(g, "Nobody", PageType::ITEM), PageType::ITEM, nullptr).empty())
      << "a root that finds nothing gives no boxes";
}

// The first half asks how a nid and a kind turn into a source; the second, how long a built list
// is reused.
TEST_F(MultiDescTest, SourcesAnswerForTheirRecordAndTheListIsKeptWithinAnEpoch) {
  g.start_level("0");
  lore("L1");
  item("I");
  const InfoSource lore_page = InfoSource::from_nid(g, "L1", PageType::LORE);
  EXPECT_EQ(lore_page.desc(), "L1 words") << "lore keeps its words as text";
  EXPECT_EQ(lore_page.name(), "L1 name");
  EXPECT_EQ(InfoSource::from_nid(g, "Alden", PageType::UNIT).type(), "UnitObject");
  EXPECT_EQ(InfoSource::from_nid(g, "Dara", PageType::UNIT).type(), "UnitPrefab") << "not in the game: the record";
  // L1 exists as lore, but without a kind there is no telling where to look, so the source stays
  // unresolved.
  EXPECT_FALSE(InfoSource::from_nid(g, "L1", std::nullopt).resolved());
  const InfoSource fresh = InfoSource::from_nid(g, "I", PageType::ITEM);
  ASSERT_TRUE(fresh.resolved());
  // std::get throws if the source holds another type, so this also checks that an item object was
  // made.
  EXPECT_FALSE(std::get<std::shared_ptr<ItemObject>>(fresh.obj())->owner_nid) << "made anew, unowned";

  DialogLists lists;
  // One item serves all three calls, so the epoch is the only thing that differs between them. The
  // local hides the fixture's item() from here on.
  auto item = create_item(nullptr, "I");
  const HelpBoxes first = lists.get(g, InfoSource(item), PageType::ITEM, nullptr);
  // The boxes are compared as pointers, so equality means the very same boxes and not merely equal
  // text.
  EXPECT_EQ(lists.get(g, InfoSource(item), PageType::ITEM, nullptr), first);
  epoch::alter_state();
  const HelpBoxes later = lists.get(g, InfoSource(item), PageType::ITEM, nullptr);
  ASSERT_EQ(later.size(), 1u);
  // `first` still holds the old boxes, so a new box cannot have been given the old one's address.
  EXPECT_NE(later.front(), first.front()) << "a new epoch builds the list again";
}

}  // namespace
}  // namespace qv::test
