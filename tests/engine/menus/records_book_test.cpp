// The records book's pages over a hand-made chronicle: which chapters are
// listed, who is listed and in what order, what healing counts, the
// fallbacks when nobody scored, and names the database lacks.

#include "engine/menus/records_book.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/database/database.h"
#include "engine/graphics/text/text_render.h"
#include "engine/menus/menu_fixture.h"
#include "engine/platform/surface_ops.h"
#include "engine/rules/recordkeeper.h"
#include "harness/text_recorder.h"

namespace qv::test {
namespace {

using menu_options::LevelRecordOption;
using menu_options::RecordOption;
using menu_options::UnitRecordOption;

// The pages read two sources: the level list in the database, extended here, and the game's
// records, which each test replaces through chronicle().
class RecordsBookTest : public MenuTest {
 protected:
  // Adds three levels that are marked for recording, so a test decides which of them appear by the
  // turns it writes for them.
  void SetUp() override {
    MenuTest::SetUp();
    for (const char* nid : {"L1", "L2", "L3"}) {
      LevelPrefab level;
      level.nid = nid;
      level.name = std::string("Chapter ") + nid;
      level.should_record = true;
      db().levels.append(std::move(level));
    }
    ASSERT_TRUE(g.records);
  }

  // Builds one saved record as a (kind, fields) tuple. The turn is fixed at 1, and the given
  // fields are added beside the turn and the level.
  static Value entry(const std::string& kind, const std::string& level, std::vector<std::pair<std::string, Value>> fields) {
    Value dict = Value::dict({{Value("turn"), Value(1)}, {Value("level_nid"), Value(level)}});
    for (auto& [key, value] : fields) dict.set_item(Value(key), std::move(value));
    return Value::tuple({Value(kind), dict});
  }
  // A plain turn record. The highest n written for a level is the turn count its row shows in
  // these tests.
  static Value turn(const std::string& level, int n) {
    return Value::tuple({Value("Record"), Value::dict({{Value("turn"), Value(n)}, {Value("level_nid"), Value(level)}})});
  }
  static Value kill(const std::string& level, const std::string& killer) {
    return entry("KillRecord", level, {{"killer", Value(killer)}, {"killee", Value("enemy")}});
  }
  // The full amount goes into both damage fields, so no hit here has overkill. Healing uses the
  // same shape, with the healer as dealer and the healed unit as receiver.
  static Value damage(const std::string& level, const std::string& dealer, const std::string& receiver, int amount) {
    return entry("DamageRecord", level,
                 {{"dealer", Value(dealer)}, {"receiver", Value(receiver)}, {"item_nid", Value("x")},
                  {"over_damage", Value(amount)}, {"damage", Value(amount)}, {"kind", Value("hit")}});
  }
  // Replaces the whole record through the restore path. Lists left out are empty, so nothing
  // carries over from an earlier call.
  void chronicle(Value turns, Value kills = Value::list(), Value damages = Value::list(), Value heals = Value::list()) {
    g.records->restore(Value::dict({{Value("turns_taken"), std::move(turns)},
                                    {Value("kills"), std::move(kills)},
                                    {Value("damage"), std::move(damages)},
                                    {Value("healing"), std::move(heals)}}));
  }
  template <typename Row>
  static const Row& row(const menus::Choice& page, int i) {
    // The cast is unchecked: the caller must name the row type that this page really builds at
    // that index.
    return static_cast<const Row&>(page.option(i));
  }
};

TEST_F(RecordsBookTest, WithOneRecordedLevelTheChapterPagesAreEmptyAndNoTurnsAreCounted) {
  add_unit("Alden", "player", std::nullopt);
  // L1 is the only level with records and so counts as the one being played, which the pages leave
  // out. Its 4 turns are therefore missing from the total, which reads 0.
  chronicle(Value::list({turn("L1", 1), turn("L1", 4)}));
  // Created before the page because the total is already written while the page is constructed.
  TextRecorder recorder;
  menus::RecordsDisplay chapters(g);
  EXPECT_EQ(chapters.num_options(), 6);
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(chapters.option(i).ignore) << "an empty row";
  EXPECT_EQ(recorder.find("0")->topleft.x, 92) << "total turns";
  menus::UnitStats alden(g, "Alden");
  EXPECT_TRUE(alden.option(0).ignore);
}

TEST_F(RecordsBookTest, ChaptersListTheirTurnsAndMvpAndUnitsSortBestFirstKeepingOrderOnTies) {
  add_unit("Alden", "player", std::nullopt);
  add_unit("Brisa", "player", std::nullopt);
  add_unit("Corin", "player", std::nullopt);
  // L3 has the latest record and is the level in play, so L1 and L2 are listed. L1 has two turn
  // records but shows 3, the turn reached.
  chronicle(Value::list({turn("L1", 1), turn("L1", 3), turn("L2", 2), turn("L3", 1)}),
            Value::list({kill("L1", "Brisa")}),
            Value::list({damage("L1", "Corin", "enemy", 20), damage("L2", "Alden", "enemy", 5)}),
            Value::list({damage("L1", "Alden", "Alden", 50), damage("L2", "Corin", "Alden", 5)}));

  menus::RecordsDisplay chapters(g);
  ASSERT_FALSE(chapters.option(1).ignore);
  EXPECT_TRUE(chapters.option(2).ignore) << "the level being played is left out";
  EXPECT_EQ(row<RecordOption>(chapters, 0).level_nid, "L1");
  EXPECT_EQ(row<RecordOption>(chapters, 0).turns, 3);
  // Brisa's kill and Corin's 20 damage score the same, and Brisa comes first because she was added
  // before Corin.
  EXPECT_EQ(row<RecordOption>(chapters, 0).mvp_nid, "Brisa") << "20 for a kill beats 20 damage by order";

  menus::ChapterStats first(g, "L1");
  EXPECT_EQ(row<LevelRecordOption>(first, 0).unit_nid, "Brisa");
  EXPECT_EQ(row<LevelRecordOption>(first, 1).unit_nid, "Corin");
  // Alden's only L1 entry is the 50 he healed on himself. It adds nothing, so his row stays out
  // and the third is an empty one.
  EXPECT_TRUE(first.option(2).ignore) << "healing oneself is not counted: Alden scored nothing";

  menus::ChapterStats second(g, "L2");
  // Alden dealt 5 damage and Corin healed 5, so healing another unit weighs the same as damage.
  EXPECT_EQ(row<LevelRecordOption>(second, 0).unit_nid, "Alden") << "5 and 5: unit order";
  EXPECT_EQ(row<LevelRecordOption>(second, 1).unit_nid, "Corin");
  EXPECT_EQ(row<LevelRecordOption>(second, 1).figures.healing, 5);

  // Over both chapters Corin has 20 + 5 = 25, Brisa 20 for her kill and Alden 5, so the order
  // differs from either chapter's own.
  menus::MVPDisplay mvps(g);
  EXPECT_EQ(row<LevelRecordOption>(mvps, 0).unit_nid, "Corin");
  EXPECT_EQ(row<LevelRecordOption>(mvps, 1).unit_nid, "Brisa");
  EXPECT_EQ(row<LevelRecordOption>(mvps, 2).unit_nid, "Alden");
  EXPECT_EQ(row<LevelRecordOption>(mvps, 2).figures.damage, 5);

  menus::UnitStats corin(g, "Corin");
  // A unit's page has one row per chapter in level order: L1 with the damage, then L2 with the
  // healing.
  EXPECT_EQ(row<UnitRecordOption>(corin, 0).figures.damage, 20);
  EXPECT_EQ(row<UnitRecordOption>(corin, 1).figures.healing, 5);
}

TEST_F(RecordsBookTest, ALevelWhereNobodyScoredListsThePartysFirstUnitAndUnknownNamesReadQuestionMarks) {
  auto alden = add_unit("Alden", "player", std::nullopt);
  // The fallback looks among the units of the party, so the unit has to carry the party's nid.
  alden->party = g.party().nid;
  chronicle(Value::list({turn("L1", 1), turn("L2", 1)}));
  menus::ChapterStats page(g, "L1");
  const auto party = g.get_units_in_party();
  ASSERT_FALSE(party.empty());
  // Nobody has a score, yet the page is not left blank: the first party unit is listed with zero
  // figures and the rows after it are ignored.
  EXPECT_EQ(row<LevelRecordOption>(page, 0).unit_nid, "Alden");
  EXPECT_EQ(row<LevelRecordOption>(page, 0).figures.kills, 0);
  EXPECT_TRUE(page.option(1).ignore);

  EXPECT_EQ(menu_options::level_name(db(), "nowhere"), "???");
  EXPECT_EQ(menu_options::unit_name(db(), "nobody"), "???");
  TextRecorder recorder;
  menus::UnitStats stranger(g, "nobody");
  EXPECT_TRUE(recorder.find("???"));
}

TEST_F(RecordsBookTest, ALevelRowsNamesStopShortOfItsTurnsAndAnMvpNameOfItsRoom) {
  struct Case {
    std::string level_name;
    std::string unit_name;
    bool level_cut;
  };
  const std::vector<Case> cases{
      {"Chapter L1", "Alden", false},
      {"Chapter 1: Into the Hills of the Far North", "Alden", true},
      {"Chapter 1", "Sir Bartholomew the Unyielding of Brisen", false},
  };
  // The widths below are measured in the fonts the row draws with, so real ones are needed.
  load_demo_fonts();
  auto unit = add_unit("Hero", "player", std::nullopt);
  for (const Case& c : cases) {
    db().levels.get("L1")->name = c.level_name;
    unit->name = c.unit_name;
    Surface row = engine::create_surface({240, 16}, true);
    TextRecorder recorder;
    // The row draws exactly three texts, in the order level name, turn count, MVP name, and the
    // indices below depend on that order.
    RecordOption(db(), 0, "L1", 9, "Hero").draw(row, 0, 0);
    ASSERT_EQ(recorder.draws.size(), 3u) << c.level_name;
    const TextDraw& level = recorder.draws[0];
    const TextDraw& turns = recorder.draws[1];
    const TextDraw& mvp = recorder.draws[2];
    // Short level names must be drawn whole and the long one must be shortened. A long MVP name,
    // as in the third case, must not cost the level name any letters.
    EXPECT_EQ(level.texts[0] != c.level_name, c.level_cut) << c.level_name;
    // The name's ink ends before the turn count's first digit.
    EXPECT_LT(level.topleft.x + text_ink_width(level.fonts[0], level.texts[0]),
              turns.topleft.x - text_width(turns.fonts[0], turns.texts[0]))
        << level.texts[0];
    // The MVP name has 72 pixels of room, whatever the length of the unit's full name.
    EXPECT_LE(text_ink_width(mvp.fonts[0], mvp.texts[0]), 72) << mvp.texts[0];
  }
}

TEST_F(RecordsBookTest, APartyWithoutUnitsGivesEmptyPagesAndNoMvp) {
  // Two levels have turns, so there is a finished chapter to list. With no units to fall back on,
  // its page and the MVP page hold only ignored rows.
  chronicle(Value::list({turn("L1", 1), turn("L2", 1)}));
  TextRecorder recorder;
  menus::ChapterStats page(g, "L1");
  EXPECT_TRUE(page.option(0).ignore);
  menus::MVPDisplay mvps(g);
  EXPECT_TRUE(mvps.option(0).ignore);
  EXPECT_TRUE(recorder.find("--")) << "no MVP";
}

}  // namespace
}  // namespace qv::test
