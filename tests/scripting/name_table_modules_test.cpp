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
#include "engine/game/persistent_records.h"
#include "engine/platform/blend.h"
#include "engine/platform/events.h"
#include "engine/platform/frame_time.h"
#include "engine/platform/key_names.h"
#include "engine/platform/raw_event.h"
#include "engine/platform/surface_ops.h"
#include "engine/platform/time_source.h"
#include "engine/platform/window.h"
#include "engine/settings.h"
#include "prologue_conditions.h"

namespace qv {
namespace {

using NameTableModules = test::PrologueConditions;

Value texts(const std::vector<std::string>& values) {
  std::vector<Value> out;
  for (const std::string& v : values) out.emplace_back(v);
  return Value::list(std::move(out));
}

TEST_F(NameTableModules, ThePlatformLayerAnswersThroughEngine) {
  auto clock = std::make_shared<engine::ManualTimeSource>(100);
  engine::set_time_source(clock);
  engine::update_time();
  clock->advance(16);
  engine::update_time();
  clock->advance(5);
  const std::int32_t x_key = *key_code_from_name("x");
  const engine::Rect clamped = engine::bound_subsurface({10, 10}, {8, -2, 5, 5});
  const engine::Size startup = engine::get_screensize(true);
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

TEST_F(NameTableModules, TheSettingsAnswerThroughCf) {
  test::ScratchDir scratch;
  const std::string written = (scratch / "written.ini").string();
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
  EXPECT_EQ(settings().value_of("myflag"), Value(5));
  const std::string file = test::read_file(scratch / "written.ini");
  EXPECT_NE(file.find("debug=0\n"), std::string::npos) << file;
  EXPECT_NE(file.find("key_DOWN=1073741905\nextra=on\n"), std::string::npos) << file;
  EXPECT_NE(error_of("cf.SETTINGS['nope']").find("KeyError"), std::string::npos) << error_of("cf.SETTINGS['nope']");
}

TEST_F(NameTableModules, TheCrossSaveRecordsAnswerThroughRECORDS) {
  test::ScratchDir scratch;
  const std::filesystem::path previous = RECORDS().location;
  RECORDS().load_from(scratch / "records.p");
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
  reread.load_from(scratch / "records.p");
  EXPECT_EQ(reread.get("score"), Value::list({1, 2}));
  EXPECT_TRUE(reread.check_support_unlocked("Alden | Vesk", "C"));
  EXPECT_EQ(evaluate("RECORDS.keys()"), texts(RECORDS().records().keys()));
  RECORDS().load_from(previous);
}

TEST_F(NameTableModules, CatalogsAnswerRecordByRecord) {
  const std::vector<std::string> item_nids = db().items.keys();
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
  for (const std::string text : {"DB.nope", "RESOURCES.nope", "DB.nope.get('x')"}) {
    const std::string error = error_of(text);
    EXPECT_NE(error.find("AttributeError"), std::string::npos) << text << ": " << error;
    EXPECT_NE(error.find("has no catalog nope"), std::string::npos) << text << ": " << error;
  }
}

}  // namespace
}  // namespace qv
