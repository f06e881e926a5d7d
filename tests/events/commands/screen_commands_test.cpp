// The commands that draw over the scene and open screens over the event,
// run one line at a time over the Prologue: overlay pictures that slide or
// fade in and out, alerts, the screen openers and what they hand over,
// captions, rolling credits and epilogue cards.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/database/database.h"
#include "engine/core/state_machine.h"
#include "engine/graphics/sprites/image_effects.h"
#include "engine/graphics/sprites/icons.h"
#include "engine/graphics/text/text_render.h"
#include "engine/graphics/ui/ui_component.h"
#include "engine/hud/alert_banner.h"
#include "engine/map/level_cursor.h"
#include "engine/map/level_view.h"
#include "engine/map/level_view_factory.h"
#include "engine/objects/unit_object.h"
#include "engine/rules/recordkeeper.h"
#include "events/commands/scene_command_fixture.h"
#include "events/dialog_cards.h"

namespace qv {
namespace {

using ui_framework::UIComponent;

// Runs commands that put pictures, banners, screens and cards over an event and checks what each
// leaves behind. Overlay sprites and cards live in the event and move on when it is drawn, so
// tests step them with draw_after. Openers instead push a state, pause the event and pass their
// arguments through the game's memory, which pending_state and memory_text read back. How long the
// event is held is checked apart from what is shown, since no_block and skipping change the first
// without losing the second.
class ScreenCommandsTest : public test::MapSceneCommandFixture {
 protected:
  // One drawn frame after `ms` more milliseconds.
  void draw_after(Event& event, std::int64_t ms) {
    // The clock moves first and the drawing follows, so animations see the new time. A call with 0
    // ms still matters: it draws the starting frame from which an animation is timed.
    frame(ms);
    event.draw(screen);
  }
  std::string pending_state() const {
    // Pushed states wait in this list until the state machine processes them, so the last entry is
    // the screen opened most recently.
    return g.state().temp_state().empty() ? "" : g.state().temp_state().back();
  }
  std::string memory_text(const char* key) const {
    // A missing key and a value that is not a string both read as "", so a check against "" cannot
    // tell them apart.
    const Value* found = g.memory().find(key);
    return found && found->is_string() ? found->as_string() : "";
  }
  // One surface serves the whole test and is not cleared between draws, so earlier pixels stay
  // where nothing paints over them.
  Surface screen = engine::create_surface({240, 160});
};

// --- Overlays --------------------------------------------------------------

TEST_F(ScreenCommandsTest, OverlaySpritesSlideInFromEachSideAndHoldTheEvent) {
  // The logo is 200 x 88.
  struct Case {
    const char* side;
    Point start;
  };
  // Each start lies just outside the 240 x 160 screen: west at minus the logo's width, north at
  // minus its height, east at 240 and south at 160. The other coordinate already has its final
  // value.
  const Case cases[] = {{"west", {-200, 20}}, {"east", {240, 20}}, {"north", {40, -88}}, {"south", {40, 160}}};
  for (const Case& c : cases) {
    auto event = make("");
    run(*event, std::string("draw_overlay_sprite;x;logo;40,20;;") + c.side + ";500");
    EXPECT_EQ(held_for(*event), 500) << c.side;
    const auto sprite = event->overlay_ui->get_child("x");
    ASSERT_TRUE(sprite) << c.side;
    EXPECT_TRUE(event->foreground_overlay_ui->children().empty());
    draw_after(*event, 0);
    EXPECT_EQ(sprite->offset(), c.start) << c.side;
    draw_after(*event, 250);
    EXPECT_NE(sprite->offset(), c.start) << c.side;
    // 250 + 300 = 550 ms, past the 500 ms slide, so the sprite has to rest exactly at its target
    // and not overshoot.
    draw_after(*event, 300);
    EXPECT_EQ(sprite->offset(), (Point{40, 20})) << c.side;
    EXPECT_TRUE(sprite->enabled());
  }
}

TEST_F(ScreenCommandsTest, OverlaySpritesWaitOnlyForAnAnimationThatBlocks) {
  auto event = make("");
  run(*event, "draw_overlay_sprite;a;logo;40,20;;west;500;no_block");
  EXPECT_EQ(held_for(*event), -1) << "no_block";
  EXPECT_TRUE(event->overlay_ui->get_child("a")->is_animating());

  // With no animation named there is nothing to wait for, even without no_block.
  run(*event, "draw_overlay;b;logo;30,10;;;;foreground");
  EXPECT_EQ(held_for(*event), -1) << "no animation";
  const auto still = event->foreground_overlay_ui->get_child("b");
  ASSERT_TRUE(still);
  EXPECT_TRUE(still->enabled());
  // A sprite that is not sliding is placed by its margins, whereas a sliding one is moved through
  // its offset.
  EXPECT_EQ(still->margin().left, 30);
  EXPECT_EQ(still->margin().top, 10);
  draw_after(*event, 0);
  EXPECT_NE(screen.get_at(30 + 100, 10 + 28).a, 0) << "drawn at its margins";

  run(*event, "draw_overlay_sprite;c;logo;0,0;;fade;400");
  EXPECT_EQ(held_for(*event), 400) << "a fade blocks too";

  auto skipping = make("");
  // While skipping, the sprite still has to appear, in its final form, or the scene would lack it
  // once the skip ends.
  skipping->do_skip = true;
  run(*skipping, "draw_overlay_sprite;d;logo;40,20;;west;500");
  EXPECT_EQ(held_for(*skipping), -1);
  const auto shown = skipping->overlay_ui->get_child("d");
  EXPECT_TRUE(shown->enabled());
  EXPECT_FALSE(shown->is_animating());
}

TEST_F(ScreenCommandsTest, RemovingFadesInPlaceAndTakesOnlyTheFirstOfAName) {
  auto event = make("");
  run(*event, "draw_overlay_sprite;x;logo;40,20");
  run(*event, "remove_overlay_sprite;x;fade;300");
  EXPECT_EQ(held_for(*event), 300);
  const auto sprite = event->overlay_ui->get_child("x");
  draw_after(*event, 0);
  draw_after(*event, 150);
  EXPECT_TRUE(sprite->enabled());
  // The offset stays at zero and the margin at 40, so the fade changes how the sprite looks and
  // not where it stands.
  EXPECT_EQ(sprite->offset(), (Point{0, 0}));
  EXPECT_EQ(sprite->margin().left, 40);
  draw_after(*event, 200);
  // 150 + 200 = 350 ms is past the 300 ms fade; one more frame is drawn before the sprite is
  // expected to be off.
  draw_after(*event, 16);
  EXPECT_FALSE(sprite->enabled()) << "hidden once faded";
  EXPECT_EQ(event->overlay_ui->children().size(), 1u) << "stays a child";

  auto twins = make("");
  run(*twins, "draw_overlay_sprite;t;logo");
  run(*twins, "draw_overlay_sprite;t;logo");
  run(*twins, "remove_overlay_sprite;t");
  EXPECT_EQ(held_for(*twins), -1) << "no exit animation: hidden at once";
  // The first twin is hidden but still a child, so the name finds it again and the second twin is
  // left alone.
  run(*twins, "remove_overlay_sprite;t");
  const auto& children = twins->overlay_ui->children();
  ASSERT_EQ(children.size(), 2u);
  EXPECT_FALSE(children[0]->enabled());
  EXPECT_TRUE(children[1]->enabled()) << "the second of the name stays";

  // A sideways exit leaves from where the sprite stands; a missing name
  // and the wrong overlay do nothing.
  run(*twins, "draw_overlay_sprite;s;logo;40,20;;south;100");
  draw_after(*twins, 0);
  draw_after(*twins, 120);
  draw_after(*twins, 16);  // the finished entry leaves the queue
  // The sprite is in the normal overlay, so looking in the foreground one finds nothing and the
  // event is not held.
  run(*twins, "remove_overlay_sprite;s;;;foreground");
  run(*twins, "remove_overlay_sprite;nobody;west");
  EXPECT_EQ(held_for(*twins), -1);
  run(*twins, "remove_overlay_sprite;s;east;100");
  EXPECT_EQ(held_for(*twins), 100);
  const auto slid = twins->overlay_ui->get_child("s");
  draw_after(*twins, 0);
  draw_after(*twins, 120);
  // Leaving east ends at x 240, just off the screen, with the height of 20 kept. The sprite is
  // switched off a frame later.
  EXPECT_EQ(slid->offset(), (Point{240, 20}));
  draw_after(*twins, 16);
  EXPECT_FALSE(slid->enabled());
}

// --- Openers ---------------------------------------------------------------

TEST_F(ScreenCommandsTest, ChapterTitleShowsDuringASkipAndEndsIt) {
  auto event = make("chapter_title;;The Border\nlevel_var;after;1");
  event->skip(true);
  event->update();
  EXPECT_EQ(pending_state(), "chapter_title");
  EXPECT_EQ(memory_text("chapter_title_title"), "The Border");
  // The empty music field is stored as a none value and not left out, so find returns an entry
  // that can be dereferenced.
  EXPECT_TRUE(g.memory().find("chapter_title_music")->is_none());
  EXPECT_FALSE(event->do_skip);
  EXPECT_FALSE(event->super_skip);
  EXPECT_EQ(event->state, EventRunState::paused);
  // The first update stopped at the title although a skip was on. This one runs the rest of the
  // script, and the skip stays off.
  event->update();
  EXPECT_EQ(ran, std::vector<std::string>{"after"});
  EXPECT_FALSE(event->do_skip);
}

TEST_F(ScreenCommandsTest, AlertsNameAnItemASkillAnIconOrJustText) {
  // front() on an empty list is undefined, so the database is checked for skills first.
  const std::string skill = db().skills.values().empty() ? "" : db().skills.values().front()->nid;
  struct Case {
    std::string line;
    const char* record;
    const char* field;
    BannerKind kind;
  };
  // The fields after the text are tried as an item, a skill and an icon. Names that match none of
  // these do not stop the alert; it falls back to plain text.
  const std::vector<Case> cases{
      {"alert;Look out;Nonsense", "Custom", "", BannerKind::Custom},
      {"alert;Found;Vulnerary", "CustomIcon", "item", BannerKind::CustomIcon},
      {"alert;Learned;;" + skill, "CustomIcon", "skill", BannerKind::CustomIcon},
      {"alert;Nothing;Nonsense;Nonsense;Nonsense", "Custom", "", BannerKind::Custom},
  };
  for (const Case& c : cases) {
    auto event = make("");
    // Emptied for each case, so the single alert found afterwards must come from this line.
    g.alerts = Value::list();
    run(*event, c.line);
    EXPECT_EQ(pending_state(), "alert") << c.line;
    EXPECT_EQ(event->state, EventRunState::paused) << c.line;
    ASSERT_EQ(g.alerts.items().size(), 1u) << c.line;
    const Record& record = g.alerts.items().back().as_record();
    EXPECT_EQ(record.type, c.record) << c.line;
    if (*c.field) {
      EXPECT_TRUE(record.payload->contains(c.field)) << c.line;
    }
    // Turning the record into a banner as well shows that the command writes it in the form its
    // reader expects.
    const std::optional<Banner> banner = banner_from_alert(g, g.alerts.items().back());
    ASSERT_TRUE(banner) << c.line;
    EXPECT_EQ(banner->kind(), c.kind) << c.line;
  }
}

TEST_F(ScreenCommandsTest, OpenersPushTheirScreenDirectlyOrThroughTheFade) {
  struct Case {
    const char* line;
    const char* pushed;
    const char* next;  // "" when pushed directly
  };
  // Through the fade, the pushed state is transition_to and the real target waits in memory under
  // next_state. With immediate the target is pushed itself and next_state stays empty.
  const Case cases[] = {
      {"victory_screen", "victory", ""},
      {"records_screen", "base_records", ""},
      {"open_credits", "transition_to", "credit"},
      {"open_credits;;immediate", "credit", ""},
      {"open_unit_management", "transition_to", "base_manage"},
      {"open_bexp_menu;;;immediate", "base_bexp_select", ""},
      {"open_achievements;title_background", "transition_to", "base_achievement"},
      {"soundroom", "transition_to", "event_sound_room"},
      {"open_trade;Alden;Brisa", "transition_to", "combat_trade"},
  };
  for (const Case& c : cases) {
    // Clears the state pushed by the previous case, and the line after it resets next_state, so
    // that leftovers cannot pass for this case's result.
    g.state().process_temp_state();
    g.memory().set_item("next_state", Value());
    auto event = make("");
    event->do_skip = true;  // openers ignore the skip
    run(*event, c.line);
    EXPECT_EQ(pending_state(), c.pushed) << c.line;
    EXPECT_EQ(memory_text("next_state"), c.next) << c.line;
    EXPECT_EQ(event->state, EventRunState::paused) << c.line;
  }
  // The last case was the trade, so its hand-over is still in place: the cursor is on Alden and
  // Brisa's key is in memory.
  EXPECT_EQ(g.cursor->cur_unit(), g.get_unit("Alden"));
  const Value* partner = g.memory().find("trade_partner");
  ASSERT_TRUE(partner);
  EXPECT_EQ(*partner, g.get_unit("Brisa")->memo_key());
  // A picture has to be there now for the null check further down to tell anything:
  // open_achievements removes the object and keeps just its name in a game variable.
  EXPECT_NE(g.memory_objects().get<PanoramaBackground>("base_bg"), nullptr);
  run(*make(""), "open_achievements;title_background");
  EXPECT_EQ(g.game_vars.get("_base_bg_name"), Value("title_background"));
  EXPECT_EQ(g.memory_objects().get<PanoramaBackground>("base_bg"), nullptr) << "achievements draw their own";
}

TEST_F(ScreenCommandsTest, OpenersThatFindNothingStayPut) {
  // Empties whatever lore the level start may have unlocked, so both openers have nothing to show.
  g.unlocked_lore.clear();
  test::LogCapture log;
  auto event = make("");
  run(*event, "open_library");
  run(*event, "open_guide");
  run(*event, "open_trade;Alden;Nobody");
  EXPECT_TRUE(log.contains("open_library: Skipping opening library because there is no unlocked lore"));
  EXPECT_TRUE(log.contains("open_guide: Skipping opening guide because there is no unlocked lore in the guide category"));
  EXPECT_TRUE(log.contains("open_trade: Could not find unit Nobody"));
  EXPECT_EQ(pending_state(), "");
  EXPECT_NE(event->state, EventRunState::paused);

  // Only guide lore opens the guide but not the library, and the other way.
  g.unlocked_lore = {"Guide"};
  run(*event, "open_library");
  EXPECT_EQ(pending_state(), "");
  // The immediate flag makes the guide the pushed state itself; the library below goes through the
  // fade, so its name is looked up in next_state.
  run(*event, "open_guide;immediate");
  EXPECT_EQ(pending_state(), "base_guide");
  g.unlocked_lore = {"Brisen"};
  run(*event, "open_library");
  EXPECT_EQ(memory_text("next_state"), "base_library");
}

TEST_F(ScreenCommandsTest, TheMinimapShowsAHiddenCursorUntilTheEventGoesOn) {
  LevelCursor& cursor = *g.level_view()->cursor();
  cursor.show();
  auto event = make("");
  run(*event, "show_minimap");
  EXPECT_EQ(pending_state(), "minimap");
  EXPECT_TRUE(event->command_queue.empty()) << "a shown cursor stays";

  cursor.hide();
  auto hiding = make("");
  hiding->queue_command("show_minimap");
  // The command shows the cursor and queues a disp_cursor behind itself. That one stays in the
  // queue while the minimap is up, and the next update runs it.
  hiding->update();
  EXPECT_FALSE(cursor.is_hidden());
  ASSERT_EQ(hiding->command_queue.size(), 1u);
  EXPECT_EQ(hiding->command_queue.front().nid(), "disp_cursor");
  hiding->update();
  EXPECT_TRUE(cursor.is_hidden()) << "hidden again when the event resumes";
}

// --- Cards -----------------------------------------------------------------

TEST_F(ScreenCommandsTest, LocationCardsAndCreditsHoldTheEventTheirTime) {
  auto event = make("");
  run(*event, "location_card;Eastmarch Border");
  EXPECT_EQ(held_for(*event), 2000);
  ASSERT_EQ(event->other_boxes.size(), 1u);
  EXPECT_TRUE(event->other_boxes[0].nid.empty());

  const int line = font_height("text-white");
  struct Case {
    const char* line;
    int lines;
    std::int64_t hold;
  };
  const Case cases[] = {
      {"credits;Music;Ana, Bo", 2, 4 * line * 50},
      {"credits;Music;Ana, Bo;wait", 2, 4 * line * 50 + 6300},
      {"credits;Music;Ana, Bo;no_split", 1, 3 * line * 50},
  };
  for (const Case& c : cases) {
    auto credits = make("");
    run(*credits, c.line);
    EXPECT_EQ(held_for(*credits), c.hold) << c.line;
    ASSERT_EQ(credits->other_boxes.size(), 1u);
    auto* block = dynamic_cast<EventBoxOf<Credits>*>(credits->other_boxes[0].box.get());
    ASSERT_TRUE(block) << c.line;
    EXPECT_EQ(block->card().num_lines(), c.lines) << c.line;
  }
  // Not centred: the lines start at x 88, " Bo" with its space.
  auto credits = make("");
  run(*credits, "credits;Music;Ana, Bo");
  const Surface& block = dynamic_cast<EventBoxOf<Credits>&>(*credits->other_boxes[0].box).card().surface();
  const int title = font_height("chapter");
  bool left_of_88 = false, right_of_88 = false;
  // Starts below the title, which is placed differently from the names. The conditional picks
  // which of the two flags a visible pixel sets.
  for (int y = title; y < block.get_height(); ++y)
    for (int x = 0; x < block.get_width(); ++x)
      if (block.get_at(x, y).a != 0) (x < 88 ? left_of_88 : right_of_88) = true;
  EXPECT_FALSE(left_of_88);
  EXPECT_TRUE(right_of_88);

  // The caption goes once it has faded out.
  Surface screen2 = engine::create_surface({240, 160});
  // 200 frames of 16 ms make 3200 ms, which covers the 2000 ms hold and the fading after it.
  for (int i = 0; i < 200; ++i) draw_after(*event, 16);
  EXPECT_TRUE(event->other_boxes.empty());
}

TEST_F(ScreenCommandsTest, EndingCardsCarryTheUnitsRecordsAndStayUntilPopped) {
  // Gives Alden 1500 damage before the card is made, because the card takes its figures from the
  // records at that moment.
  g.records->append("damage", Value::list({Value("Alden"), Value("x"), Value(), Value(1500), Value(1500), Value("hit")}));
  auto event = make("");
  run(*event, "ending;Alden;Alden;He stayed.");
  EXPECT_EQ(event->state, EventRunState::dialog);
  ASSERT_EQ(event->ending_boxes.size(), 1u);
  const Ending* card = event->newest_ending();
  ASSERT_TRUE(card);
  // A card built by hand with the expected portrait, texts and records. Comparing every pixel with
  // it checks all of them at once without a stored image.
  Ending expected(g.services(), image_mods::make_translucent(get_portrait_from_nid("Alden").image, 0.2), "Alden",
                  "He stayed.", EndingRecords{0, 1500, 0});
  const Surface& made = card->background();
  int differing = 0;
  for (int y = 0; y < 160; ++y)
    for (int x = 0; x < 240; ++x) differing += made.get_at(x, y) != expected.background().get_at(x, y);
  EXPECT_EQ(differing, 0) << "portrait at 20 %, title and \"1.5k\"";

  // A portrait nid has no records; an unknown name logs and adds nothing.
  run(*event, "ending;Brisa;Brisa;She rode on.;wait_for_input");
  EXPECT_EQ(event->ending_boxes.size(), 2u);
  {
    // The inner block limits the capture to these two lines. A paired ending with one unknown name
    // adds no card at all, not half of one.
    test::LogCapture log;
    run(*event, "ending;Nobody;x;y");
    run(*event, "paired_ending;Alden;Nobody;a;b;c");
    EXPECT_TRUE(log.contains("ending: Couldn't find unit or portrait Nobody"));
    EXPECT_EQ(event->ending_boxes.size(), 2u);
  }
  // The event waits for the newest card; a later text box draws over it
  // and pop_dialog takes the newest of either kind.
  run(*event, "paired_ending;Alden;Brisa;Alden;Brisa;Together.");
  EXPECT_EQ(event->ending_boxes.size(), 3u);
  run(*event, "speak;Alden;Hello.");
  // Null here means that the newest box is not an ending, although three cards are still held.
  EXPECT_EQ(event->newest_ending(), nullptr);
  run(*event, "pop_dialog");
  EXPECT_TRUE(event->text_boxes.empty());
  EXPECT_EQ(event->ending_boxes.size(), 3u);
  // With the text box gone, three pops take the three cards one by one.
  run(*event, "pop_dialog");
  run(*event, "pop_dialog");
  run(*event, "pop_dialog");
  EXPECT_TRUE(event->ending_boxes.empty());
  run(*event, "pop_dialog");  // nothing left: nothing happens

  auto skipping = make("");
  // While skipping, an ending makes no card, so the event has nothing to wait for.
  skipping->do_skip = true;
  run(*skipping, "paired_ending;Alden;Brisa;Alden;Brisa;Together.");
  EXPECT_TRUE(skipping->ending_boxes.empty());
}

TEST_F(ScreenCommandsTest, TheEventResumesWhenAnEndingHasRestedItsTime) {
  auto event = make("ending;Alden;Alden;Hi.\nlevel_var;after;1");
  event->update();
  EXPECT_EQ(event->state, EventRunState::dialog);
  // 60 frames of 16 ms are 960 ms, far short of the 5000 ms rest. The loop would stop early if the
  // next command ran too soon.
  for (int i = 0; i < 60 && ran.empty(); ++i) {
    draw_after(*event, 16);
    event->update();
  }
  EXPECT_TRUE(ran.empty()) << "types out, then rests 5000 ms";
  // Up to 400 more frames add 6400 ms, enough for the rest and the typing before it; the loop ends
  // as soon as the command has run.
  for (int i = 0; i < 400 && ran.empty(); ++i) {
    draw_after(*event, 16);
    event->update();
  }
  EXPECT_EQ(ran, std::vector<std::string>{"after"});
  EXPECT_EQ(event->ending_boxes.size(), 1u) << "the card stays drawn";
}

}  // namespace
}  // namespace qv
