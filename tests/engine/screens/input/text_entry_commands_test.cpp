// text_entry over the demo's Prologue, through the game's stack: the
// default text the command checks, the keyboard's limits in cursor and
// typing mode, the minimum, leaving, and the confirmation that stores.

#include <gtest/gtest.h>

#include <SDL_keycode.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/memory_objects.h"
#include "engine/core/state_machine.h"
#include "engine/game/game_state.h"
#include "engine/menus/keyboard_menu.h"
#include "engine/screens/input/text_entry.h"
#include "engine/screens/input/text_entry_state.h"
#include "engine/screens/input/input_screen_fixture.h"
#include "harness/golden_image.h"
#include "harness/log_capture.h"

namespace qv::test {
namespace {

using Names = std::vector<std::string>;
using TextEntryTest = InputScreenTest;

// A default that breaks a rule is dropped, not trimmed, and the screen is still requested with no
// default. The log line must appear exactly when the text was dropped.
TEST_F(TextEntryTest, TheCommandDropsADefaultTextThatBreaksItsRules) {
  struct Case {
    std::string line;
    std::optional<std::string> kept;
  };
  // Eastern has 7 characters against a limit of 5, and Ash has 3 against a minimum of 4. Red Fox
  // holds no digit or mark, so its space alone counts as punctuation. Zoë passes uppercase_UTF8
  // because that list doesn't cover the plain capital Z.
  const Case cases[] = {
      {"text_entry;squad;Name your squad;CharacterLimit=5;DefaultString=Eastern", std::nullopt},
      {"text_entry;squad;Name your squad;CharacterLimit=5;DefaultString=Ash", "Ash"},
      {"text_entry;squad;Name;IllegalCharacterList=numbers_and_punctuation;DefaultString=Red Fox", std::nullopt},
      {"text_entry;squad;Name;IllegalCharacterList=numbers_and_punctuation;DefaultString=Fox1", std::nullopt},
      {"text_entry;squad;Name;IllegalCharacterList=lowercase_UTF8;DefaultString=Zoë", std::nullopt},
      {"text_entry;squad;Name;IllegalCharacterList=uppercase_UTF8;DefaultString=Zoë", "Zoë"},
      {"text_entry;squad;Name;MinimumCharacterLimit=4;DefaultString=Ash", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    LogCapture log;
    auto event = make(c.line);
    event->update();
    EXPECT_EQ(event->state, EventRunState::paused);
    EXPECT_EQ(g.state().temp_state().back(), "text_entry");
    const auto entry = g.memory_objects().get<TextEntry>(TextEntry::memory_key);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->nid, "squad");
    EXPECT_EQ(entry->default_text, c.kept);
    EXPECT_EQ(log.contains("violates established restrictions!"), !c.kept);
  }
  // A fresh capture, since those of the loop ended with their cases. It checks the full message,
  // including the rejected text.
  LogCapture log;
  make("text_entry;squad;Name;CharacterLimit=5;DefaultString=Eastern")->update();
  EXPECT_TRUE(log.contains("text_entry: default_string Eastern violates established restrictions!"));
}

// The text goes A, AÉ, AÉB, then C is refused. Backspace gives AÉ, BACK in cursor mode gives A,
// and SELECT adds the A under the cursor, making AA. Had BACK or DOWN worked while typing, the
// result would differ.
TEST_F(TextEntryTest, TypingTakesOnlyLegalKeysUpToTheLimitAndIgnoresTheButtons) {
  open("text_entry;squad;Name;CharacterLimit=3;IllegalCharacterList=lowercase,lowercase_UTF8", "text_entry");
  // Enter switches from cursor mode to typing mode, and the second Enter further down switches
  // back.
  type(SDLK_RETURN);
  type(SDLK_a, "a");
  EXPECT_EQ(sound->played.back(), "Error");
  // The same key as before with another character: legality is judged by the typed text, not by
  // the key code.
  type(SDLK_a, "A");
  type(SDLK_e, "É");
  EXPECT_EQ(sound->played.back(), "Select 1");
  // The arrows and buttons do nothing until Enter.
  press("DOWN");
  press("BACK");
  // The third character fits although É takes two bytes in UTF-8, so the limit counts characters
  // and not bytes.
  type(SDLK_b, "B");
  type(SDLK_c, "C");
  EXPECT_EQ(sound->played.back(), "Error") << "a fourth character";
  type(SDLK_BACKSPACE);
  type(SDLK_RETURN);
  press("BACK");
  press("SELECT");  // the cursor still rests on the first key, "A"
  frames(1);
  ASSERT_EQ(g.state().current(), "text_entry");
  press("START");
  frames(2);
  ASSERT_EQ(g.state().current(), "text_confirm");
  press("SELECT");
  frames(30);
  EXPECT_EQ(var("squad"), "AA");
}

// The default already fills all 3 places, so SELECT on a key must be refused and leave the text as
// it was. The confirmed value shows that nothing was added or replaced.
TEST_F(TextEntryTest, AFullTextHidesTheUnderscoreAndRefusesAnotherKey) {
  open("text_entry;squad;Name;CharacterLimit=3;DefaultString=abc", "text_entry");
  // The keyboard belongs to the screen, so this reference is read only while text_entry is still
  // on top.
  const auto& keyboard = *static_cast<TextEntryState*>(g.state().current_state())->menu();
  EXPECT_EQ(keyboard.name, "abc");
  EXPECT_FALSE(keyboard.shows_underscore());
  press("SELECT");
  EXPECT_EQ(sound->played.back(), "Error");
  press("START");
  press("SELECT");
  frames(30);
  EXPECT_EQ(var("squad"), "abc");
}

// The text is confirmed twice. After "No" a second "A" is added, so the stored "AA" proves that
// the first one was kept; a cleared keyboard would have stored "A".
TEST_F(TextEntryTest, TheConfirmationMustBeAnsweredAndNoKeepsTheText) {
  open("text_entry;squad;Name your squad;8\nlevel_var;after;1", "text_entry");
  press("SELECT");  // "A"
  press("START");
  frames(2);
  ASSERT_EQ(g.state().current(), "text_confirm");
  // BACK can't stand in for "No": it plays the error sound and the confirmation stays on top.
  press("BACK");
  EXPECT_EQ(sound->played.back(), "Error");
  EXPECT_EQ(g.state().current(), "text_confirm");
  press("DOWN");
  press("SELECT");  // "No"
  frames(2);
  ASSERT_EQ(g.state().current(), "text_entry");
  press("SELECT");
  press("START");
  frames(2);
  press("SELECT");  // "Yes"
  frames(40);
  EXPECT_EQ(var("squad"), "AA");
  EXPECT_EQ(var("last_response_entered"), "AA");
  // The command after text_entry runs only once "Yes" has closed both screens, and the stack then
  // returns to free.
  EXPECT_EQ(ran, Names{"after"});
  EXPECT_EQ(g.state().current(), "free");
}

TEST_F(TextEntryTest, TheMinimumDecidesWhatStartConfirms) {
  // Minimum 0: an empty text is confirmed and stored as empty.
  open("text_entry;squad;Name", "text_entry");
  press("START");
  frames(2);
  press("SELECT");
  frames(40);
  // Checked apart from the value, so that a variable holding an empty text is told from one that
  // was never set.
  EXPECT_TRUE(has_var("squad"));
  EXPECT_EQ(var("squad"), "");

  // Below the minimum START shows the banner instead.
  open("text_entry;squad2;Name;MinimumCharacterLimit=2", "text_entry");
  // One character, one short of the minimum of 2.
  press("SELECT");
  press("START");
  EXPECT_EQ(sound->played.back(), "Error");
  ASSERT_FALSE(g.alerts.items().empty());
  EXPECT_EQ(g.alerts.items().back().as_record().payload->get(Value("text")).str(), "Enter at least 2 characters!");
  EXPECT_EQ(g.state().current(), "alert");
}

// A letter is typed before leaving, so there is a text that could have been stored by mistake.
TEST_F(TextEntryTest, AuxLeavesWithoutStoringUnlessTheEntryIsForced) {
  open("text_entry;squad;Name", "text_entry");
  press("SELECT");
  press("AUX");
  frames(40);
  EXPECT_NE(g.state().current(), "text_entry");
  EXPECT_FALSE(has_var("squad"));

  open("text_entry;squad;Name;force_entry", "text_entry");
  press("AUX");
  // As many frames as the unforced entry was given to leave, so still being on the screen isn't
  // just a matter of waiting too little.
  frames(40);
  EXPECT_EQ(g.state().current(), "text_entry");
}

TEST_F(TextEntryTest, GoldenKeyboardWithATypedNameAndItsConfirmation) {
  open("text_entry;squad;Name your squad;8;DefaultString=Wolves", "text_entry");
  // The two moves take the cursor off the first key, so the image shows the selection at a place
  // it can only reach by moving.
  press("RIGHT");
  press("DOWN");
  frames(2);
  EXPECT_GOLDEN(surface, "text_entry_keyboard");
  // Nothing was typed, so the confirmation shows the default text itself.
  press("START");
  frames(2);
  ASSERT_EQ(g.state().current(), "text_confirm");
  EXPECT_GOLDEN(surface, "text_entry_confirm");
}

}  // namespace
}  // namespace qv::test
