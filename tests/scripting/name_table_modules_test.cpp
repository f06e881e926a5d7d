// The platform layer (`engine`), the settings (`cf`), the cross-save
// records (`RECORDS`) and the catalogs (`DB`, `RESOURCES`) from a condition
// text: each bound name answers what the engine answers, and unknown
// catalogs, records and settings fail or answer nothing as they should.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/database/database.h"
#include "data/resources/resources.h"
#include "engine/core/settings.h"
#include "engine/game/persistent_records.h"
#include "engine/platform/blend.h"
#include "engine/platform/events.h"
#include "engine/platform/frame_time.h"
#include "engine/platform/key_names.h"
#include "engine/platform/raw_event.h"
#include "engine/platform/scripted_event_source.h"
#include "engine/platform/surface.h"
#include "engine/platform/surface_ops.h"
#include "engine/platform/time_source.h"
#include "engine/platform/window.h"
#include "prologue_conditions.h"

namespace qv {
namespace {

using NameTableModules = test::PrologueConditions;

// Keeps the order given, so comparing with a catalog's keys checks their order as well as their
// names.
Value texts(const std::vector<std::string>& values) {
  std::vector<Value> out;
  for (const std::string& v : values) out.emplace_back(v);
  return Value::list(std::move(out));
}

// The manual clock makes the time answers exact. The two updates fall at 100 and 116, and the last
// 5 are added with no update after them, so get_true_time answers 121 from the clock itself.
TEST_F(NameTableModules, ThePlatformLayerAnswersThroughEngine) {
  auto clock = std::make_shared<engine::ManualTimeSource>(100);
  engine::set_time_source(clock);
  engine::update_time();
  clock->advance(16);
  engine::update_time();
  clock->advance(5);
  // The texts take key codes as plain numbers, so the code is looked up here and pasted into them.
  const std::int32_t x_key = *key_code_from_name("x");
  // The rectangle leaves the 10 by 10 surface on two sides: it starts 2 above the top, and 8 + 5 =
  // 13 runs 3 past the right edge.
  const engine::Rect clamped = engine::bound_subsurface({10, 10}, {8, -2, 5, 5});
  const engine::Size startup = engine::get_screensize(true);
  // Most expected values are the engine's own answers, read while the list is built. They hold
  // because none of these texts changes the clock, the screen or the keys.
  const std::vector<test::TextCase> cases = {
      {"engine.get_time(), engine.get_last_time(), engine.get_delta()",
       Value::tuple({engine::get_time(), engine::get_last_time(), engine::get_delta()})},
      {"engine.get_true_time()", Value(std::int64_t{121})},
      {"engine.get_key_name(" + std::to_string(x_key) + ")", Value(engine::get_key_name(x_key))},
      {"engine.get_pressed(" + std::to_string(x_key) + ")", Value(engine::get_pressed(x_key))},
      {"engine.joystick_avail(), engine.get_mouse_focus()",
       Value::tuple({engine::joystick_avail(), engine::get_mouse_focus()})},
      {"engine.get_mouse_pos()", Value::tuple({engine::get_mouse_pos().x, engine::get_mouse_pos().y})},
      {"engine.get_screensize(True), engine.get_screen_size()",
       Value::tuple({Value::tuple({startup.w, startup.h}),
                     Value::tuple({engine::get_screen_size().w, engine::get_screen_size().h})})},
      {"engine.bound_subsurface((10, 10), (8, -2, 5, 5))",
       Value::tuple({clamped.x, clamped.y, clamped.w, clamped.h})},
      {"engine.key_map['enter'], engine.key_map['f12']",
       Value::tuple({engine::key_code("enter"), engine::key_code("f12")})},
      {"engine.BLEND_RGB_ADD, engine.BLEND_RGBA_MULT, engine.SYSTEM_FONT_SIZE",
       Value::tuple({int(engine::BLEND_RGB_ADD), int(engine::BLEND_RGBA_MULT), 14})},
  };
  for (const test::TextCase& c : cases) EXPECT_EQ(evaluate(c.text), c.expected) << c.text;
}

// Each text draws on surfaces it creates itself, so the cases do not depend on one another.
TEST_F(NameTableModules, SurfacesAndEventsAnswerThroughEngine) {
  test::ScratchDir scratch;
  // Pasted between single quotes in the save and load text, which writes the image and reads a
  // pixel back from the same file.
  const std::string png = (scratch / "shot.png").string();
  // The same drawing in C++ gives the expected pixels.
  Surface added = engine::create_surface({2, 2});
  engine::fill(added, {100, 100, 100, 255});
  // The green sum, 100 + 200 = 300, is more than a channel can hold, so the case also compares how
  // both sides treat an overflow.
  engine::fill(added, {50, 200, 0, 255}, std::nullopt, engine::BLEND_RGB_ADD);
  // The channels are widened to int so that they compare as numbers with the four-part tuple
  // get_at gives a script.
  const auto colour = [](engine::Color c) { return Value::tuple({int(c.r), int(c.g), int(c.b), int(c.a)}); };
  // Many texts are a tuple whose first entries name surfaces and draw, with an index or slice at
  // the end that keeps just the answers. A 5 by 5 subsurface at (3, 3) of a 4 by 4 parent is cut
  // to 1 by 1, and filling it colours the parent, as the two share pixels. An alpha of 300 is held
  // at 255. Flipping a row of three moves x 0 to x 2. Raw RGBA of a 2 by 2 surface is 2 * 2 * 4 =
  // 16 bytes.
  const std::vector<test::TextCase> cases = {
      {"engine.create_surface((4, 3)).get_size(), engine.create_surface((4, 3), True).get_at((0, 0))",
       Value::tuple({Value::tuple({4, 3}), Value::tuple({0, 0, 0, 0})})},
      {"engine.create_simple_surface((2, 2)).get_at((1, 1)), engine.empty_surf().get_size()",
       Value::tuple({Value::tuple({0, 0, 0, 255}), Value::tuple({0, 0})})},
      {"(s := engine.create_surface((2, 2)), engine.fill(s, (100, 100, 100)), "
       "engine.fill(s, (50, 200, 0), None, engine.BLEND_RGB_ADD), s.get_at((1, 1)))[3]",
       colour(added.get_at(1, 1))},
      {"(d := engine.create_surface((4, 4)), r := engine.create_surface((2, 2)), engine.fill(r, (255, 0, 0)), "
       "engine.blit(d, r, (1, 1)), d.get_at((2, 2)), d.get_at((0, 0)))[4:]",
       Value::tuple({Value::tuple({255, 0, 0, 255}), Value::tuple({0, 0, 0, 255})})},
      {"(p := engine.create_surface((4, 4)), c := engine.subsurface(p, (3, 3, 5, 5)), engine.fill(c, (9, 9, 9)), "
       "p.get_at((3, 3)), c.get_size(), engine.copy_surface(p).get_at((3, 3)))[3:]",
       Value::tuple({Value::tuple({9, 9, 9, 255}), Value::tuple({1, 1}), Value::tuple({9, 9, 9, 255})})},
      {"(s := engine.create_surface((2, 2)), engine.set_alpha(s, 300), engine.set_colorkey(s, (1, 2, 3)), "
       "s.get_alpha(), s.get_colorkey())[3:]",
       Value::tuple({255, Value::tuple({1, 2, 3, 255})})},
      {"(s := engine.create_surface((3, 1)), s.set_at((0, 0), (255, 0, 0)), engine.flip_horiz(s).get_at((2, 0)), "
       "engine.flip_vert(s).get_at((0, 0)))[2:]",
       Value::tuple({Value::tuple({255, 0, 0, 255}), Value::tuple({255, 0, 0, 255})})},
      {"engine.transform_scale(engine.create_surface((4, 2)), (8, 6)).get_size(), "
       "engine.transform_rotate(engine.create_surface((4, 2)), 90).get_size()",
       Value::tuple({Value::tuple({8, 6}), Value::tuple({2, 4})})},
      {"(s := engine.create_surface((5, 5)), engine.draw_line(s, (0, 255, 0), (0, 2), (4, 2)), s.get_at((2, 2)))[2]",
       Value::tuple({0, 255, 0, 255})},
      {"(s := engine.create_surface((2, 2)), engine.make_pixel_array(s).replace((0, 0, 0), (7, 7, 7)), "
       "s.get_at((1, 0)))[2]",
       Value::tuple({7, 7, 7, 255})},
      {"(s := engine.create_surface((2, 2)), engine.fill(s, (1, 2, 3)), b := engine.surf_to_raw(s, 'RGBA'), len(b), "
       "engine.raw_to_surf(b, (2, 2), 'RGBA').get_at((1, 1)))[3:]",
       Value::tuple({16, Value::tuple({1, 2, 3, 255})})},
      {"(s := engine.create_surface((3, 3)), engine.fill(s, (4, 5, 6)), engine.save_surface(s, '" + png +
           "'), engine.image_load('" + png + "').get_at((2, 2)))[3]",
       Value::tuple({4, 5, 6, 255})},
      {"engine.write_system_msg(engine.create_surface((8, 8)), 'hi').get_size()", Value::tuple({8, 8})},
      {"engine.set_title('Condition title')", Value()},
  };
  for (const test::TextCase& c : cases) EXPECT_EQ(evaluate(c.text), c.expected) << c.text;
  // The text answers None, so the effect of set_title has to be read from the engine afterwards.
  EXPECT_EQ(engine::get_title(), "Condition title");

  auto source = std::make_shared<engine::ScriptedEventSource>();
  // Both events sit in one frame, so a single get_events call delivers them together and in this
  // order.
  source->queue_frame({engine::RawEvent::key_down(*key_code_from_name("x"), "x"),
                       engine::RawEvent::mouse_down(engine::MOUSE_RIGHT, {7, 9})});
  // Differs from the click's own (7, 9), so a mix-up between an event's position and the current
  // mouse position would show below.
  source->set_mouse_position({3, 4});
  engine::set_event_source(source);
  // Takes the queued frame in and fills the event list the texts read. It is an ASSERT because the
  // texts below index into that list.
  ASSERT_TRUE(engine::get_events());
  // Each event carries just the attributes of its kind: the key event has no button and the mouse
  // event no key, so getattr falls back to None.
  EXPECT_EQ(evaluate("[(e.type, getattr(e, 'key', None), getattr(e, 'button', None)) for e in engine.events]"),
            Value::list({Value::tuple({"KEYDOWN", *key_code_from_name("x"), Value()}),
                         Value::tuple({"MOUSEBUTTONDOWN", Value(), engine::MOUSE_RIGHT})}));
  EXPECT_EQ(evaluate("engine.events[0].unicode, engine.events[1].pos, engine.get_mouse_pos()"),
            Value::tuple({"x", Value::tuple({7, 9}), Value::tuple({3, 4})}));
  // Has to run before the pad is connected, as it checks that no joystick answers False and None.
  EXPECT_EQ(evaluate("engine.joystick_avail(), engine.get_joystick()"), Value::tuple({false, Value()}));
  auto pad = std::make_shared<engine::ScriptedJoystickState>();
  // One button, one hat and one axis are moved, each at a different index, so a text that read the
  // wrong input would get another answer.
  pad->buttons[2] = true;
  pad->hats[0] = {1, -1};
  pad->axes[1] = -0.5;
  source->connect_joystick(pad);
  EXPECT_EQ(evaluate("(j := engine.get_joystick(), j.get_name(), j.get_numbuttons(), j.get_button(2), j.get_hat(0), "
                     "j.get_axis(1))[1:]"),
            Value::tuple({"Scripted Pad", 10, true, Value::tuple({1, -1}), -0.5}));

  // Each text is paired with a piece its error must contain: the Python exception's name or, for
  // the image, the missing file's name.
  const std::vector<std::pair<std::string, std::string>> errors = {
      {"engine.nope", "AttributeError"},
      {"engine.fill(engine.create_surface((1, 1)), (1, 2))", "ValueError"},
      {"engine.image_load('" + (scratch / "missing.png").string() + "')", "missing.png"},
  };
  // A text that raises nothing fails here too, since its result does not contain the expected
  // piece.
  for (const auto& [text, part] : errors)
    EXPECT_NE(error_of(text).find(part), std::string::npos) << text << ": " << error_of(text);
}

// Plays a short run of the frame loop through script calls alone: time, events, opening a display,
// drawing to it and closing it.
TEST_F(NameTableModules, TheFrameLoopStepsAnswerThroughEngine) {
  auto clock = std::make_shared<engine::ManualTimeSource>(1000);
  auto source = std::make_shared<engine::ScriptedEventSource>();
  engine::set_time_source(clock);
  engine::set_event_source(source);
  engine::set_standalone(false);
  // Two frames are queued and each get_events call takes one. The key release answers True, while
  // the quit in the second frame answers False.
  source->queue_frame({engine::RawEvent::key_up(*key_code_from_name("z"))});
  source->queue_frame({engine::RawEvent::quit()});
  // The rows share the clock, the event queue and the display, so their order matters. One tick
  // moves the clock from 1000 to 1016 and answers the 16 passed. The display must be built before
  // it is pushed to, and once removed its size reads (0, 0).
  const std::vector<test::TextCase> cases = {
      {"engine.update_time(), engine.get_time()", Value::tuple({Value(), std::int64_t{1000}})},
      {"(c := engine.Clock(), c.tick(), engine.get_true_time())[1:]",
       Value::tuple({std::int64_t{16}, std::int64_t{1016}})},
      {"engine.get_events(), [e.type for e in engine.events]", Value::tuple({true, Value::list({"KEYUP"})})},
      {"engine.simple_init(), engine.build_display((240, 160)), engine.get_screen_size()",
       Value::tuple({Value(), Value(), Value::tuple({240, 160})})},
      {"(s := engine.create_surface((240, 160)), engine.fill(s, (0, 0, 200)), engine.push_display(s, (240, 160)), "
       "engine.update_display())[3]",
       Value()},
      {"engine.remove_display(), engine.get_screen_size()", Value::tuple({Value(), Value::tuple({0, 0})})},
      {"engine.get_events()", Value(false)},
  };
  for (const test::TextCase& c : cases) EXPECT_EQ(evaluate(c.text), c.expected) << c.text;
  // remove_display in the rows above has already closed the display, before terminate is ever
  // called.
  EXPECT_FALSE(engine::display_open());
  // Opens a display again so that terminate has one to close; otherwise the check after it would
  // hold whatever terminate did.
  EXPECT_EQ(evaluate("engine.build_display((240, 160)), engine.terminate()"), Value::tuple({Value(), Value()}));
  EXPECT_FALSE(engine::display_open());
}

// `cf.SETTINGS` acts as a Python dict over the engine's live settings, while save_config writes
// the dict it is handed to a file of its own.
TEST_F(NameTableModules, TheSettingsAnswerThroughCf) {
  test::ScratchDir scratch;
  const std::string written = (scratch / "written.ini").string();
  // The size is read while the list is built and compared before the row that adds 'myflag', so
  // the two counts agree. A new setting goes to the end of the keys. A missing one answers the
  // default given to get.
  const std::vector<test::TextCase> cases = {
      {"cf.SETTINGS['unit_speed'], cf.get('unit_speed')",
       Value::tuple({settings().get(setting::unit_speed), settings().get(setting::unit_speed)})},
      {"cf.SETTINGS['music_volume'], cf.SETTINGS['animation']",
       Value::tuple({settings().get(setting::music_volume), settings().get(setting::animation)})},
      {"list(cf.SETTINGS)[:2], len(cf.SETTINGS)",
       Value::tuple({texts({"debug", "all_saves"}), Value(std::int64_t(settings().size()))})},
      {"'key_DOWN' in cf.SETTINGS, cf.contains('nope'), cf.SETTINGS.get('nope', 7)",
       Value::tuple({true, false, 7})},
      {"cf.SETTINGS.__setitem__('myflag', 5), cf.SETTINGS['myflag'], list(cf.SETTINGS.keys())[-1]",
       Value::tuple({Value(), 5, "myflag"})},
      {"cf.base_config()['screen_size'], len(cf.base_config())", Value::tuple({2, 35})},
      {"len(cf.read_config_file()) >= 35", Value(true)},
      {"cf.text_speed_options", Value::list({150, 112, 80, 64, 50, 32, 15, 8, 3, 0})},
      {"cf.save_config({'debug': 0, 'extra': 'on'}, '" + written + "')", Value()},
  };
  for (const test::TextCase& c : cases) EXPECT_EQ(evaluate(c.text), c.expected) << c.text;
  // The script's assignment is seen from C++, so SETTINGS is no copy.
  EXPECT_EQ(settings().value_of("myflag"), Value(5));
  // The text passed just debug and extra, yet key_DOWN is in the file as well: settings left out
  // are still written, and one the engine does not know follows after them.
  const std::string file = test::read_file(scratch / "written.ini");
  EXPECT_NE(file.find("debug=0\n"), std::string::npos) << file;
  EXPECT_NE(file.find("key_DOWN=1073741905\nextra=on\n"), std::string::npos) << file;
  // Subscripting an unknown setting raises KeyError, unlike get, which answers its default.
  EXPECT_NE(error_of("cf.SETTINGS['nope']").find("KeyError"), std::string::npos) << error_of("cf.SETTINGS['nope']");
}

// RECORDS is one store for the whole process and writes to a file, so the test moves it to a
// scratch file and puts the old location back at the end.
TEST_F(NameTableModules, TheCrossSaveRecordsAnswerThroughRECORDS) {
  test::ScratchDir scratch;
  const std::filesystem::path previous = RECORDS().location;
  // The scratch file does not exist yet, so the store starts empty, which the first row relies on.
  RECORDS().load_from(scratch / "records.p");
  // The rows build on each other. A second create leaves the first value, so 'score' stays 3 and
  // not 9. An update changes a record that exists but does not add 'missing', while replace adds
  // 'title' when there is none. Deleting twice raises nothing. The support room answers None, not
  // False, until it is unlocked.
  const std::vector<test::TextCase> cases = {
      {"RECORDS.get('score')", Value()},
      {"RECORDS.create('score', 3), RECORDS.create('score', 9), RECORDS.get('score')",
       Value::tuple({Value(), Value(), 3})},
      {"RECORDS.update('score', [1, 2]), RECORDS.update('missing', 1), RECORDS.get('score'), RECORDS.get('missing')",
       Value::tuple({Value(), Value(), Value::list({1, 2}), Value()})},
      {"RECORDS.replace('title', 'Song'), RECORDS.get('title')", Value::tuple({Value(), "Song"})},
      {"RECORDS.delete('title'), RECORDS.delete('title'), RECORDS.get('title')",
       Value::tuple({Value(), Value(), Value()})},
      {"RECORDS.unlock_difficulty('Hard'), RECORDS.check_difficulty_unlocked('Hard'), "
       "RECORDS.check_difficulty_unlocked('Lunatic')",
       Value::tuple({Value(), true, false})},
      {"RECORDS.unlock_song('Theme'), RECORDS.check_song_unlocked('Theme'), RECORDS.check_song_unlocked('Other')",
       Value::tuple({Value(), true, false})},
      {"RECORDS.unlock_support_rank('Alden | Vesk', 'C'), RECORDS.check_support_unlocked('Alden | Vesk', 'C'), "
       "RECORDS.check_support_unlocked('Alden | Vesk', 'B')",
       Value::tuple({Value(), true, false})},
      {"RECORDS.mark_unit_as_loaded('Zed'), RECORDS.check_unit_loaded('Zed'), RECORDS.check_unit_loaded('Nobody')",
       Value::tuple({Value(), true, false})},
      {"RECORDS.check_support_room_unlocked(), RECORDS.unlock_support_room(), RECORDS.check_support_room_unlocked()",
       Value::tuple({Value(), Value(), true})},
  };
  for (const test::TextCase& c : cases) EXPECT_EQ(evaluate(c.text), c.expected) << c.text;
  // The file holds what the texts wrote: a fresh store reads it back.
  PersistentRecordManager reread;
  // Nothing above asks for a save, so finding the values here shows that the changes were written
  // as they were made.
  reread.load_from(scratch / "records.p");
  EXPECT_EQ(reread.get("score"), Value::list({1, 2}));
  EXPECT_TRUE(reread.check_support_unlocked("Alden | Vesk", "C"));
  EXPECT_EQ(evaluate("RECORDS.keys()"), texts(RECORDS().keys()));
  // Done last, since it changes what the store holds. A failed EXPECT does not end the test, so
  // the old location comes back after one as well.
  RECORDS().load_from(previous);
}

// Covers what the two catalog holders do as a whole, such as saving, restoring, loading and
// clearing, rather than the look-up of single records.
TEST_F(NameTableModules, DatabaseAndResourcesOfferTheirOwnOperations) {
  const std::string demo = (test::source_dir() / "demo.qvproj").string();
  const std::string version = std::to_string(CURRENT_SERIALIZATION_VERSION);
  // A path reaches a script as a string and an absent one as None. has_loaded_custom_components
  // goes through here too, because it answers an optional path and not a yes or no.
  const auto path_or_none = [](const std::optional<std::filesystem::path>& p) { return p ? Value(p->string()) : Value(); };
  // The engine's pairs become two-part tuples, the shape in which the script receives them.
  std::vector<Value> platform_types;
  for (const auto& [name, melee] : resources().get_platform_types()) platform_types.push_back(Value::tuple({name, melee}));
  // The expected values are taken before any text runs, so the rows that load again compare the
  // reloaded names with those from before. Restoring a fresh save must leave the item keys and
  // their order as they were; the expected keys are pasted in as a Python list through repr.
  // Clearing stands last, because it empties the catalogs the rows above read.
  const std::vector<test::TextCase> cases = {
      {"RESOURCES.main_folder, RESOURCES.get_custom_components_path(), RESOURCES.has_loaded_custom_components()",
       Value::tuple({path_or_none(resources().main_folder), path_or_none(resources().get_custom_components_path()),
                     path_or_none(resources().has_loaded_custom_components())})},
      {"RESOURCES.loaded_custom_components_path", path_or_none(resources().loaded_custom_components_path)},
      {"RESOURCES.get_platform_types(), len(RESOURCES.platforms)",
       Value::tuple({Value::list(platform_types), Value(std::int64_t(resources().platforms.size()))})},
      {"len(RESOURCES.get_sprites('" + demo + "/resources', 'portraits'))",
       Value(std::int64_t(Resources::get_sprites(demo + "/resources", "portraits").size()))},
      {"RESOURCES.save_as_data(['icons16'])", resources().save_as_data({"icons16"})},
      {"DB.music_keys()", texts(db().music_keys())},
      {"len(DB.save()), DB.restore(DB.save()), DB.items.keys() == " + Value(texts(db().items.keys())).repr(),
       Value::tuple({Value(std::int64_t(db().save().as_dict().entries.size())), Value(), true})},
      {"DB.load('" + demo + "', " + version + "), DB.items.get('Longbow').nid", Value::tuple({Value(), "Longbow"})},
      {"RESOURCES.load('" + demo + "', " + version + ", ['icons16']), RESOURCES.load_components(), "
       "RESOURCES.icons16.keys()",
       Value::tuple({Value(), Value(), texts(resources().icons16.keys())})},
      {"RESOURCES.clear(), RESOURCES.icons16.keys(), RESOURCES.load_standard_resources()",
       Value::tuple({Value(), Value::list({}), Value()})},
  };
  for (const test::TextCase& c : cases) EXPECT_EQ(evaluate(c.text), c.expected) << c.text;
}

// A catalog answers a script much like a dict of records, with get, keys, values and items.
TEST_F(NameTableModules, CatalogsAnswerRecordByRecord) {
  const std::vector<std::string> item_nids = db().items.keys();
  // A missing nid gives None, or the default when one is passed. Keys, values and items must run
  // in the same order, which the comparison of every value's nid and the first pair of items
  // check. Longbow and Alden's portrait are dereferenced here in C++, so the project has to
  // contain both.
  const std::vector<test::TextCase> cases = {
      {"DB.items.get('Longbow').nid, DB.items.get('Longbow').name",
       Value::tuple({"Longbow", db().items.get("Longbow")->name})},
      {"DB.items.get('nope'), DB.items.get('nope', 3)", Value::tuple({Value(), 3})},
      {"DB.items.keys()", texts(item_nids)},
      {"[r.nid for r in DB.items.values()] == DB.items.keys()", Value(true)},
      {"DB.items.items()[0][0], DB.items.items()[0][1].nid", Value::tuple({item_nids[0], item_nids[0]})},
      {"DB.classes.get(u('Alden').klass).nid == u('Alden').klass", Value(true)},
      {"DB.get_constant('num_items')", db().constants.value("num_items")},
      {"RESOURCES.icons16.keys()", texts(resources().icons16.keys())},
      {"RESOURCES.portraits.get('Alden').nid, RESOURCES.portraits.get('Alden').full_path",
       Value::tuple({"Alden", resources().portraits.get("Alden")->full_path.string()})},
      {"RESOURCES.music.get('nope')", Value()},
  };
  for (const test::TextCase& c : cases) EXPECT_EQ(evaluate(c.text), c.expected) << c.text;
  // An unknown catalog fails as soon as it is named: the third text gives the same error although
  // it goes on to call get.
  for (const std::string text : {"DB.nope", "RESOURCES.nope", "DB.nope.get('x')"}) {
    const std::string error = error_of(text);
    EXPECT_NE(error.find("AttributeError"), std::string::npos) << text << ": " << error;
    EXPECT_NE(error.find("has no catalog nope"), std::string::npos) << text << ": " << error;
  }
}

}  // namespace
}  // namespace qv
