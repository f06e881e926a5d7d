// The four-page info screen's rules: turning pages past a missing notes
// page and counting them, the stat columns and the extra rows the
// constants ask for, growth colours, a growth's breakdown, and the talk
// partner a unit names.

#include "engine/screens/info/info_pages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/database/database.h"
#include "engine/game/game_state.h"
#include "engine/objects/unit_object.h"
#include "engine/screens/screen_fixture.h"

namespace qv::test {
namespace {

// The rules are called directly with the database and the unit, with no screen opened. Tests
// change constants, stats and classes in place and then ask the rule again.
class InfoPagesTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // The level is started so that the tests have Alden to ask for.
    g.start_level("0");
  }
  // The constant's entry is dereferenced unchecked, so the name must be one the database knows.
  static void set(std::string_view constant, bool on) { db().constants.get(constant)->set_value(Value(on)); }
};

TEST_F(InfoPagesTest, PagesTurnRoundPastAMissingNotesPageAndCountThemselves) {
  struct Case {
    std::string_view from;
    int direction;
    bool notes;
    std::string_view to;
  };
  // The steps next to the notes page are tried both ways. From support_skills, RIGHT goes to notes
  // when there are any and wraps to personal_data when not, and LEFT from personal_data mirrors
  // this.
  for (const Case& c : {Case{"personal_data", 1, false, "equipment"}, Case{"equipment", 1, false, "support_skills"},
                        Case{"support_skills", 1, false, "personal_data"},
                        Case{"personal_data", -1, false, "support_skills"},
                        Case{"support_skills", 1, true, "notes"}, Case{"notes", 1, true, "personal_data"},
                        Case{"personal_data", -1, true, "notes"}})
    EXPECT_EQ(turn_page(c.from, c.direction, c.notes), c.to) << c.from << " " << c.direction << " " << c.notes;
  EXPECT_EQ(page_counter("personal_data", false), "1/3");
  EXPECT_EQ(page_counter("support_skills", false), "3/3");
  EXPECT_EQ(page_counter("notes", true), "4/4");
}

// extra_row_order() lists what the constants ask for without regard to room, and extra_rows() cuts
// that list to the rows the right column has left.
TEST_F(InfoPagesTest, ExtraRowsFollowTheConstantsAndFillTheRightColumnToSixRows) {
  using R = ExtraRow;
  // The demo: rating on, the rest off.
  EXPECT_EQ(extra_row_order(db(), false), (std::vector<R>{R::TRV, R::AID, R::RAT}));
  const StatColumns columns = stat_columns(db());
  EXPECT_EQ(columns.left, (std::vector<std::string>{"HP", "STR", "MAG", "SKL", "SPD"}));
  EXPECT_EQ(columns.right, (std::vector<std::string>{"LCK", "DEF", "RES", "CON", "MOV"}));
  EXPECT_FALSE(columns.extra_row);
  // Five of six rows are taken by stats, so one of the three wanted rows fits. With six taken,
  // none does.
  EXPECT_EQ(extra_rows(db(), false, columns.right.size()), (std::vector<R>{R::TRV})) << "the demo keeps TRV";
  EXPECT_TRUE(extra_rows(db(), false, 6).empty());

  for (const char* constant : {"talk_display", "pairup", "lead"}) set(constant, true);
  EXPECT_EQ(extra_row_order(db(), true), (std::vector<R>{R::MANA, R::TRV, R::GAUGE, R::AID, R::TALK, R::RAT, R::LEAD}));
  // Seven rows are wanted here, but two stats leave only 6 - 2 = 4.
  EXPECT_EQ(extra_rows(db(), true, 2).size(), 4u);
  set("attack_stance_only", true);
  // The three constants set above are still on, so talk and lead stay. The mana row goes because
  // its flag is now false.
  EXPECT_EQ(extra_row_order(db(), false), (std::vector<R>{R::TALK, R::RAT, R::LEAD}))
      << "pair-up in attack stance only: no rescue rows and no gauge";

  // Seven left stats: both columns take seven rows.
  for (const char* nid : {"LCK", "DEF"}) db().stats.get(nid)->position = "left";
  // Moving two stats gives 5 + 2 = 7 on the left, one more than the usual six, and this sets
  // extra_row.
  const StatColumns seven = stat_columns(db());
  EXPECT_TRUE(seven.extra_row);
  EXPECT_EQ(seven.left.size(), 7u);
  EXPECT_EQ(seven.right, (std::vector<std::string>{"RES", "CON", "MOV"}));
}

TEST_F(InfoPagesTest, GrowthRatesTakeTheirBandsColour) {
  struct Case {
    int rate;
    std::string_view color;
  };
  // A band includes its upper end: 20 is still red-orange and 21 is the next colour. Rates outside
  // the bands, above 90 or below 0, share the last colour.
  for (const Case& c : {Case{0, "red-orange"}, Case{20, "red-orange"}, Case{21, "light-red"}, Case{40, "pink-orange"},
                        Case{50, "light-orange"}, Case{55, "corn-yellow"}, Case{70, "light-green"},
                        Case{80, "olive-green"}, Case{90, "soft-green"}, Case{91, "yellow-green"},
                        Case{-5, "yellow-green"}})
    EXPECT_EQ(growth_color(c.rate), c.color) << c.rate;
}

TEST_F(InfoPagesTest, AGrowthBreaksDownByItsSourcesWithTheClassBonusInTheBaseUnderTheAlternativeFormat) {
  const auto alden = g.get_unit("Alden");
  alden->growths.set("STR", 40);
  alden->growths.set("SKL", 30);
  db().classes.get(*alden->klass)->growth_bonus.set("STR", 10);
  // The bonus is set to 0 outright, so its missing line comes from the rule and not from whatever
  // the class data holds.
  db().classes.get(*alden->klass)->growth_bonus.set("SKL", 0);
  set("alt_growth_format", false);
  const StatDialog::Bonuses str = growth_breakdown(*alden, "STR");
  // Other sources may follow, so only the first two lines are fixed.
  ASSERT_GE(str.size(), 2u);
  EXPECT_EQ(str[0], (std::pair<std::string, std::int64_t>{"Base Value", 40}));
  EXPECT_EQ(str[1], (std::pair<std::string, std::int64_t>{"Class Bonus", 10}));
  for (const auto& [source, amount] : growth_breakdown(*alden, "SKL"))
    EXPECT_NE(source, "Class Bonus") << "a bonus of 0 is left out";

  set("alt_growth_format", true);
  const StatDialog::Bonuses alt = growth_breakdown(*alden, "STR");
  ASSERT_FALSE(alt.empty());
  // The class bonus is folded into the base, 40 + 10 = 50, and so must not appear again on a line
  // of its own.
  EXPECT_EQ(alt[0], (std::pair<std::string, std::int64_t>{"Base Value", 50}));
  for (const auto& [source, amount] : alt) EXPECT_NE(source, "Class Bonus");
}

TEST_F(InfoPagesTest, TheTalkPartnerIsTheFirstTalkNotHidden) {
  const auto alden = g.get_unit("Alden");
  EXPECT_EQ(talk_partner(g, *alden), std::nullopt);
  // The order of the list decides. The first pair does not count for Alden because he stands
  // second in it, so Vesk is his first partner and Brisa the next once Vesk is hidden.
  g.talk_options = {{"Brisa", "Alden"}, {"Alden", "Vesk"}, {"Alden", "Brisa"}};
  g.talk_hidden = {{"Alden", "Vesk"}};
  EXPECT_EQ(talk_partner(g, *alden), std::optional<std::string>("Brisa")) << "a hidden talk is never named";
  g.talk_hidden.clear();
  EXPECT_EQ(talk_partner(g, *alden), std::optional<std::string>("Vesk"));
}

}  // namespace
}  // namespace qv::test
