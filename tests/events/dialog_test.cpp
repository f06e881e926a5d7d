// The typewriter text box on a hand-stepped clock of 16 ms frames: typing
// speed, pauses, waits, new lines and scrolling, presses that do nothing,
// boops, sizes and places beside portraits, and two golden pictures.

#include "events/dialog/dialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/resources/portrait_prefab.h"
#include "engine/core/settings.h"
#include "engine/game/game_state.h"
#include "engine/graphics/widgets/widget_fixture.h"
#include "engine/sound/null_sound_controller.h"
#include "engine/sound/sound_thread.h"
#include "events/dialog/event_portrait.h"
#include "events/dialog/screen_positions.h"
#include "harness/golden_image.h"
#include "harness/recording_sound.h"

namespace qv {
namespace {

// Records the sound effects played; everything else is silent.
class DialogTest : public test::WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    use_engine_sprites();
    auto recording = std::make_unique<test::RecordingSound>();
    // The raw pointer is taken before the recorder is moved away. The sound thread's slot owns it
    // from then on, so the pointer is good only until TearDown puts the previous controller back.
    sound = recording.get();
    previous_sound = replace_sound_thread(std::move(recording));
    sheet.nid = "Speaker";
    Surface face = engine::create_surface({128, 112});
    engine::fill(face, {168, 120, 96, 255});
    sheet.image.set(face);
  }
  void TearDown() override {
    // Settings outlive a test, and several tests here change them. The typing tests count on 32 ms
    // a letter and on boops being on, so both are put back for whichever test runs next.
    replace_sound_thread(std::move(previous_sound));
    qv::settings().set(setting::text_speed, 32);
    qv::settings().set(setting::talk_boop, 1);
    WidgetTest::TearDown();
  }

  // One 16 ms frame.
  void frame(Dialog& d) {
    // The clock has to move before the update, because the box measures its typing and pauses by
    // engine time.
    next_frame(16);
    d.update();
  }
  // Frames until the grow-in is over.
  void grow_in(Dialog& d) {
    // The limit of 20 frames keeps a box that never finishes growing from hanging the run; the
    // caller's state checks then fail instead.
    for (int i = 0; i < 20 && d.state() == DialogState::TRANSITION_IN; ++i) frame(d);
  }
  // The stop index counts characters from the start of the whole text, not of the line. For
  // "a|b|c" the second line covers 1 to 2, so this gives 2 once b is typed. Before the first line
  // exists the answer is 0.
  static std::size_t shown(const Dialog& d) { return d.text_indices().empty() ? 0 : d.text_indices().back().stop; }
  // Milliseconds the box stays in the state it is in now.
  std::int64_t time_in_state(Dialog& d) {
    // Time moves in steps of 16 ms, so results are multiples of 16: a pause that must exceed 50 ms
    // measures 64, one that must exceed 150 measures 160. Each turn also presses the button and
    // expects no change, so use this only for states that ignore presses. In WAIT the press itself
    // would end the state.
    const DialogState state = d.state();
    const std::int64_t start = engine::get_time();
    while (d.state() == state) {
      d.hurry_up();  // presses in a pause do nothing
      EXPECT_EQ(d.state(), state);
      frame(d);
    }
    return engine::get_time() - start;
  }
  std::shared_ptr<EventPortrait> portrait_at(const std::string& where) {
    return std::make_shared<EventPortrait>(sheet, parse_screen_position(where).first, EventPortrait::Options{});
  }
  static DialogOptions boop() {
    DialogOptions o;
    o.boop_sound = "Talk_Boop";
    return o;
  }

  test::RecordingSound* sound = nullptr;
  std::unique_ptr<SoundController> previous_sound;
  PortraitPrefab sheet;
};

TEST_F(DialogTest, HelloTypesEveryOtherFramePausesThenWaitsForOnePress) {
  Dialog d(game().services(), "Hello.", boop());
  d.hurry_up();  // nothing while growing in
  EXPECT_EQ(d.state(), DialogState::TRANSITION_IN);
  grow_in(d);
  ASSERT_EQ(d.state(), DialogState::PROCESS);
  std::vector<std::size_t> per_frame;
  while (d.state() == DialogState::PROCESS) {
    frame(d);
    per_frame.push_back(shown(d));
  }
  // At 32 ms a letter and 16 ms a frame, a letter appears on every second frame, the first on
  // frame 2. The list ends at 6 because the frame that types the period also moves the box to
  // PAUSE.
  EXPECT_EQ(per_frame, (std::vector<std::size_t>{0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6}));
  ASSERT_EQ(d.state(), DialogState::PAUSE);
  const std::int64_t pause = time_in_state(d);
  EXPECT_GT(pause, 50);
  EXPECT_LE(pause, 66);
  while (d.state() == DialogState::PROCESS) frame(d);
  ASSERT_EQ(d.state(), DialogState::PAUSE_BEFORE_WAIT);
  const std::int64_t before_wait = time_in_state(d);
  EXPECT_GT(before_wait, 150);
  EXPECT_LE(before_wait, 166);
  ASSERT_EQ(d.state(), DialogState::WAIT);
  // Nothing is left to type, so a single press in WAIT finishes the box rather than going on to
  // another line.
  d.hurry_up();
  EXPECT_EQ(d.state(), DialogState::DONE);
  EXPECT_TRUE(d.is_complete());
  // The period does not boop, and of letters typed every 32 ms only every
  // other one does: a boop needs more than 32 ms since the last.
  EXPECT_EQ(sound->played, (std::vector<std::string>{"Talk_Boop", "Talk_Boop", "Talk_Boop"}));
}

TEST_F(DialogTest, SpeedsSetByStyleSettingAndCommands) {
  struct Case {
    const char* text;
    double speed;
    int text_speed;
    std::vector<std::size_t> per_frame;  // characters shown after each frame
  };
  // Speed multiplies the setting: 0.5 x 32 is 16 ms, one letter a frame. In the second case
  // {speed:2} is taken on frame 2 at the old 32 ms. Steps then last 64 ms, so a comes on frame 6,
  // b on 10 and {starting_speed} on 14, after which c and d follow on 16 and 18. In the third,
  // {max_speed} uses up frame 5 and the remaining four letters arrive together on frame 6.
  const Case cases[] = {
      {"abcd", 0.5, 32, {1, 2, 3, 4}},
      // The commands take a step each, at the speed they meet.
      {"{speed:2}ab{starting_speed}cd", 1.0, 32, {0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 3, 3, 4}},
      {"abcd{max_speed}efgh", 0.5, 32, {1, 2, 3, 4, 4, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    qv::settings().set(setting::text_speed, c.text_speed);
    DialogOptions o;
    o.speed = c.speed;
    Dialog d(game().services(), c.text, o);
    grow_in(d);
    std::vector<std::size_t> per_frame;
    for (std::size_t i = 0; i < c.per_frame.size(); ++i) {
      frame(d);
      per_frame.push_back(shown(d));
    }
    EXPECT_EQ(per_frame, c.per_frame);
  }
}

TEST_F(DialogTest, SettingZeroShowsAPageAtOnceWithOneBoop) {
  qv::settings().set(setting::text_speed, 0);
  Dialog d(game().services(), "Hello there|again", boop());
  grow_in(d);
  frame(d);
  // "Hello there" is 5 + 1 + 5 = 11 characters. The "|" stands for a wait and a line break, so
  // even instant typing stops there and "again" stays hidden.
  EXPECT_EQ(shown(d), 11u);
  EXPECT_EQ(d.state(), DialogState::PAUSE_BEFORE_WAIT);
  EXPECT_EQ(sound->played, (std::vector<std::string>{"Talk_Boop"}));
  // With the boop setting off, nothing plays.
  qv::settings().set(setting::talk_boop, 0);
  Dialog quiet(game().services(), "Hi", boop());
  grow_in(quiet);
  frame(quiet);
  // The recorder is shared by both boxes, so the count of 1 is still the first box's boop and the
  // quiet one added none.
  EXPECT_EQ(sound->played.size(), 1u);
}

TEST_F(DialogTest, WaitsNewLinesScrollingAndClearing) {
  qv::settings().set(setting::text_speed, 0);
  Dialog d(game().services(), "a|b|c");
  grow_in(d);
  frame(d);
  while (d.state() != DialogState::WAIT) frame(d);
  EXPECT_EQ(d.text_indices().size(), 1u);
  // The press only leaves WAIT; the next line is typed by the frame after it.
  d.hurry_up();
  frame(d);
  ASSERT_EQ(d.text_indices().size(), 2u);
  EXPECT_EQ(d.text_indices()[1].start, 1u);
  EXPECT_EQ(d.text_indices()[1].stop, 2u);
  while (d.state() != DialogState::WAIT) frame(d);
  d.hurry_up();
  frame(d);
  // The third line of a two-line box scrolls 16 pixels over 8 frames.
  ASSERT_EQ(d.state(), DialogState::NEW_LINE);
  EXPECT_EQ(d.y_offset(), 16);
  std::vector<int> offsets;
  while (d.state() == DialogState::NEW_LINE) {
    // Presses during the scroll must not shorten it. The offset drops 2 pixels a frame from 16,
    // and the list starts at 14 because it is read after each frame.
    d.hurry_up();
    frame(d);
    offsets.push_back(d.y_offset());
  }
  EXPECT_EQ(offsets, (std::vector<int>{14, 12, 10, 8, 6, 4, 2, 0}));

  Dialog cleared(game().services(), "a{w}{clear}b");
  // Warping runs through the whole text without any frames, passing the {w} on its way. {clear}
  // removes the line that held a, so one line is left, and it starts at 1 because indices keep
  // counting from the start of the text.
  cleared.warp_speed();
  EXPECT_EQ(cleared.text_indices().size(), 1u);
  EXPECT_EQ(cleared.text_indices()[0].start, 1u);
  EXPECT_EQ(cleared.y_offset(), 0);
}

TEST_F(DialogTest, NoWaitCommandPauseAndUnknownCommands) {
  Dialog d(game().services(), "Hi{no_wait}");
  // The flag can be read before the first update, so a caller needn't wait for typing to reach the
  // command.
  EXPECT_TRUE(d.no_wait());
  grow_in(d);
  while (d.state() == DialogState::PROCESS) frame(d);
  ASSERT_EQ(d.state(), DialogState::PAUSE_BEFORE_WAIT);
  // The box still holds for the usual pause before a wait, but then goes to DONE without stopping
  // in WAIT for a press.
  const std::int64_t until_done = time_in_state(d);
  EXPECT_GT(until_done, 150);
  EXPECT_EQ(d.state(), DialogState::DONE);

  Dialog paused(game().services(), "a{p}b");
  grow_in(paused);
  while (paused.state() == DialogState::PROCESS) frame(paused);
  ASSERT_TRUE(paused.is_paused());
  // Neither a press nor passing time releases {p}; it takes command_unpause, which returns the box
  // to typing.
  paused.hurry_up();
  frame(paused);
  EXPECT_TRUE(paused.is_paused());
  paused.command_unpause();
  EXPECT_EQ(paused.state(), DialogState::PROCESS);

  // "{foo}" names no command: it is dropped without a typing step.
  DialogOptions fast;
  fast.speed = 0.5;
  Dialog unknown(game().services(), "a{foo}b", fast);
  grow_in(unknown);
  frame(unknown);
  frame(unknown);
  // At one step a frame, two frames give a and b. Had the unknown command cost a step, only a
  // would be showing.
  EXPECT_EQ(shown(unknown), 2u);
}

TEST_F(DialogTest, SizeAndPlaceBesidePortraitsAndWithout) {
  const auto left = portrait_at("Left");
  DialogOptions o;
  o.portrait = left;
  Dialog beside_left(game().services(), "Hi", o);
  EXPECT_EQ(beside_left.width(), 80);
  EXPECT_EQ(beside_left.height(), 48);
  EXPECT_EQ(beside_left.position(), (Point{40, 28}));

  o.portrait = portrait_at("Right");
  Dialog beside_right(game().services(), "Hi", o);
  EXPECT_EQ(beside_right.position(), (Point{112, 28}));
  // Both boxes hold the same text. With a height of 48 the bottom edge is at 28 + 48 = 76, so the
  // tail starts 2 pixels above it and overlaps the box.
  EXPECT_EQ(beside_right.tail_position(), (Point{156, 74}));

  Dialog alone(game().services(), "Hi");
  EXPECT_EQ(alone.width(), 232);
  EXPECT_EQ(alone.height(), 48);
  // Without a portrait the box spans the 240-pixel screen less 4 on each side, and its bottom at
  // 108 + 48 = 156 leaves 4 pixels below.
  EXPECT_EQ(alone.position(), (Point{4, 108}));
  EXPECT_FALSE(alone.name_tag_position());

  DialogOptions named;
  named.speaker = "Villager";
  // The tag sits 10 pixels above the box's top at 108. "Narrator" is a speaker too, yet gets no
  // tag.
  EXPECT_EQ(Dialog(game().services(), "Hi", named).name_tag_position(), (Point{0, 98}));
  named.speaker = "Narrator";
  EXPECT_FALSE(Dialog(game().services(), "Hi", named).name_tag_position());

  // A width is raised to a multiple of 8; an alignment places it.
  SpeakStyle hint;
  // 121 goes up to 128. Centring then gives (240 - 128) / 2 = 56 across and (160 - 48) / 2 = 56
  // down.
  hint.width = 121;
  hint.position = std::string("center");
  const auto centred = Dialog::from_style(game().services(), hint, "Hi");
  EXPECT_EQ(centred->width(), 128);
  EXPECT_EQ(centred->position(), (Point{56, 56}));
}

TEST_F(DialogTest, ShorthandAndEntries) {
  // The three bytes are the UTF-8 form of U+2028, the line separator. The literal is split after
  // them because a hex escape takes in every hex digit that follows, and a and b are hex digits.
  // The separator at the very start is dropped, while the later one becomes {sub_break}.
  EXPECT_EQ(process_dialog_shorthand("\xE2\x80\xA8" "a\xE2\x80\xA8" "b\nc|d{semicolon}{lt}x{gt}{lcb}y{rcb}"),
            "a{sub_break}b{br}c{w}{br}d;<x>{y}");
  const Dialog d(game().services(), "<red>é</>{w}");
  // Entries are whole characters, not bytes: the two-byte é is one entry. Style tags make no
  // entry, but commands do.
  EXPECT_EQ(d.text_commands(), (std::vector<std::string>{"é", "{w}"}));
}

TEST_F(DialogTest, WaitingBoxWithTailGolden) {
  qv::settings().set(setting::text_speed, 0);
  const auto right = portrait_at("Right");
  SpeakStyle style;
  style.background = "message_bg_base";
  style.message_tail = "message_bg_tail";
  auto d = Dialog::from_style(game().services(), style, "Stay close.", right);
  grow_in(*d);
  while (d->state() != DialogState::WAIT) frame(*d);
  Surface picture = canvas();
  engine::fill(picture, {40, 56, 96, 255});
  // The portrait is drawn first so that the box and its tail lie over it.
  right->draw(picture);
  d->draw(picture);
  EXPECT_GOLDEN(picture, "dialog_waiting_with_tail");
}

TEST_F(DialogTest, BoxWithNameTagGolden) {
  qv::settings().set(setting::text_speed, 0);
  DialogOptions o;
  o.speaker = "Villager";
  o.background = "message_bg_base";
  Dialog d(game().services(), "The ford is shallow this time of year.", o);
  grow_in(d);
  // With the text speed at 0, one frame after the grow-in is enough to show the whole page.
  frame(d);
  Surface picture = canvas();
  engine::fill(picture, {40, 56, 96, 255});
  d.draw(picture);
  EXPECT_GOLDEN(picture, "dialog_with_name_tag");
}

}  // namespace
}  // namespace qv
