// The dialog log: cleaning, speakers' chibis, entry layout, scrolling, the
// LogDialog action both ways, the save, the "dialog_log" screen's picture.

#include "events/dialog_log.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/database/database.h"
#include "data/resources/resources.h"
#include "engine/actions/record_actions.h"
#include "engine/game/controller_factory.h"
#include "engine/game/game_save.h"
#include "engine/game/game_state.h"
#include "engine/graphics/text/font_registry.h"
#include "engine/objects/unit_object.h"
#include "engine/platform/surface_ops.h"
#include "harness/demo_game.h"
#include "harness/golden_image.h"
#include "utilities/save_format.h"

namespace qv {
namespace {

// Each pair gives a raw line and its cleaned form. In the first, "|" becomes {br}, {w} is dropped
// and the two spaces around the gap shrink to one. In the second, {clear} and {sub_break} also
// turn into {br}, while the outer spaces and the final newline go. Style tags such as <red>
// survive, since the log still draws them.
TEST(DialogLogText, CleaningKeepsBreaksAndTags) {
  const std::pair<const char*, const char*> cases[] = {
      {"Hello|there{w}  friend", "Hello{br}there friend"},
      {"  a{clear}b{sub_break}c{br}d\n", "a{br}b{br}c{br}d"},
      {"x{semicolon} {lt}y{gt} <red>z</>", "x; <y> <red>z</>"},
      {"{speed:2}fast{max_speed}{p}", "fast"},
  };
  for (const auto& [text, cleaned] : cases) EXPECT_EQ(clean_speak_text(text), cleaned) << text;
}

class LogFactory final : public ControllerFactory {
 public:
  std::unique_ptr<DialogBacklog> make_dialog_log() override { return std::make_unique<DialogLog>(game().services(), &game()); }
};

class DialogLogTest : public test::DemoFixture {
 protected:
  void SetUp() override {
    DemoFixture::SetUp();
    load_fonts();
    install_controller_factory(std::make_unique<LogFactory>());
    g.register_unit(UnitObject::from_prefab(*db().units.get("Alden")));
  }
  // The cast is unchecked, so g.dialog_log must hold a DialogLog when this is called. It reads the
  // pointer afresh on each call, so it stays right after a test or a load puts another log there.
  DialogLog& log() { return static_cast<DialogLog&>(*g.dialog_log); }
};

TEST_F(DialogLogTest, SpeakersGetTheirUnitsOrPortraitsChibi) {
  DialogLog dialog_log(g.services(), &g);
  EXPECT_EQ(dialog_log.get_chibi("Alden").get_size(), (engine::Size{32, 32}));
  EXPECT_EQ(dialog_log.get_chibi("Soldier").get_size(), (engine::Size{32, 32}));
  EXPECT_FALSE(dialog_log.get_chibi("Villager"));

  // Without a chibi the text still starts 32 pixels in.
  DialogLogEntry villager("Villager", Surface(), "Fine weather.");
  // One line of text gives 16 for the name row plus 16 for the line, 32 in all, with or without a
  // chibi.
  EXPECT_EQ(villager.height(), 32);
  // The surface begins transparent, so anything the entry drew in the left 32 columns would show
  // up as a nonzero alpha.
  Surface picture = engine::create_surface({240, 40}, true);
  villager.draw(picture, 0, 0);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 32; ++x) ASSERT_EQ(picture.get_at(x, y).a, 0) << x << "," << y;
  // Long text wraps to 208 pixels; each line adds a row.
  DialogLogEntry wordy("", Surface(), std::string(60, 'w') + " end{br}next");
  // The {br} forces a break of its own, so "next" stands alone on the last line however the long
  // word before it wraps.
  EXPECT_EQ(wordy.text_lines().back(), "next");
  // The name row's 16 pixels count even though the speaker here is empty.
  EXPECT_EQ(wordy.height(), 16 + 16 * static_cast<int>(wordy.text_lines().size()));
}

TEST_F(DialogLogTest, ScrollsOnlyOverWhatDoesNotFit) {
  DialogLogUI ui;
  ui.add_entry("Alden", Surface(), "One.");
  ui.add_entry("Alden", Surface(), "Two.");
  EXPECT_EQ(ui.scroll_up(), 0);  // 64 pixels fit on the screen
  for (int i = 0; i < 4; ++i) ui.add_entry("Alden", Surface(), "More.{br}And more.");
  // 2 x 32 + 4 x 48 = 256: 96 pixels to scroll, 4 a step.
  int scrolled = 0;
  // 96 pixels at 4 a step take 24 calls. The other 6 run against the top and return 0, so the sum
  // shows that each call reports the pixels really moved.
  for (int i = 0; i < 30; ++i) scrolled += ui.scroll_up();
  EXPECT_EQ(scrolled, 96);
  EXPECT_EQ(ui.scroll(), 96);
  EXPECT_EQ(ui.scroll_down(), 4);
  // The offset counts up from the newest line: 96 less the step down leaves 92, and that is the
  // distance the jump reports. At offset 0 the next step down has nowhere to go.
  EXPECT_EQ(ui.scroll_to_bottom(), 92);
  EXPECT_EQ(ui.scroll_down(), 0);
}

TEST_F(DialogLogTest, LogDialogAddsAndItsReversalDropsTheNewest) {
  g.dialog_log = std::make_unique<DialogLog>(g.services(), &g);
  LogDialog first("Alden", "Hello|there");
  LogDialog second("Villager", "Hi{w}");
  first.apply(game());
  second.apply(game());
  EXPECT_EQ(log().ui().size(), 2u);
  // Reversal removes the newest entry, so actions have to be reversed in the opposite order to the
  // one they were applied in. Reversing the second leaves Alden's line, held in its cleaned form.
  second.reverse(game());
  ASSERT_EQ(log().entries().size(), 1u);
  EXPECT_EQ(log().entries()[0], (std::pair<std::string, std::string>{"Alden", "Hello{br}there"}));
  EXPECT_EQ(log().ui().size(), 1u);
}

TEST_F(DialogLogTest, SaveAndLoadKeepTheBacklog) {
  register_game_save_types(g.save_types());
  g.dialog_log = std::make_unique<DialogLog>(g.services(), &g);
  g.dialog_log->append("Alden", "We march|at dawn.");
  g.dialog_log->append("Soldier", "Yes, my lord.");
  const std::string bytes = write_save_bytes(g.save().first, g.save_types());
  // Emptying the live log first means that entries found after the load can only have come from
  // the bytes.
  g.dialog_log->clear();
  g.load(read_save_bytes(bytes, g.save_types()));
  ASSERT_EQ(log().entries().size(), 2u);
  EXPECT_EQ(log().entries()[0].second, "We march{br}at dawn.");
  EXPECT_EQ(log().entries()[1].first, "Soldier");
  EXPECT_EQ(log().ui().size(), 2u);
  // Checks that the drawn entries come back with their pictures, and not just the speaker and text
  // pairs.
  EXPECT_EQ(log().ui().entries()[1].chibi().get_width(), 32);
}

TEST_F(DialogLogTest, BacklogScreenGolden) {
  DialogLog dialog_log(g.services(), &g);
  dialog_log.append("Alden", "We hold the ford until the others come.");
  dialog_log.append("Villager", "The water is low this time of year.|Mind the stones.");
  dialog_log.append("Soldier", "Riders on the hill!");
  Surface picture = engine::create_surface({240, 160});
  // An opaque backdrop makes whatever the view leaves uncovered or see-through part of the
  // compared picture. Of the three speakers, Villager covers the layout without a chibi.
  engine::fill(picture, {72, 120, 72, 255});
  dialog_log.view()->draw(picture);
  EXPECT_GOLDEN(picture, "dialog_log_screen");
}

}  // namespace
}  // namespace qv
