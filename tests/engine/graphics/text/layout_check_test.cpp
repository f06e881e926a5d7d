// The text layout recorder and the layout check: where runs of text land
// (on the screen, a view of it, a picture of their own, inside a declared
// box), and a small stats screen, drawn correctly and then broken one way
// at a time, on which the check names exactly the fault put in.

#include "engine/graphics/text/text_layout_recorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/graphics/graphics_seams.h"
#include "engine/graphics/text/font_fixture.h"
#include "engine/graphics/text/text_render.h"
#include "engine/platform/platform_seams.h"
#include "engine/platform/surface_ops.h"
#include "harness/layout_check.h"

namespace qv {
namespace {

using engine::Rect;
using test::LayoutFault;

class LayoutCheckTest : public test::FontTest {
 protected:
  void SetUp() override {
    FontTest::SetUp();
    recorder.set_screen(screen);
    graphics_seams().text_layout_recorder = &recorder;
  }
  void TearDown() override {
    graphics_seams().text_layout_recorder = nullptr;
    FontTest::TearDown();
  }
  void text(Surface& surf, const std::string& what, engine::Point at, const std::string& font = "fixture") {
    render_text(surf, {font}, {what}, {}, at);
  }
  std::vector<LayoutFault> faults(const test::LayoutCheckOptions& options = {}) {
    std::vector<LayoutFault> found;
    for (const test::LayoutFinding& finding : test::check_layout(recorder.runs(), options))
      found.push_back(finding.fault);
    return found;
  }

  Surface screen = engine::create_surface({240, 160});
  TextLayoutRecorder recorder;
};

// The fixture font: 8 pixels high, letters 5 wide, the space 3.
TEST_F(LayoutCheckTest, RunsLandOnTheScreenItsViewsOrTheirOwnPictureWithBlanksLeftOut) {
  text(screen, "  AB ", {10, 4});
  Surface view = engine::subsurface(screen, {50, 20, 100, 30});
  text(view, "C", {2, 3});
  Surface own = canvas(60, 20);
  text(own, "D", {1, 1});
  text(screen, "   ", {0, 0});

  const std::vector<TextRun>& runs = recorder.runs();
  ASSERT_EQ(runs.size(), 3u) << "a blank run is not recorded";
  EXPECT_EQ(runs[0].text, "  AB ");
  EXPECT_EQ(runs[0].font, "fixture");
  EXPECT_EQ(runs[0].rect, (Rect{16, 4, 10, 8}));
  EXPECT_TRUE(runs[0].on_screen);
  EXPECT_EQ(runs[1].rect, (Rect{52, 23, 5, 8})) << "a view's run is placed on the screen";
  EXPECT_TRUE(runs[1].on_screen);
  EXPECT_EQ(runs[1].canvas, runs[0].canvas);
  EXPECT_EQ(runs[2].rect, (Rect{1, 1, 5, 8}));
  EXPECT_FALSE(runs[2].on_screen);
  EXPECT_EQ(runs[2].canvas_size, (engine::Size{60, 20}));
  EXPECT_NE(runs[2].canvas, runs[0].canvas);

  // Without a recorder nothing is noted.
  graphics_seams().text_layout_recorder = nullptr;
  text(screen, "E", {0, 100});
  EXPECT_EQ(recorder.runs().size(), 3u);
}

TEST_F(LayoutCheckTest, ARunCarriesTheInnermostBoxDeclaredOnItsCanvas) {
  Surface own = canvas(60, 20);
  {
    TextBoxScope window("window", screen, {0, 0, 120, 80});
    text(screen, "A", {4, 4});
    {
      TextBoxScope row("row", screen, {0, 20, 120, 16});
      text(screen, "B", {4, 22});
      text(own, "C", {0, 0});  // another canvas: no box of its own
    }
    text(screen, "D", {4, 40});
  }
  text(screen, "E", {4, 100});
  std::vector<std::string> boxes;
  for (const TextRun& run : recorder.runs()) boxes.push_back(run.boxed ? run.box_name : "-");
  EXPECT_EQ(boxes, (std::vector<std::string>{"window", "row", "-", "window", "-"}));
  EXPECT_EQ(recorder.runs()[1].box, (Rect{0, 20, 120, 16}));
}

// A small stats box on the screen, drawn as it should be and then with one
// fault put in at a time.
enum class Break { none, overlap, touching, off_screen, out_of_box, raw_key, unlabelled_figure };

void draw_stats(Surface& screen, Break fault) {
  const auto line = [&](const std::string& what, engine::Point at) {
    render_text(screen, {"fixture"}, {what}, {}, at);
  };
  TextBoxScope box("stats", screen, {100, 40, 80, 60});
  // The title with its shadow: one pixel down and right, on purpose.
  render_text(screen, {"fixture"}, {"STATS"}, {"black"}, {105, 43});
  line("STATS", {104, 42});
  line("HP", {104, 56});
  line("20", {130, 56});
  line("STR", {104, 66});
  line("7", {130, 66});
  line(fault == Break::raw_key ? "Talk_desc" : "Talk", {104, 76});
  switch (fault) {
    case Break::none:
    case Break::raw_key:
      break;
    case Break::overlap:
      line("SPD", {135, 52});
      break;
    case Break::touching:
      // A pixel after "20", as close as the letters of a word: "20MAX".
      line("MAX", {141, 56});
      break;
    case Break::off_screen:
      line("MAG", {236, 86});
      break;
    case Break::out_of_box:
      line("LONG LABEL", {150, 86});
      break;
    case Break::unlabelled_figure:
      line("99", {160, 86});
      break;
  }
}

TEST_F(LayoutCheckTest, ABrokenScreenShowsEachFaultPutInAndTheSoundOneNone) {
  struct Case {
    Break fault;
    std::vector<LayoutFault> expected;
  };
  const std::vector<Case> cases = {
      {Break::none, {}},
      {Break::overlap, {LayoutFault::overlap}},
      {Break::touching, {LayoutFault::overlap}},
      // Off the screen and so out of the box too.
      {Break::off_screen, {LayoutFault::off_canvas, LayoutFault::out_of_box}},
      {Break::out_of_box, {LayoutFault::out_of_box}},
      {Break::raw_key, {LayoutFault::raw_key}},
      {Break::unlabelled_figure, {LayoutFault::unlabelled_figure}},
  };
  test::LayoutCheckOptions options;
  options.figures_labelled = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.fault));
    recorder.clear();
    engine::fill(screen, {0, 0, 0, 255});
    draw_stats(screen, c.fault);
    std::vector<LayoutFault> found = faults(options);
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, c.expected);
  }
}

TEST_F(LayoutCheckTest, TheNewestFrameOfEachCanvasCountsAndATranslationKeyIsRawEvenWithoutAnUnderscore) {
  // A frame drew "OLD" where the next frame draws "NEW": only the newest
  // frame of the screen is shown.
  text(screen, "OLD", {10, 10});
  set_time(16);
  text(screen, "NEW", {10, 10});
  // A picture drawn once, in the first frame, keeps its text while it is
  // blitted; one not blitted in the screen's newest frame (the map's
  // picture under a screen that hides the map) shows nothing, even a
  // figure with no label.
  engine::platform_seams().blit_observer = [this](const Surface& dest, const Surface& source, engine::Point pos,
                                                  std::optional<Rect> area, int blend) {
    recorder.blitted(dest, source, pos, area, blend);
  };
  Surface kept = canvas(60, 20);
  Surface behind = canvas(60, 20);
  set_time(0);
  text(kept, "KEPT", {0, 0});
  text(behind, "5", {0, 0});
  set_time(16);
  engine::blit(screen, kept, {10, 40});
  engine::platform_seams().blit_observer = nullptr;
  const std::vector<TextRun> shown = test::shown_runs(recorder.runs());
  std::vector<std::string> texts;
  for (const TextRun& run : shown) texts.push_back(run.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"NEW", "KEPT", "KEPT"}));
  test::LayoutCheckOptions labelled;
  labelled.figures_labelled = true;
  EXPECT_TRUE(faults(labelled).empty());
  recorder.clear();
  text(screen, "NEW", {10, 10});

  test::LayoutCheckOptions options;
  options.translation_keys = {"armory", "NEW"};
  EXPECT_EQ(faults(options), std::vector<LayoutFault>{LayoutFault::raw_key});
}

// A region's countdown on the map: its region is its label, and a window
// drawn over the map covers it with the map; the same figure in a screen's
// own box is unlabelled and covered.
TEST_F(LayoutCheckTest, TheMapsCountdownIsLabelledByItsRegionAndCoveredWithTheMap) {
  engine::platform_seams().blit_observer = [this](const Surface& dest, const Surface& source, engine::Point pos,
                                                  std::optional<Rect> area, int blend) {
    recorder.blitted(dest, source, pos, area, blend);
  };
  Surface window = engine::create_surface({20, 20});
  engine::fill(window, {40, 40, 120, 255});
  test::LayoutCheckOptions labelled;
  labelled.figures_labelled = true;
  struct Case {
    const char* box;
    std::vector<LayoutFault> expected;
  };
  for (const Case& c : {Case{"region timer", {}},
                        Case{"stats", {LayoutFault::covered, LayoutFault::unlabelled_figure}}}) {
    SCOPED_TRACE(c.box);
    recorder.clear();
    {
      const TextBoxScope scope(c.box, screen, {0, 0, 240, 160});
      text(screen, "7", {100, 100});
    }
    engine::blit(screen, window, {102, 90});
    EXPECT_EQ(faults(labelled), c.expected);
  }
  engine::platform_seams().blit_observer = nullptr;
}

// Pictures followed onto the screen: a list drawn into a picture of its
// own, then placed; a portrait (opaque in its middle, clear around it)
// placed over names; each broken one way at a time.
enum class PictureBreak {
  none,
  list_off_bottom,
  copied_list_off_bottom,
  list_slid_out,
  portrait_over_letter,
  portrait_under_name,
  backdrop_under_name,
  hand_off_left
};

void draw_roster(Surface& screen, PictureBreak fault) {
  const auto line = [](Surface& on, const std::string& what, engine::Point at) {
    render_text(on, {"fixture"}, {what}, {}, at);
  };
  Surface list = engine::create_surface({60, 40}, true);
  line(list, "ONE", {2, 2});
  line(list, "TWO", {2, 20});
  if (fault == PictureBreak::copied_list_off_bottom) {
    // Placed as a copy of itself (a component's finished picture).
    const Surface copy = engine::copy_surface(list);
    engine::note_copied(copy, list);
    engine::blit(screen, copy, {10, 136});
  } else {
    const int top = fault == PictureBreak::list_off_bottom ? 136 : fault == PictureBreak::list_slid_out ? 170 : 100;
    engine::blit(screen, list, {10, top});
  }

  Surface portrait = engine::create_surface({24, 24}, true);
  engine::fill(portrait, {200, 150, 100, 255}, Rect{4, 4, 16, 16});
  if (fault == PictureBreak::portrait_under_name) engine::blit(screen, portrait, {146, 36});
  if (fault == PictureBreak::backdrop_under_name) {
    note_backdrop("face", screen, portrait, {146, 36});
    engine::blit(screen, portrait, {146, 36});
  }
  // A named picture (a menu's hand) is checked for the edge: beside "ONE",
  // or half off the screen's left edge.
  const engine::Point hand{fault == PictureBreak::hand_off_left ? -10 : 0, 100};
  note_picture("menu cursor", screen, portrait, hand);
  engine::blit(screen, portrait, hand);
  line(screen, "ALDEN", {150, 40});
  // Wholly hidden under the card below: not shown, so no fault.
  line(screen, "GONE", {100, 12});
  engine::fill(portrait, {90, 90, 90, 255});
  if (fault == PictureBreak::portrait_over_letter) engine::blit(screen, portrait, {168, 44}, Rect{4, 4, 16, 16});
  engine::blit(screen, portrait, {96, 8});
}

TEST_F(LayoutCheckTest, PicturesCarryTheirTextOntoTheScreenAndCoverWhatTheyAreDrawnOver) {
  engine::platform_seams().blit_observer = [this](const Surface& dest, const Surface& source, engine::Point pos,
                                                  std::optional<Rect> area, int blend) {
    recorder.blitted(dest, source, pos, area, blend);
  };
  struct Case {
    PictureBreak fault;
    std::vector<LayoutFault> expected;
  };
  const std::vector<Case> cases = {
      {PictureBreak::none, {}},
      // "TWO" lands at y 156, its 8 rows cut by the screen's bottom.
      {PictureBreak::list_off_bottom, {LayoutFault::off_canvas}},
      {PictureBreak::copied_list_off_bottom, {LayoutFault::off_canvas}},
      // Wholly below the screen (slid out of view): nothing of it shows.
      {PictureBreak::list_slid_out, {}},
      // A card over the name's last letter.
      {PictureBreak::portrait_over_letter, {LayoutFault::covered}},
      // Text over a picture drawn before it is in front: no fault.
      {PictureBreak::portrait_under_name, {}},
      // A face noted as a backdrop must not stand behind a name.
      {PictureBreak::backdrop_under_name, {LayoutFault::over_backdrop}},
      {PictureBreak::hand_off_left, {LayoutFault::off_canvas}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.fault));
    recorder.clear();
    engine::fill(screen, {0, 0, 0, 255});
    draw_roster(screen, c.fault);
    EXPECT_EQ(faults(), c.expected);
  }
  std::vector<std::string> shown;
  for (const TextRun& run : test::shown_runs(recorder.runs()))
    if (run.on_screen) shown.push_back(run.text);
  EXPECT_EQ(shown, (std::vector<std::string>{"ONE", "TWO", "menu cursor", "ALDEN"}))
      << "the picture's rows land on the screen; \"GONE\" is hidden";
  engine::platform_seams().blit_observer = nullptr;
}

TEST(LayoutCheckWords, KeysAndFiguresAreToldFromWords) {
  for (const char* key : {"Talk_desc", "armory_no_money", "mvp_record_header"}) EXPECT_TRUE(test::looks_like_key(key));
  for (const char* word : {"Talk", "HP", "_x", "x_", "Iron Sword", "Alden's", ""}) EXPECT_FALSE(test::looks_like_key(word));
  for (const char* figure : {"20", " 7", "20/20", "-3", "+15%", "--", "1.5"}) EXPECT_TRUE(test::is_figure(figure));
  for (const char* word : {"HP", "A1", "/", "-", "20 HP", ""}) EXPECT_FALSE(test::is_figure(word));
}

}  // namespace
}  // namespace qv
