// The support screens: the base's ("base_supports") over the demo's
// Alden and Brisa (C at 20 points, B at 45, A at 80), whose ranks turn
// from grey to green to white as they are reached and viewed, and the
// title's support room ("extras_supports"), which replays what any
// playthrough unlocked without touching the game.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/database/support_pair.h"
#include "engine/game/controllers/event_queue.h"
#include "engine/game/persistent_records.h"
#include "engine/rules/support_controller.h"
#include "engine/rules/support_pair.h"
#include "engine/screens/base/base_supports_state.h"
#include "engine/screens/base/support_display.h"
#include "harness/golden_image.h"
#include "harness/same_pixels.h"
#include "harness/base_fixture.h"

namespace qv {
namespace {

using test::Names;
using Colours = std::vector<std::pair<std::string, std::string>>;

const std::string kPair = "Alden | Brisa";

// Keeps the triggers fired, with their fields.
class TriggerRecorder final : public EventQueue {
 public:
  Value save() const override { return Value::list(); }
  // Stores a copy of the trigger and answers false without starting anything, so the support
  // screen stays on top and a second SELECT can be pressed on the same rank.
  bool trigger(const EventTrigger& t) override {
    fired.push_back(t);
    return false;
  }
  std::vector<EventTrigger> fired;
};

class BaseSupportsTest : public test::BaseScreenFixture {
 protected:
  // The game variable and the database constant are both set before any test calls open_base(),
  // because open_supports() then picks "Supports" from the menu built there.
  void SetUp() override {
    BaseScreenFixture::SetUp();
    g.game_vars.set("_supports", Value(true));
    db().support_constants.get("base_convos")->set_value(Value(true));
  }
  // Tests call this again and again and count on getting the same pair back: points added through
  // one call must show in the ranks read through the next. It makes the pair in the game when it
  // is missing, so a test that checks that no pair was made must use get_pair instead.
  SupportPair& pair() { return *g.supports->create_pair(kPair); }
  // Goes in through the base's own menu rather than pushing the state directly. The reference
  // returned belongs to the state on top of the stack, so it must not be used once that screen has
  // been left.
  BaseSupportsState& open_supports() {
    choose(*open_base().menu(), "Supports");
    EXPECT_TRUE(arrive("base_supports"));
    return top<BaseSupportsState>();
  }
  // A support pair of Alden with a partner of one rank.
  void add_partner(const std::string& partner) {
    // The partner need not be a unit of the game. The pair is still listed, and a name without a
    // unit, such as "Friend 9", gives a row called "---".
    SupportPairPrefab prefab;
    prefab.unit1 = "Alden";
    prefab.unit2 = partner;
    SupportRankRequirement rank;
    rank.support_rank = "C";
    prefab.requirements.push_back(rank);
    db().support_pairs.append(std::move(prefab));
  }
  Colours colours(const SupportDisplay& display, const std::string& partner) {
    return display._process_support_partner(partner, false).rank_colors;
  }
};

TEST_F(BaseSupportsTest, AReachedRankPlaysOnceThenReplaysAndALaterRankPlaysError) {
  BaseSupportsState& screen = open_supports();
  SupportDisplay& display = *screen.display();
  EXPECT_EQ(display.unit_nid(), "Alden");
  EXPECT_EQ(display.options(), (Names{"Brisa", "Dara"})) << "in support pair order";
  EXPECT_EQ(colours(display, "Brisa"), (Colours{{"C", "grey"}, {"B", "grey"}, {"A", "grey"}}));
  // 20 points is exactly C's threshold, so C turns green, while B at 45 and A at 80 stay grey.
  pair().increment_points(20);
  EXPECT_EQ(colours(display, "Brisa"), (Colours{{"C", "green"}, {"B", "grey"}, {"A", "grey"}}));

  auto recorder = std::make_unique<TriggerRecorder>();
  // The reference is taken before the recorder is moved into the game. Moving a unique_ptr hands
  // over ownership without moving the object, so the reference stays good for as long as g.events
  // holds the recorder.
  TriggerRecorder& fired = *recorder;
  g.events = std::move(recorder);
  frame("RIGHT");
  ASSERT_TRUE(screen.in_display());
  frame("SELECT");
  frame("SELECT");
  ASSERT_EQ(fired.fired.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const EventTrigger& t = fired.fired[i];
    EXPECT_EQ(t.nid, "on_support");
    EXPECT_EQ(t.unit1, g.get_unit("Alden"));
    EXPECT_EQ(t.unit2, g.get_unit("Brisa"));
    EXPECT_EQ(t.extra.get(Value("support_rank_nid")), Value("C"));
    EXPECT_EQ(t.extra.get(Value("is_replay")), Value(i == 1)) << "the first view is not a replay, the second is";
  }
  // Viewing C moved it from the locked ranks to the unlocked ones, which is why locked_ranks is
  // empty. The viewed rank's colour is then the empty string rather than "green".
  EXPECT_EQ(pair().unlocked_ranks, Names{"C"});
  EXPECT_TRUE(pair().locked_ranks.empty());
  EXPECT_TRUE(RECORDS().check_support_unlocked(kPair, "C")) << "the support room offers it from now on";
  EXPECT_EQ(colours(display, "Brisa"), (Colours{{"C", ""}, {"B", "grey"}, {"A", "grey"}}));

  frame("RIGHT");
  EXPECT_EQ(display.rank_idx(), 1);
  // Empties the sounds gathered by the earlier key presses, so that the next take_sounds() holds
  // just what the SELECT on B played.
  take_sounds();
  frame("SELECT");
  EXPECT_EQ(take_sounds(), Names{"Error"});
  EXPECT_EQ(fired.fired.size(), 2u) << "B is not reached";
}

TEST_F(BaseSupportsTest, APartnerOutsideThePartyIsASilhouetteThatKeepsItsLetters) {
  pair().increment_points(20);
  // The unit still exists and its pair still has 20 points; just its party differs. The name is
  // hidden but the ranks are kept, unlike in the support room, where an unmet partner gets an
  // empty rank list.
  g.get_unit("Brisa")->party = "elsewhere";
  BaseSupportsState& screen = open_supports();
  const SupportPartner row = screen.display()->_process_support_partner("Brisa", false);
  EXPECT_EQ(row.name, "---");
  EXPECT_TRUE(row.map_sprite) << "a black silhouette";
  EXPECT_EQ(row.rank_colors, (Colours{{"C", "green"}, {"B", "grey"}, {"A", "grey"}}));
}

TEST_F(BaseSupportsTest, TheFocusLeavesThePanelOnlyOnAFreshLeftAtTheFirstRank) {
  BaseSupportsState& screen = open_supports();
  SupportDisplay& display = *screen.display();
  frame("SELECT");
  ASSERT_TRUE(screen.in_display()) << "SELECT on the table gives the panel the focus";
  frame("RIGHT");
  EXPECT_EQ(display.rank_idx(), 1);
  frame("LEFT");
  EXPECT_TRUE(screen.in_display());
  EXPECT_EQ(display.rank_idx(), 0);
  // The argument tells a fresh press (true) from a held key (false). The direct call stands for
  // the held key, since frame("LEFT") counts as a fresh press, as the next steps show.
  EXPECT_TRUE(display.move_left(false)) << "a held LEFT stays at the first rank";
  EXPECT_TRUE(screen.in_display());
  frame("LEFT");
  EXPECT_FALSE(screen.in_display()) << "a fresh LEFT at the first rank leaves";
  // RIGHT gives the panel the focus again, so that the first BACK has a panel to leave. The second
  // BACK then closes the screen itself.
  frame("RIGHT");
  frame("BACK");
  EXPECT_FALSE(screen.in_display()) << "BACK leaves the panel first";
  EXPECT_EQ(g.state().current(), "base_supports");
  frame("BACK");
  EXPECT_TRUE(run_until_top("base_main"));
}

TEST_F(BaseSupportsTest, MoreThanEightPartnersScrollWithTheCursorOnTheFifthRow) {
  for (int i = 1; i <= 9; ++i) add_partner("Friend " + std::to_string(i));
  BaseSupportsState& screen = open_supports();
  SupportDisplay& display = *screen.display();
  ASSERT_EQ(display.options().size(), 11u) << "Brisa, Dara and the nine";
  frame("RIGHT");
  std::vector<int> firsts;
  for (int i = 0; i < 10; ++i) {
    firsts.push_back(display.first_visible());
    frame("DOWN");
  }
  firsts.push_back(display.first_visible());
  // With eight rows visible and the cursor kept on the fifth, the first row is the cursor less 4,
  // held between 0 and 11 - 8 = 3. Cursor 4 gives 0, cursor 5 gives 1, cursor 7 gives 3, and
  // cursors 8 to 10 stay at 3.
  EXPECT_EQ(firsts, (std::vector<int>{0, 0, 0, 0, 0, 1, 2, 3, 3, 3, 3}));
  EXPECT_EQ(display.char_idx(), 10);
  EXPECT_EQ(display._process_support_partner("Friend 9", false).name, "---") << "no such unit";
  frame("DOWN");
  EXPECT_EQ(display.char_idx(), 0) << "a fresh press past the last partner wraps";
  EXPECT_FALSE(display.move_up(false)) << "a held one does not";
}

TEST_F(BaseSupportsTest, GoldenSupportPanel) {
  pair().increment_points(20);
  // Seven friends with Brisa and Dara make nine partners, one more than the eight visible rows, so
  // the picture is of a list that has to scroll.
  for (int i = 1; i <= 7; ++i) add_partner("Friend " + std::to_string(i));
  open_supports();
  frame("RIGHT");
  for (int i = 0; i < 5; ++i) frame();
  EXPECT_GOLDEN(picture, "base_supports_panel");
}

// The panel paints its rows again only when one looks different; through
// the changes a game makes between frames it shows what a panel made at
// that moment shows.
TEST_F(BaseSupportsTest, ThePanelKeptFromFrameToFrameShowsWhatANewPanelShows) {
  for (int i = 1; i <= 7; ++i) add_partner("Friend " + std::to_string(i));
  BaseSupportsState& screen = open_supports();
  SupportDisplay& kept = *screen.display();
  // The hand bobs one step a drawn frame: a new panel is drawn as often.
  int hand_frames = 0;
  // The panel left of its scroll bar, whose arrows pulse with every frame
  // drawn since the screen opened.
  const auto drawn = [](SupportDisplay& display) {
    Surface screen = engine::create_surface({240, 160});
    display.draw(screen);
    // Cuts away the last 12 pixels of the panel's width, where the scroll bar is. A new panel and
    // the kept one could differ there without any row being wrong.
    return engine::subsurface(screen, {SupportDisplay::TOPLEFT.x, 0, SupportDisplay::WIDTH - 12, 160});
  };
  struct Step {
    const char* what;
    std::function<void()> apply;
  };
  // The steps build on one another and the kept panel is never rebuilt, so their order matters.
  // The last one moves the cursor from row 2 to row 7 of nine partners, which makes the list
  // scroll.
  const std::vector<Step> steps{
      {"as opened", [] {}},
      {"the clock runs: the sprites step", [&] { EventFixture::frame(200); }},
      {"C reached", [&] { pair().increment_points(20); }},
      {"the focus in the panel", [&] { kept.draw_cursor = true; }},
      {"the cursor two rows down", [&] {
         kept.move_down(true);
         kept.move_down(true);
       }},
      {"Brisa falls", [&] { g.get_unit("Brisa")->dead = true; }},
      {"Brisa leaves the party", [&] { g.get_unit("Brisa")->party = "elsewhere"; }},
      {"the list scrolls", [&] {
         for (int i = 0; i < 5; ++i) kept.move_down(true);
       }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.apply();
    // The kept panel is drawn once a step, after the change is applied, so that it must notice the
    // change by itself.
    const Surface shown = drawn(kept);
    if (kept.draw_cursor) ++hand_frames;
    SupportDisplay made(g);
    // Brings the new panel to the same unit, focus and cursor row as the kept one. The cursor is
    // walked down with held moves, which do not wrap.
    made.update_entry("Alden");
    made.draw_cursor = kept.draw_cursor;
    while (made.char_idx() < kept.char_idx()) made.move_down(false);
    // Draws one time fewer than the hand has been drawn, because the comparison below draws once
    // more. In the last step the hand has been shown in five steps, so four draws here and the
    // compared one make five.
    for (int i = 1; i < hand_frames; ++i) drawn(made);
    EXPECT_TRUE(test::same_pixels(shown, drawn(made)));
  }
}

// The support room over the title's stack: no game in play is touched.
class SupportRoomTest : public BaseSupportsTest {
 protected:
  void SetUp() override {
    BaseSupportsTest::SetUp();
    // No unit met yet: the level's start met the party.
    RECORDS().replace("_loaded_units", Value::list());
  }
  // Callers assert on the result before they take the top state as a support screen, since the
  // cast needs that screen to be there.
  bool open_room() {
    g.state().change("extras_supports");
    return arrive("extras_supports", 60);
  }
};

TEST_F(SupportRoomTest, OnlyMetUnitsShowAndAnUnmetPartnerHasNoRanks) {
  RECORDS().mark_unit_as_loaded("Alden");
  // C is unlocked in the records although Brisa is not marked as met, which shows that an unlocked
  // rank alone does not make her ranks visible.
  RECORDS().unlock_support_rank(kPair, "C");
  ASSERT_TRUE(open_room());
  auto& room = top<BaseSupportsState>();
  SupportDisplay& display = *room.display();
  EXPECT_EQ(display.unit_nid(), "Alden") << "Brisa was never met";
  const SupportPartner row = display._process_support_partner("Brisa", false);
  EXPECT_EQ(row.name, "---");
  EXPECT_TRUE(row.rank_colors.empty());
  frame("RIGHT");
  take_sounds();
  frame("SELECT");
  EXPECT_TRUE(played("Error"));
  EXPECT_EQ(g.state().current(), "extras_supports");
}

TEST_F(SupportRoomTest, AnUnlockedRankReplaysAsAMockEventThatChangesNothing) {
  RECORDS().mark_unit_as_loaded("Alden");
  RECORDS().mark_unit_as_loaded("Brisa");
  RECORDS().unlock_support_rank(kPair, "C");
  ASSERT_TRUE(open_room());
  SupportDisplay& display = *top<BaseSupportsState>().display();
  EXPECT_EQ(colours(display, "Brisa"), (Colours{{"C", ""}, {"B", "grey"}, {"A", "grey"}}));
  // A copy, not a reference, so that it keeps the values from before the replay for the comparison
  // at the end.
  const PrimitiveCounter vars_before = g.game_vars;
  frame("RIGHT");
  stacks.clear();
  frame("SELECT");
  EXPECT_TRUE(stacked("mock_event"));
  // Presses SELECT on every tenth frame, starting with the first, to page through the dialog. The
  // limit of 300 frames keeps a replay that does not end from hanging the test.
  for (int i = 0; i < 300 && g.state().current() != "extras_supports"; ++i) frame(i % 10 == 0 ? "SELECT" : "");
  EXPECT_EQ(g.state().current(), "extras_supports") << "the replay's dialog was read to its end";
  EXPECT_TRUE(g.game_vars == vars_before);
  EXPECT_EQ(g.supports->get_pair(kPair), nullptr) << "no pair is made in the game";
}

TEST_F(SupportRoomTest, NoMetUnitPlaysErrorAndCloses) {
  // Does not go through open_room(), because with nobody met the screen closes itself and would
  // not be there to arrive at.
  g.state().change("extras_supports");
  frame();
  frame();
  EXPECT_TRUE(played("Error"));
  EXPECT_EQ(g.state().state_names(), Names{"free"});
}

}  // namespace
}  // namespace qv
