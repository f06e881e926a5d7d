// Help boxes: placement inside the window, grow-in and retyping after a
// gap, the stat box's bonus lines, the item box's figures and height, and
// the skill box's name and evaluated description.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/database/database.h"
#include "engine/graphics/help/dialog_box.h"
#include "engine/graphics/help/help_dialog.h"
#include "engine/graphics/help/help_queries.h"
#include "engine/graphics/help/item_help_dialog.h"
#include "engine/graphics/help/plain_dialog.h"
#include "engine/graphics/help/skill_help_dialog.h"
#include "engine/graphics/help/stat_dialog.h"
#include "engine/graphics/text/text_evaluator.h"
#include "engine/graphics/text/text_render.h"
#include "engine/graphics/widgets/widget_fixture.h"

namespace qv {
namespace {

// Hook answers by item or skill nid, units by nid.
struct TableQueries final : HelpQueries {
  // The tests fill this by position, so the field order matters: rank, weapon type, name override,
  // damage, hit, crit, show_name, range. An empty optional means the item has no such figure,
  // which differs from a figure of 0. An entry made with {} still has the range "1".
  struct ItemAnswers {
    std::optional<std::string> rank, weapon_type, name_override;
    std::optional<std::int64_t> damage, hit, crit;
    bool show_name = false;
    std::string range = "1";
  };
  std::map<std::string, ItemAnswers> items;
  std::map<std::string, std::string> skill_name_overrides;
  std::map<std::string, HelpUnit> units;
  SpeakStyle style = default_help_style();
  // Mutable because get_range_string is const and still has to record its caller's unit.
  mutable std::vector<std::string> asked_with;  // the unit nid each range question got

  // Gives null for an item that is not in the table, so each answer below tests the result before
  // reading a field. Such an item has no figures and the range "0".
  const ItemAnswers* of(const HelpSubject& s) const {
    auto it = items.find(s.nid);
    return it == items.end() ? nullptr : &it->second;
  }
  std::optional<HelpUnit> find_unit(const std::string& nid) const override {
    auto it = units.find(nid);
    if (it == units.end()) return std::nullopt;
    return it->second;
  }
  std::optional<std::string> weapon_rank(const HelpSubject& i, const HelpUnit*) const override {
    return of(i) ? of(i)->rank : std::nullopt;
  }
  std::optional<std::int64_t> damage(const HelpSubject& i, const HelpUnit*) const override {
    return of(i) ? of(i)->damage : std::nullopt;
  }
  std::optional<std::int64_t> hit(const HelpSubject& i, const HelpUnit*) const override {
    return of(i) ? of(i)->hit : std::nullopt;
  }
  std::optional<std::int64_t> crit(const HelpSubject& i, const HelpUnit*) const override {
    return of(i) ? of(i)->crit : std::nullopt;
  }
  std::optional<std::string> weapon_type(const HelpSubject& i, const HelpUnit*) const override {
    return of(i) ? of(i)->weapon_type : std::nullopt;
  }
  bool show_item_name_in_help_dlg(const HelpSubject& i, const HelpUnit*) const override {
    return of(i) && of(i)->show_name;
  }
  std::optional<std::string> multi_desc_name_override(const HelpSubject& i, const HelpUnit*) const override {
    return of(i) ? of(i)->name_override : std::nullopt;
  }
  // This one answers for skills, from skill_name_overrides; the similarly named
  // multi_desc_name_override above answers for items.
  std::optional<std::string> get_multi_desc_name_override(const HelpSubject& s, const HelpUnit*) const override {
    auto it = skill_name_overrides.find(s.nid);
    if (it == skill_name_overrides.end()) return std::nullopt;
    return it->second;
  }
  // The one item answer that looks at the unit. A missing unit is recorded as an empty string, so
  // the list shows both how often a box asked and for whom.
  std::string get_range_string(const HelpUnit* unit, const HelpSubject& i) const override {
    asked_with.push_back(unit ? unit->nid : "");
    return of(i) ? of(i)->range : "0";
  }
  SpeakStyle help_speak_style() const override { return style; }
};

// A dialog maker that records every box it makes and how often each types.
struct RecordingMaker {
  struct Made {
    std::string text;
    int width;
    int updates = 0;
  };
  // Shared by the maker, the boxes it makes and the test, so the records stay valid whichever of
  // them goes first.
  std::shared_ptr<std::vector<Made>> made = std::make_shared<std::vector<Made>>();

  // The returned function holds the shared list and not `this`, so it does not depend on the
  // recorder staying alive.
  DialogMaker maker() {
    auto log = made;
    return [log](const SpeakStyle& style, const std::string& text, int width) -> std::unique_ptr<DialogBox> {
      // The record is added before the box is built, so the box's index is the new size minus one.
      log->push_back({text, width});
      // Passes every call on to a real PlainDialog, so the help box behaves as usual, and counts
      // the updates on the way. It keeps an index and not a pointer to its record, because the
      // vector may move its elements when a later box is added.
      struct Box final : DialogBox {
        PlainDialog inner;
        std::shared_ptr<std::vector<Made>> log;
        std::size_t index;
        Box(const SpeakStyle& s, const std::string& t, int w, std::shared_ptr<std::vector<Made>> l, std::size_t i)
            : inner(s, t, w), log(std::move(l)), index(i) {}
        void set_position(Point p) override { inner.set_position(p); }
        Point position() const override { return inner.position(); }
        int width() const override { return inner.width(); }
        const std::string& plain_text() const override { return inner.plain_text(); }
        void update() override {
          ++(*log)[index].updates;
          inner.update();
        }
        void draw(Surface& s) override { inner.draw(s); }
        void warp_speed() override { inner.warp_speed(); }
        std::size_t line_count() const override { return inner.line_count(); }
        bool is_opening() const override { return inner.is_opening(); }
        bool is_done_or_wait() const override { return inner.is_done_or_wait(); }
      };
      return std::make_unique<Box>(style, text, width, log, log->size() - 1);
    };
  }
};

class HelpBoxTest : public test::WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    use_engine_sprites();
    queries = std::make_shared<TableQueries>();
    // The fixture keeps the same object it installs, so a test can change the tables or the style
    // afterwards. Answers a box reads while it is constructed must be in place before that.
    set_help_queries(queries);
  }
  // Draws the box once a frame for `frames` frames; gives the last picture.
  Surface show(HelpBox& box, int frames, Point pos = {10, 10}) {
    Surface picture = canvas();
    // Each frame moves the clock by 16 ms and draws on a fresh canvas, so the returned picture
    // holds the last frame alone. 20 frames cover 320 ms.
    for (int i = 0; i < frames; ++i) {
      next_frame(16);
      picture = canvas();
      box.draw(picture, pos);
    }
    return picture;
  }
  // Serves for skills as well as items. "self" is just the nid as a string, and the subject starts
  // without the owner, weight or prf that some tests add.
  static HelpSubject item(const std::string& nid, const std::string& desc = "") {
    HelpSubject s;
    s.nid = nid;
    s.name = nid;
    s.desc = desc;
    s.self = Value(nid);
    return s;
  }
  std::shared_ptr<TableQueries> queries;
};

// A box of a given frame size and no text.
struct SizedBox final : HelpBox {
  // There is no dialog, which is enough for a test that asks for top_left and never draws.
  SizedBox(int w, int h) { set_frame(w, h); }
  std::unique_ptr<DialogBox> make_dialog() const override { return nullptr; }
};

TEST_F(HelpBoxTest, BoxStaysInsideTheWindow) {
  SizedBox box(64, 48);
  struct Case {
    Point pos;
    bool right;
    Point expected;
  };
  // The box is 64 by 48. Too far right, it is pulled in: from 200 it would end at 264, so it moves
  // to 168 and ends at 232, while 175 ends at 239 and stays. Too low, it flips above the position
  // by its height plus 16: 113 would end at 161 and becomes 113 - 48 - 16 = 49, while 111 ends at
  // 159 and stays. With `right` set, the position is the right edge: 100 - 64 = 36, and 20 - 64 is
  // below zero, so it becomes 0.
  for (const Case& c : {Case{{200, 10}, false, {168, 10}}, Case{{10, 120}, false, {10, 56}},
                        Case{{100, 10}, true, {36, 10}}, Case{{20, 10}, true, {0, 10}},
                        Case{{10, 150}, false, {10, 86}}, Case{{10, 111}, false, {10, 111}},
                        Case{{10, 113}, false, {10, 49}}, Case{{175, 10}, false, {175, 10}}})
    EXPECT_EQ(box.top_left(c.pos, c.right), c.expected) << c.pos.x << "," << c.pos.y << (c.right ? " right" : "");
}

TEST_F(HelpBoxTest, BoxDrawnEveryFrameTypesOnceAndRetypesAfterAGap) {
  queries->items["Iron Sword"] = {};
  for (const bool item_box : {false, true}) {
    RecordingMaker recording;
    // The maker has to be installed before the box is constructed, since the constructor already
    // makes a dialog. A new recorder for each round keeps the counts of the two kinds of box
    // apart.
    set_dialog_maker(recording.maker());
    std::unique_ptr<HelpBox> box;
    if (item_box)
      box = std::make_unique<ItemHelpDialog>(item("Iron Sword", "A plain sword of iron."));
    else
      box = std::make_unique<HelpDialog>("Some words to type out", "Name");
    // Made at construction (the item box also makes a copy to count its
    // lines), then anew at the first showing, which alone types.
    const std::size_t made_at_construction = recording.made->size();
    show(*box, 60);
    int typed = 0;
    for (const auto& m : *recording.made) typed += m.updates > 0;
    // One more dialog for 60 frames: the first showing replaces the constructor's dialog, and the
    // later frames keep using the new one. Its 60 updates show that it is advanced once a frame.
    EXPECT_EQ(recording.made->size(), made_at_construction + 1) << item_box;
    EXPECT_EQ(typed, 1) << item_box;
    EXPECT_EQ(recording.made->back().updates, 60) << item_box;

    // A pause of 1500 ms without a draw counts as the box having been away, so the next draw makes
    // another dialog with the same text and types it from the start.
    next_frame(1500);
    show(*box, 1);
    EXPECT_EQ(recording.made->size(), made_at_construction + 2) << item_box;
    EXPECT_EQ(recording.made->back().text, (*recording.made)[0].text) << item_box;
    EXPECT_EQ(recording.made->back().updates, 1) << item_box;
  }
}

TEST_F(HelpBoxTest, ItemBoxRegrowsFromItsFirstFrameAfterAGap) {
  queries->items["Vulnerary"] = {};
  ItemHelpDialog box(item("Vulnerary"));
  ASSERT_EQ(box.dlg(), nullptr);
  // 20 frames of 16 ms are 320 ms, well past the 130 ms of growing, so this is the full-size
  // picture that the later ones are compared with.
  const Surface full = show(box, 20);
  const engine::Rect full_box = drawn_box(full);
  EXPECT_EQ(full_box.x, 10);

  next_frame(1500);
  Surface picture = canvas();
  box.draw(picture, {10, 10});
  // 16 ms of 130: the composed box scaled down, its top-left in place.
  Surface composed = engine::subsurface(full, {10, 10, box.get_width(), box.get_height() + 3});
  // The casts cut off the fraction, and the expected picture must do the same to match pixel for
  // pixel: 35 rows give 16 / 130 * 35 = 4.3, so 4. The drawn picture is taken as three rows taller
  // than get_height.
  const engine::Size small{static_cast<int>(16.0 / 130 * box.get_width()),
                           static_cast<int>(16.0 / 130 * (box.get_height() + 3))};
  Surface expected = canvas();
  engine::blit(expected, engine::transform_scale(composed, small), {10, 10});
  EXPECT_TRUE(test::same_pixels(picture, expected));

  // Grown in after 130 ms; shrunk to a tenth 90 ms after set_transition_out.
  const Surface again = show(box, 8);
  // The regrowing frame and these eight make 9 * 16 = 144 ms, past the 130, so the box is at full
  // size again.
  EXPECT_TRUE(test::same_pixels(again, full));
  box.set_transition_out();
  // 95 ms is just past the 90 of the shrinking, so the box is at its smallest. The division below
  // is a whole-number one: a box drawn 160 wide leaves 16.
  next_frame(95);
  picture = canvas();
  box.draw(picture, {10, 10});
  EXPECT_EQ(drawn_box(picture).w, drawn_box(full).w / 10);
}

// Splits at each "{br}" and keeps other markup as it is. The list starts with one empty piece, so
// there is always a last piece to append to; a text without marks gives one piece, and a mark at
// the very end gives an empty last one.
std::vector<std::string> pieces(const std::string& text) {
  std::vector<std::string> out(1);
  for (std::size_t at = 0; at < text.size();) {
    if (text.compare(at, 4, "{br}") == 0) {
      out.emplace_back();
      at += 4;
    } else {
      out.back().push_back(text[at++]);
    }
  }
  return out;
}

TEST_F(HelpBoxTest, StatBoxListsBaseValueThenBonusesWithNamesInOneColumn) {
  struct Case {
    std::optional<std::string> style_colour;
    std::vector<std::string> values;  // as marked up
    std::vector<std::string> names;
  };
  // With a style colour, the names, the base value and the zero are wrapped in it, while gains
  // stay green and losses red. A zero bonus is set in the convo font, not the text font.
  const std::vector<Case> cases = {
      {std::nullopt,
       {"<text>7</>", "<text><green>+2</></>", "<text><red>-1</></>", "<convo>0</>"},
       {"<convo>Base Value</>", "<convo>Class</>", "<convo>Iron Sword</>", "<convo>Ring</>"}},
      {"black",
       {"<text><black>7</></>", "<text><green>+2</></>", "<text><red>-1</></>", "<convo><black>0</></>"},
       {"<convo><black>Base Value</></>", "<convo><black>Class</></>", "<convo><black>Iron Sword</></>",
        "<convo><black>Ring</></>"}},
  };
  for (const Case& c : cases) {
    queries->style.font_color = c.style_colour;
    // "Base Value" is given second on purpose: the box must list it first and keep the others in
    // the order given.
    StatDialog box("Strength", {{"Class", 2}, {"Base Value", 7}, {"Iron Sword", -1}, {"Ring", 0}});
    const std::vector<std::string> lines = pieces(box.dialog_text());
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "Strength");
    for (std::size_t i = 0; i < 4; ++i) {
      const std::string& line = lines[i + 1];
      const std::string& value = c.values[i];
      ASSERT_EQ(line.rfind(value + "{max_speed}", 0), 0u) << line;
      // 11 is the length of "{max_speed}" and, below, 16 that of "{starting_speed}". What lies
      // between the two marks is the filler that pushes the name to its column; each filler takes
      // three characters of the string.
      const std::size_t fill_start = value.size() + 11;
      const std::size_t fill_end = line.find("{starting_speed}");
      EXPECT_EQ(line.substr(fill_end + 16), c.names[i]);
      // Written value plus one pixel per filler: the names start at 24.
      const int fillers = static_cast<int>((fill_end - fill_start) / 3);
      // The width has to be measured in the font the value is written in and without its tags. The
      // fillers make up the rest: a value 10 pixels wide needs 14 of them to reach 24.
      const std::string font = value.rfind("<text>", 0) == 0 ? "text" : "convo";
      const std::string written = i == 0 ? "7" : i == 1 ? "+2" : i == 2 ? "-1" : "0";
      EXPECT_EQ(text_width(font, written) + fillers * text_width("convo", StatDialog::kFiller), 24) << written;
    }
    // One line of description and four of bonuses at 16 pixels each, plus 16 for the frame: 96.
    EXPECT_EQ(box.get_height(), 16 * (1 + 4) + 16);
    EXPECT_EQ(box.get_width(), 160);
  }
}

TEST_F(HelpBoxTest, ItemBoxShowsItsFiguresAndSizesItsHeader) {
  queries->items["Iron Sword"] = {"D", "Sword", std::nullopt, 5, 90, 0, false, "1"};
  queries->items["Vulnerary"] = {};
  queries->items["Ledger"] = {std::nullopt, std::nullopt, std::string("Page {e:2}"), std::nullopt, std::nullopt,
                              std::nullopt, true, "0"};
  HelpSubject sword = item("Iron Sword", "A sword.");
  sword.weight = 5;
  HelpSubject staff = item("Vulnerary");
  staff.prf = true;
  const HelpSubject ledger = item("Ledger", "Old pages.");

  // The constant is set before each box is built, and the boxes are compared as built. The sword
  // has rank, range, weight, damage, hit and crit, which makes six; its crit of 0 counts because
  // it has a value.
  db().constants.get("crit")->set_value(true);
  ItemHelpDialog with_crit(sword);
  EXPECT_EQ(with_crit.num_present(), 6);
  EXPECT_EQ(with_crit.vals()[ItemHelpDialog::CRIT], std::optional<std::string>("0"));
  // A header of 48 for this many figures, plus 16 for the single line of description.
  EXPECT_EQ(with_crit.get_height(), 48 + 16);
  EXPECT_EQ(with_crit.get_width(), 160);

  db().constants.get("crit")->set_value(false);
  ItemHelpDialog without_crit(sword);
  EXPECT_EQ(without_crit.num_present(), 5);
  // The query still answers 0 for crit; it is the constant that removes the figure.
  EXPECT_FALSE(without_crit.vals()[ItemHelpDialog::CRIT]);

  ItemHelpDialog plain(staff);
  // The table gives this item no rank, so "Prf" comes from the flag on the subject. With the range
  // that makes two figures, which fit a header of 32.
  EXPECT_EQ(plain.vals()[ItemHelpDialog::RANK], std::optional<std::string>("Prf"));
  EXPECT_EQ(plain.num_present(), 2);
  EXPECT_EQ(plain.get_height(), 32);
  EXPECT_EQ(plain.dlg(), nullptr);

  // The name line: on later pages, or when the item asks; its override is
  // evaluated with the item as "self".
  set_text_evaluator([](std::string_view text, const ValueDict& args) {
    std::string out(text);
    const std::size_t at = out.find("{e:2}");
    if (at != std::string::npos) out.replace(at, 5, "2");
    return out;
  });
  ItemHelpDialog named(ledger);
  EXPECT_EQ(named.name(), "Page 2");
  EXPECT_EQ(named.v_offset(), 16);
  // The header of 32, the name line of 16 and one line of description: 64.
  EXPECT_EQ(named.get_height(), 32 + 16 + 16);
  // The second argument says whether this is the first page. On a later page the sword shows its
  // own name, having no override; on the first page the name is empty, because the item does not
  // ask for it.
  ItemHelpDialog later_page(sword, false);
  EXPECT_EQ(later_page.name(), "Iron Sword");
  ItemHelpDialog first_page(sword, true);
  EXPECT_EQ(first_page.name(), "");

  // Asked for the override unit, else the owner, else no unit.
  queries->units["Seth"] = HelpUnit{"Seth", Value("Seth")};
  HelpSubject owned = sword;
  owned.owner_nid = "Seth";
  // The boxes built earlier in this test have asked for ranges too, so the list is emptied first.
  queries->asked_with.clear();
  const HelpUnit eirika{"Eirika", Value("Eirika")};
  // The three are constructed in the order written, so the recorded order is certain. The first
  // has both an owner and an override unit, and the override wins. Each box asks for its range
  // once.
  ItemHelpDialog a(owned, true, &eirika), b(owned), c(sword);
  EXPECT_EQ(queries->asked_with, (std::vector<std::string>{"Eirika", "Seth", ""}));
}

TEST_F(HelpBoxTest, SkillBoxNamesItsChargeAndEvaluatesForItsUnit) {
  // Puts the "unit" argument in place of "{unit}", so the description shows which unit the box
  // passed. The index is checked against the size, and without such an argument the text stays
  // unchanged.
  set_text_evaluator([](std::string_view text, const ValueDict& args) {
    std::string out(text);
    const std::size_t at = out.find("{unit}");
    const std::size_t unit = args.entries.position_of(std::string_view("unit"));
    if (at != std::string::npos && unit < args.entries.size())
      out.replace(at, 6, args.entries[unit].second.as_string());
    return out;
  });
  queries->units["Seth"] = HelpUnit{"Seth", Value("Seth")};
  struct Case {
    std::optional<std::int64_t> charge, total;
    bool override_unit;
    std::string name, first_line;
  };
  // The charge joins the name when there is a total to set it against: 2 of 5 gives "Sol 2 / 5",
  // while a total of 0, or no data, leaves the plain name. The second case also shows the override
  // unit winning over the owner.
  for (const Case& c : {Case{2, 5, false, "Sol 2 / 5", "Heals Seth"}, Case{2, 0, true, "Sol", "Heals Eirika"},
                        Case{std::nullopt, std::nullopt, false, "Sol", "Heals Seth"}}) {
    HelpSubject skill = item("Sol", "Heals {unit}");
    skill.owner_nid = "Seth";
    // An entry is added only when the case has a value, so the last case tests missing keys and
    // not empty ones.
    if (c.charge) skill.data.entries.emplace_back(Value("charge"), Value(*c.charge));
    if (c.total) skill.data.entries.emplace_back(Value("total_charge"), Value(*c.total));
    const HelpUnit eirika{"Eirika", Value("Eirika")};
    SkillHelpDialog box(skill, true, c.override_unit ? &eirika : nullptr);
    EXPECT_EQ(box.name(), c.name);
    ASSERT_FALSE(box.lines().empty());
    EXPECT_EQ(box.lines()[0], c.first_line);
  }
  queries->skill_name_overrides["Sol"] = "Sol II";
  // The override applies to a later page; the first page keeps the skill's own name even though an
  // override exists.
  EXPECT_EQ(SkillHelpDialog(item("Sol"), false).name(), "Sol II");
  EXPECT_EQ(SkillHelpDialog(item("Sol"), true).name(), "Sol");
}

TEST_F(HelpBoxTest, DescriptionBreaksAtMarksBeforeSplitting) {
  // The "{br}" mark and the newline both end a line, so one string gives three lines and a height
  // of 3 * 16 + 16 = 64. In the second box the name takes a line of its own, which makes two lines
  // and 48.
  HelpDialog box("First part{br}Second part\nThird", "");
  EXPECT_EQ(box.lines(), (std::vector<std::string>{"First part", "Second part", "Third"}));
  EXPECT_EQ(box.get_height(), 16 * 3 + 16);
  HelpDialog named("One line", "A name");
  EXPECT_EQ(named.get_height(), 16 * 2 + 16);
  EXPECT_EQ(named.get_width() % 8, 0);
}

}  // namespace
}  // namespace qv
