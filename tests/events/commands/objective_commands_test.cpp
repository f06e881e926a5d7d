// Chapter 1's objectives changed by events: the new simple objective drops
// onto the screen in the HUD's objective box, rests and is taken away
// before the next line; the win and loss texts change silently.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "utilities/cosmetic_random.h"
#include "engine/graphics/ui/ui_component.h"
#include "engine/map/level_view.h"
#include "engine/objects/level_object.h"
#include "engine/platform/surface_ops.h"
#include "events/commands/scene_command_fixture.h"
#include "harness/golden_image.h"

namespace qv {
namespace {

// Has to equal the name the command gives its component. With another name dropdowns() would find
// nothing, and the tests that expect no box would pass for the wrong reason.
constexpr const char* kDropdown = "_objective_display_simple";

class ObjectiveCommandsTest : public test::MapSceneCommandFixture {
 protected:
  // The base fixture's game is cleared and rebuilt so that level "1" is the one running. The
  // dialog log is created after that, as it takes the game's services.
  void SetUp() override {
    MapSceneCommandFixture::SetUp();
    g.clear();
    g.build_new();
    g.start_level("1");
    g.speak_styles = std::make_unique<SpeakStyleLibrary>();
    g.dialog_log = std::make_unique<DialogLog>(g.services(), &g);
    // The objective box is built through this view, and a fatal failure in SetUp keeps the test
    // body from running without it.
    ASSERT_NE(g.level_view(), nullptr);
  }
  // A reference into the running level, so each call sees the latest text; copy a field to compare
  // it with a later state.
  const LevelObjective& objective() { return g.level()->objective; }
  // The drop-downs in the event's foreground overlay.
  static std::vector<std::shared_ptr<ui_framework::UIComponent>> dropdowns(Event& event) {
    std::vector<std::shared_ptr<ui_framework::UIComponent>> found;
    // Disabled boxes are returned too, so a test asks enabled() to learn whether one is still
    // showing.
    for (const auto& child : event.foreground_overlay_ui->children())
      if (child->name() == kDropdown) found.push_back(child);
    return found;
  }
  // One frame of the event drawn on a fresh screen.
  Surface drawn(Event& event) {
    // A new surface each time, so a box drawn at an earlier height leaves no trace in the picture.
    Surface screen = engine::create_surface({240, 160});
    for (int y = 0; y < 160; y += 16)
      for (int x = 0; x < 240; x += 16)
        engine::fill(screen, ((x + y) / 16) % 2 ? engine::Color{96, 160, 96, 255} : engine::Color{64, 128, 64, 255},
                     engine::Rect{x, y, 16, 16});
    event.draw(screen);
    return screen;
  }
  // Frames of the event as the game plays them, drawn and updated.
  void play(Event& event, std::int64_t ms) {
    // Time moves in steps of 100 ms, each one drawn and then updated; a length that isn't a
    // multiple of 100 is rounded up to a whole step.
    for (std::int64_t t = 0; t < ms; t += 100) {
      frame(100);
      drawn(event);
      event.update();
    }
  }
};

TEST_F(ObjectiveCommandsTest, TheNewObjectiveDropsInRestsAndIsGoneBeforeTheNextLine) {
  auto event = make("change_objective_simple;Hold the {eval:'bridge'}\nlevel_var;next;1");
  event->update();
  EXPECT_EQ(objective().simple, "Hold the {eval:'bridge'}") << "stored as written";
  auto shown = dropdowns(*event);
  ASSERT_EQ(shown.size(), 1u);
  const auto dropdown = shown[0];
  // The HUD's objective box of the new text, centred on x = 124.
  const Surface box = g.level_view()->ui_view()->create_obj_info();
  EXPECT_EQ(dropdown->width(), box.get_width());
  EXPECT_EQ(dropdown->height(), box.get_height());
  EXPECT_EQ(held_for(*event), 2000);
  EXPECT_TRUE(ran.empty());

  drawn(*event);
  EXPECT_EQ(dropdown->offset(), (Point{124 - box.get_width() / 2, 1}));
  // Halfway down: at 500 ms the box must have left y = 1 but not yet reached its resting place at
  // y = 74.
  frame(500);
  drawn(*event);
  EXPECT_GT(dropdown->offset().y, 1);
  EXPECT_LT(dropdown->offset().y, 74);
  frame(600);
  drawn(*event);
  EXPECT_EQ(dropdown->offset(), (Point{124 - box.get_width() / 2, 74}));
  // 1100 ms have passed of the 2000 ms wait, so this update must neither hide the box nor let the
  // next line run.
  event->update();
  EXPECT_TRUE(dropdown->enabled());
  EXPECT_TRUE(ran.empty());

  // Brings the total to 2100 ms, past the wait: the same update hides the box and runs the next
  // command.
  frame(1000);
  event->update();
  EXPECT_FALSE(dropdown->enabled());
  EXPECT_EQ(ran, (std::vector<std::string>{"next"}));
}

TEST_F(ObjectiveCommandsTest, GoldenDropDownAtRest) {
  auto event = make("change_objective_simple;Hold the bridge");
  event->update();
  // Long enough for the box to come to rest, short enough that the 2000 ms wait hasn't taken it
  // away.
  play(*event, 1100);
  ASSERT_EQ(dropdowns(*event).size(), 1u);
  ASSERT_EQ(dropdowns(*event)[0]->offset().y, 74);
  EXPECT_GOLDEN(drawn(*event), "objective_dropdown_at_rest");
}

TEST_F(ObjectiveCommandsTest, WhileSkippingNothingShowsAndNothingWaits) {
  auto event = make("");
  event->do_skip = true;
  run(*event, "change_objective_simple;Hold the bridge");
  EXPECT_EQ(objective().simple, "Hold the bridge");
  // The component is still added to the overlay while skipping, only disabled, so the check is on
  // enabled() and not on an empty list.
  auto shown = dropdowns(*event);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_FALSE(shown[0]->enabled());
  EXPECT_EQ(held_for(*event), -1);
  EXPECT_TRUE(event->command_queue.empty());
}

TEST_F(ObjectiveCommandsTest, ASecondDropDownReplacesTheFirstAndIsTakenAwayToo) {
  auto event = make("change_objective_simple;Hold the bridge\nchange_objective_simple;Cross the river\nlevel_var;next;1");
  event->update();
  // Passes the first wait of 2000 ms, so the second command has run and its box has taken the
  // first one's place; its own wait still holds back the level_var.
  play(*event, 2100);
  auto shown = dropdowns(*event);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(shown[0]->enabled());
  EXPECT_EQ(objective().simple, "Cross the river");
  EXPECT_TRUE(ran.empty());
  play(*event, 2100);
  EXPECT_FALSE(shown[0]->enabled());
  EXPECT_EQ(ran, (std::vector<std::string>{"next"}));
}

TEST_F(ObjectiveCommandsTest, WinAndLossChangeTheirTextAndShowNothing) {
  struct Case {
    const char* line;
    // A pointer to member, so one loop can check either text on the live objective.
    std::string LevelObjective::*text;
  };
  const Case cases[] = {
      {"change_objective_win;Defeat {unit}", &LevelObjective::win},
      {"change_objective_loss;Defeat {unit}", &LevelObjective::loss},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Copied before the command runs, because objective() refers to the live level and would show
    // a change on both sides of the comparison.
    const std::string simple = objective().simple;
    auto event = make("");
    run(*event, c.line);
    // The braces are stored unevaluated, as with the simple text.
    EXPECT_EQ(objective().*c.text, "Defeat {unit}");
    EXPECT_EQ(objective().simple, simple);
    EXPECT_TRUE(dropdowns(*event).empty());
    EXPECT_EQ(held_for(*event), -1);
  }
}

}  // namespace
}  // namespace qv
