#pragma once
// GalleryRig: the demo as start-up wires it, stepped frame by frame by
// hand, with the steps a gallery recipe is written in: open a stack of
// screens, press buttons, choose a menu row by its text, wait until a
// screen rests on top. Every run of text drawn while the rig lives is
// recorded for the layout check (recording() gives the runs).

#include <functional>
#include <string>
#include <vector>

#include "engine/graphics/text/text_layout_recorder.h"
#include "harness/command_fixture.h"

namespace qv::gallery {

class GalleryRig : public test::CommandTest {
 public:
  using BattleScenario::frame;
  using BattleScenario::picture;
  using BattleScenario::surface;
  using CommandTest::alone;
  using CommandTest::at;
  using CommandTest::choose;
  using CommandTest::cursor;
  using CommandTest::menu_of;
  using CommandTest::place;
  using CommandTest::unit;

  // One frame with the button pressed (empty: none) through the input
  // manager, as a player's key press comes, released at the frame's end.
  void step(const std::string& button = {});
  // Frames with no button.
  void rest(int frames = 40);
  // A press of the button, then `after` frames.
  void tap(const std::string& button, int after = 8);
  // Presses of the button, each followed by `after` frames.
  void taps(const std::string& button, int count, int after = 4);
  // Frames until `name` is on top, begun and at rest (title fades over,
  // no change pending) and `ready` holds; fails the recipe when it does
  // not come within `limit` frames. The recording starts afresh with it.
  void reach(const std::string& name, const std::function<bool()>& ready = {}, int limit = 900);
  // The top screen's menu cursor put on the row showing `entry`, then
  // SELECT.
  void pick(const std::string& entry);
  // The title screen, at rest.
  void title();
  // The title's main menu, at rest.
  void title_menu();
  // The Prologue in the player's phase on the free cursor (events
  // recorded, not run).
  test::RecordingEvents& map();
  // Chapter 1 with its party on the "Start" tiles, events recorded.
  test::RecordingEvents& chapter_one();
  // A stack of screens loaded at once, then frames until the top rests.
  void open(const std::vector<std::string>& names, int frames = 40);
  // Runs a one-line event script at once (its commands run through the
  // engine's catalog; a command that shows something needs play_event).
  void run_event(const std::string& script);
  // The Prologue on the free cursor with the game's own event manager,
  // then the script as an event of its: the "event" screen runs it and
  // shows its dialog, cards and banners.
  void play_event(const std::string& script);
  // Forgets the runs recorded so far: what the final screen draws from
  // here on is what the check reads.
  void restart_recording() { recorder_.clear(); }

  const std::vector<TextRun>& recording() const { return recorder_.runs(); }

 protected:
  void SetUp() override;
  void TearDown() override;

 private:
  TextLayoutRecorder recorder_;
};

}  // namespace qv::gallery
