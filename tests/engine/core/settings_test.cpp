/*
 * Checks how the settings are read from a config file, changed in memory and written back. The
 * first settings() call after reset_settings() does the reading, so a test writes its file, resets
 * if something was read before, and then asks. Values from the file replace the defaults, and
 * unknown keys are added after them. save_settings() writes the whole table to saves/config.ini,
 * and several tests compare that text or read it back.
 */
#include "engine/core/settings.h"

#include <SDL2/SDL_keycode.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "harness/log_capture.h"
#include "harness/test_support.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// Every test runs in its own empty working directory with the program's
// settings forgotten, so settings() reads from there.
class SettingsTest : public ::testing::Test {
 protected:
  // The reset in the body comes after both members are built, so the next read happens in the new
  // directory.
  SettingsTest() : cwd_(scratch_.path()) { reset_settings(); }
  ~SettingsTest() override { reset_settings(); }

  // Changes the disk alone. Settings that were already read stay as they are until
  // reset_settings().
  void write_config(const std::string& text, const std::string& where = "saves/config.ini") {
    test::write_file(scratch_ / where, text);
  }
  std::string written() { return test::read_file(scratch_ / "saves/config.ini"); }

  // The order matters: cwd_ is built from the path of scratch_, and being declared later it is
  // also destroyed first.
  test::ScratchDir scratch_;
  test::WorkingDir cwd_;
};

// The exact text expected for an untouched table, order of lines included. Switches are written as
// 1 or 0 and key bindings as SDL key codes: 120 is SDLK_x, and 1073741904 is SDLK_LEFT.
const std::string kDefaultFile =
    "debug=1\n"
    "all_saves=0\n"
    "random_seed=-1\n"
    "screen_size=2\n"
    "fullscreen=0\n"
    "sound_buffer_size=2\n"
    "animation=Always\n"
    "display_fps=0\n"
    "battle_bg=0\n"
    "unit_speed=120\n"
    "text_speed=32\n"
    "cursor_speed=66\n"
    "mouse=1\n"
    "show_terrain=1\n"
    "show_objective=1\n"
    "autocursor=1\n"
    "music_volume=0.3\n"
    "sound_volume=0.3\n"
    "talk_boop=1\n"
    "show_bounds=0\n"
    "grid_opacity=0\n"
    "autoend_turn=1\n"
    "confirm_end=1\n"
    "hp_map_team=All\n"
    "hp_map_cull=All\n"
    "display_hints=0\n"
    "key_SELECT=120\n"
    "key_BACK=122\n"
    "key_INFO=99\n"
    "key_AUX=97\n"
    "key_START=115\n"
    "key_LEFT=1073741904\n"
    "key_RIGHT=1073741903\n"
    "key_UP=1073741906\n"
    "key_DOWN=1073741905\n";

TEST_F(SettingsTest, WithoutAnyFileTheFirstWriteCreatesTheThirtyFiveDefaults) {
  EXPECT_FALSE(fs::exists("saves"));
  EXPECT_EQ(settings().size(), 35u);
  EXPECT_EQ(settings().get(setting::key_SELECT), SDLK_x);
  EXPECT_EQ(settings().get(setting::music_volume), 0.3);
  EXPECT_EQ(settings().get(setting::animation), "Always");

  ASSERT_TRUE(save_settings());  // creates "saves" on the way
  EXPECT_EQ(written(), kDefaultFile);
  // No temporary file may be left next to the finished one.
  EXPECT_FALSE(fs::exists("saves/config.ini.tmp"));

  // What the engine wrote reads back to the same table.
  reset_settings();
  // Compares names, values and order at once with the built-in defaults.
  EXPECT_EQ(settings().entries(), base_config().entries());
}

TEST_F(SettingsTest, FileLinesOverrideDefaultsAndUnknownKeysFollowTheThirtyFive) {
  // Mixes good lines with awkward ones: a blank line, a line without "=", a second "=", spaces
  // around a line, a carriage return and a repeated key.
  write_config(
      "screen_size=3\n"
      "key_BACK=K_LEFT\n"
      "\n"
      "nonsense\n"
      "myflag=5\n"
      "a=5=7\n"
      "  music_volume=1  \r\n"
      "myflag=6\n");
  Settings& s = settings();
  EXPECT_EQ(s.get(setting::screen_size), 3);
  EXPECT_EQ(s.get(setting::key_BACK), SDLK_LEFT);
  EXPECT_EQ(s.get(setting::key_LEFT), SDLK_LEFT);  // LEFT keeps its own binding
  EXPECT_EQ(s.value_of("music_volume"), Value(1.0));  // a fraction, not the whole number 1
  EXPECT_EQ(s.value_of("myflag"), Value(6));          // a later line replaces, in place
  EXPECT_EQ(s.value_of("a"), Value(5));               // the piece after a second "=" is ignored
  EXPECT_FALSE(s.contains("nonsense"));
  // The 35 defaults plus myflag and a; the blank line and "nonsense" add nothing.
  ASSERT_EQ(s.size(), 37u);
  // Added keys keep the place of their first appearance: myflag stays ahead of a although its last
  // line comes after it.
  EXPECT_EQ(s.entries()[35].first, "myflag");
  EXPECT_EQ(s.entries()[36].first, "a");

  ASSERT_TRUE(save_settings());
  const std::string out = written();
  EXPECT_NE(out.find("\nscreen_size=3\n"), std::string::npos);
  EXPECT_NE(out.find("\nkey_BACK=1073741904\n"), std::string::npos);  // a code, never "K_LEFT"
  EXPECT_NE(out.find("\nmusic_volume=1.0\n"), std::string::npos);
  // The last 33 characters are the three lines expected at the end: 20 for key_DOWN, 9 for myflag
  // and 4 for a, line ends included.
  EXPECT_EQ(out.substr(out.size() - 33), "key_DOWN=1073741905\nmyflag=6\na=5\n");
  EXPECT_EQ(out.find("nonsense"), std::string::npos);
}

// A byte-order mark that an editor put at the top of the file is no part of
// the first key, in either file read.
TEST_F(SettingsTest, AByteOrderMarkDoesNotHideTheFirstSetting) {
  for (const char* where : {"saves/config.ini", "data/config.ini"}) {
    SCOPED_TRACE(where);
    // Both folders go before each pass; a saves/config.ini left from the first pass would be read
    // in place of the data file in the second.
    std::filesystem::remove_all(scratch_ / "saves");
    std::filesystem::remove_all(scratch_ / "data");
    // The three bytes are the UTF-8 byte-order mark. The last hex escape ends at the "s" because
    // that is not a hex digit.
    write_config("\xEF\xBB\xBFscreen_size=3\r\ntext_speed=8\r\n", where);
    reset_settings();
    // Must exist before settings() is called, since that call reads the file and would log the
    // warnings.
    test::LogCapture capture;
    EXPECT_EQ(settings().get(setting::screen_size), 3);
    EXPECT_EQ(settings().get(setting::text_speed), 8);
    EXPECT_EQ(settings().size(), 35u) << "no key made of the mark and the first name";
    EXPECT_EQ(capture.count(LogLevel::Warning), 0u);
  }
}

TEST_F(SettingsTest, FallsBackToDataConfigOnlyWithoutSavesConfig) {
  write_config("unit_speed=45\n", "data/config.ini");
  EXPECT_EQ(settings().get(setting::unit_speed), 45);

  // The data file is still on disk with unit_speed=45, so the default of 120 below shows that the
  // two files are not merged.
  write_config("text_speed=8\n");
  reset_settings();
  EXPECT_EQ(settings().get(setting::text_speed), 8);
  EXPECT_EQ(settings().get(setting::unit_speed), 120);  // the fallback is not read at all
}

TEST_F(SettingsTest, ValuesThatDoNotConvertKeepTheirDefaultWithAWarning) {
  struct Case {
    const char* line;
    const char* key;
    Value expected;
  };
  // Each line must give one warning that names its key. "nan" is refused although many number
  // parsers accept it, and 12.5 is not cut to 12 for a whole-number setting.
  const std::vector<Case> cases = {
      {"screen_size=big", "screen_size", Value(2)},
      {"key_BACK=K_NOSUCHKEY", "key_BACK", Value(static_cast<std::int64_t>(SDLK_z))},
      {"key_INFO=enter", "key_INFO", Value(static_cast<std::int64_t>(SDLK_c))},
      {"music_volume=loud", "music_volume", Value(0.3)},
      {"sound_volume=nan", "sound_volume", Value(0.3)},
      {"unit_speed=12.5", "unit_speed", Value(120)},
      {"myword=hello", "myword", Value("hello")},  // no default: kept as written
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Replaces the file of the case before, so each case stands on its own line alone.
    write_config(std::string(c.line) + "\n");
    reset_settings();
    test::LogCapture capture;
    EXPECT_EQ(settings().value_of(c.key), c.expected);
    EXPECT_EQ(capture.count(LogLevel::Warning), 1u);
    EXPECT_TRUE(capture.contains(c.key));
  }
}

TEST_F(SettingsTest, KeyBindingsAcceptCodesAndSdlConstantNames) {
  write_config(
      "key_SELECT=13\n"
      "key_BACK=K_RETURN\n"
      "key_INFO=K_F5\n"
      "key_AUX=K_KP_ENTER\n"
      "key_START=K_SPACE\n"
      "key_UP=K_w\n");
  const Settings& s = settings();
  // 13 is also the value of SDLK_RETURN, so key_SELECT and key_BACK end up on the same key, once
  // by code and once by name.
  EXPECT_EQ(s.get(setting::key_SELECT), 13);
  EXPECT_EQ(s.get(setting::key_BACK), SDLK_RETURN);
  EXPECT_EQ(s.get(setting::key_INFO), SDLK_F5);
  EXPECT_EQ(s.get(setting::key_AUX), SDLK_KP_ENTER);
  EXPECT_EQ(s.get(setting::key_START), SDLK_SPACE);
  EXPECT_EQ(s.get(setting::key_UP), SDLK_w);
}

TEST_F(SettingsTest, WindowScaleAndAudioBufferStayInAUsableRange) {
  struct Case {
    const char* text;
    std::int64_t screen_size;
    std::int64_t buffer;
  };
  // Values outside the range move to its nearest end: a scale of 0 becomes 1 and 40 becomes 6, a
  // buffer of -3 becomes 0 and 64 becomes 8. The last case lies within both ranges and stays as
  // written.
  for (const Case& c : {Case{"screen_size=0\nsound_buffer_size=-3\n", 1, 0},
                        Case{"screen_size=40\nsound_buffer_size=64\n", 6, 8},
                        Case{"screen_size=6\nsound_buffer_size=5\n", 6, 5}}) {
    SCOPED_TRACE(c.text);
    write_config(c.text);
    reset_settings();
    test::LogCapture capture;
    EXPECT_EQ(settings().get(setting::screen_size), c.screen_size);
    EXPECT_EQ(settings().get(setting::sound_buffer_size), c.buffer);
  }
}

TEST_F(SettingsTest, ChangesReachTheFileAtTheNextWrite) {
  // 0.0625 is 1/16, which a binary fraction holds exactly, so the text and the value read back can
  // be compared for equality.
  settings().set(setting::music_volume, 0.0625);
  settings().set(setting::fullscreen, true);
  settings().set(setting::animation, "Your Turn");
  ASSERT_TRUE(save_settings());
  const std::string out = written();
  EXPECT_NE(out.find("\nmusic_volume=0.0625\n"), std::string::npos);
  EXPECT_NE(out.find("\nfullscreen=1\n"), std::string::npos);
  EXPECT_NE(out.find("\nanimation=Your Turn\n"), std::string::npos);

  // Forgets the values in memory, so that the checks below see what the file holds.
  reset_settings();
  EXPECT_EQ(settings().get(setting::music_volume), 0.0625);
  EXPECT_EQ(settings().get(setting::animation), "Your Turn");
}

TEST_F(SettingsTest, AFailingWriteIsLoggedNotThrown) {
  // With a plain file of that name in the way, the folder cannot be made and the write has to
  // fail.
  test::write_file(scratch_ / "saves", "a plain file where the folder should be");
  test::LogCapture capture;
  EXPECT_FALSE(save_settings());
  EXPECT_EQ(capture.count(LogLevel::Error), 1u);
  EXPECT_TRUE(capture.contains("saves/config.ini"));
}

TEST_F(SettingsTest, ReadingPrintsTheDebugSetting) {
  write_config("debug=0\n");
  ::testing::internal::CaptureStdout();
  // Called for its printing alone: the read prints the line, so the capture has to start before
  // it.
  settings();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "debug: 0\n");
}

}  // namespace
}  // namespace qv
