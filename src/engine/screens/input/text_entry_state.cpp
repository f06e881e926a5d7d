/*
 * Lets the player enter a text for an event and then confirm it. The keyboard screen has two
 * modes, one moving a cursor over on-screen keys and one reading real key presses; both go through
 * _add() and _back(), so the same limits and sounds apply. START leaves the variable's name and
 * the text as a pair in game memory, and the confirmation screen reads the pair when it starts.
 * Game variables are written only after a Yes there.
 */
#include "engine/screens/input/text_entry_state.h"

#include <SDL_keycode.h>

#include <algorithm>
#include <utility>

#include "engine/actions/action_runner.h"
#include "engine/actions/turn_actions.h"
#include "engine/core/input_manager.h"
#include "engine/core/memory_objects.h"
#include "engine/core/state_machine.h"
#include "engine/game/game_context.h"
#include "engine/game/game_state.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/graphics/sprites/window_frame.h"
#include "engine/graphics/text/text_render.h"
#include "engine/menus/keyboard_menu.h"
#include "engine/menus/menu_value.h"
#include "engine/platform/surface_ops.h"
#include "engine/screens/input/text_entry.h"
#include "engine/screens/input/yes_no_question.h"
#include "engine/sound/sound_thread.h"
#include "utilities/logging.h"

namespace qv {
namespace {

constexpr Point kKeyboardAt{9, 42};
constexpr int kLineHeight = 16;
// Both screens use this memory key: one writes the pair under it, the other reads it.
constexpr std::string_view kHandOver = "text_entry_menu";

bool is_enter(std::int32_t key) { return key == SDLK_RETURN || key == SDLK_KP_ENTER; }

}  // namespace

// --- the keyboard -----------------------------------------------------------

TextEntryState::TextEntryState(std::string name, GameContext& context)
    : MapState(std::move(name), context), game_context_(context) {}

TextEntryState::~TextEntryState() = default;

// Before start() has built the menu this gives an empty text; the static string keeps the returned
// reference valid.
const std::string& TextEntryState::text() const {
  static const std::string none;
  return menu_ ? menu_->name : none;
}

HookResult TextEntryState::start() {
  MemoryObjects& objects = context().memory_objects();
  entry_ = objects.get<TextEntry>(TextEntry::memory_key);
  if (!entry_) {
    QV_ERROR("No text entry to show");
    context().state().back();
    return HookResult::Repeat;
  }
  objects.erase(TextEntry::memory_key);
  menu_ = std::make_unique<menus::KeyboardMenu>(game_context_.game_state(), entry_->header, entry_->character_limit,
                                                entry_->illegal_groups);
  // Typed characters are checked against this set, so groups left off the keyboard cannot be typed
  // in either.
  const std::vector<std::string> keys = menu_->all_legal_characters();
  keys_ = {keys.begin(), keys.end()};
  bg_surf_ = create_bg_surf();
  typing_ = false;
  // The opening command has already dropped a default that breaks the rules.
  if (entry_->default_text) menu_->name = *entry_->default_text;
  context().state().change("transition_in");
  return HookResult::Repeat;
}

HookResult TextEntryState::begin() {
  fluid.reset_on_change_state();
  return HookResult::None;
}

Surface TextEntryState::create_bg_surf() const {
  // Wide enough for the header with 16 pixels to spare, or for the keys if they need more; the
  // height gains one text line.
  const int width = std::max(text_width("text", entry_->header) + 16, menu_->get_menu_width());
  return create_base_surf(width, menu_->get_menu_height() + kLineHeight);
}

void TextEntryState::_back() {
  if (menu_->name.empty()) {
    game_context_.sound().play_sfx("Error");
    return;
  }
  menu_->updateName("back");
  game_context_.sound().play_sfx("Select 4");
}

// With a limit of 16, a text of 15 characters takes one more and a text of 16 is refused. An empty
// selection, such as a key press that carries no character, is refused too.
void TextEntryState::_add(const std::string& selection) {
  if (menu_->name_length() < entry_->character_limit && !selection.empty() && keys_.contains(selection)) {
    menu_->updateName(selection);
    game_context_.sound().play_sfx("Select 1");
  } else {
    game_context_.sound().play_sfx("Error");
  }
}

// Enter ends typing at once, and presses after it in the same batch are dropped.
void TextEntryState::take_typing() {
  for (const engine::RawEvent& raw : game_context_.services().input().raw_events()) {
    if (raw.type != engine::EventKind::KEYDOWN) continue;
    if (is_enter(raw.key)) {
      typing_ = false;
      return;
    }
    if (raw.key == SDLK_BACKSPACE) _back();
    else _add(raw.unicode);
  }
}

void TextEntryState::take_buttons(std::string_view event) {
  for (const engine::RawEvent& raw : game_context_.services().input().raw_events())
    if (raw.type == engine::EventKind::KEYDOWN && is_enter(raw.key)) typing_ = true;

  // The pointer moves the cursor without a sound: only pressed directions play one.
  menu_->handle_mouse();
  const bool first_push = fluid.update();
  const std::vector<std::string> directions = fluid.get_directions();
  const auto due = [&](std::string_view d) { return std::ranges::find(directions, d) != directions.end(); };
  // The two axes are tested apart, so right and down due together move the cursor diagonally, with
  // a sound for each step. Within an axis, right wins over left and down over up.
  if (due("RIGHT")) {
    if (menu_->move_right(first_push)) game_context_.sound().play_sfx("Select 6");
  } else if (due("LEFT")) {
    if (menu_->move_left(first_push)) game_context_.sound().play_sfx("Select 6");
  }
  if (due("DOWN")) {
    if (menu_->move_down(first_push)) game_context_.sound().play_sfx("Select 6");
  } else if (due("UP")) {
    if (menu_->move_up(first_push)) game_context_.sound().play_sfx("Select 6");
  }

  GameState& game = game_context_.game_state();
  if (event == "BACK") {
    _back();
  } else if (event == "SELECT") {
    // A current entry that is not a string becomes an empty selection, which _add() answers with
    // the error sound.
    const MenuValue current = menu_->get_current();
    const std::string* key = std::get_if<std::string>(&current);
    _add(key ? *key : std::string());
  } else if (event == "START") {
    // With a minimum of 3, a text of two characters raises the alert and stays as it is. The
    // message is queued before the change to the alert screen.
    if (menu_->name_length() < entry_->minimum) {
      game_context_.sound().play_sfx("Error");
      game.alerts.push_back(Value::make_record(
          "Custom",
          Value::dict({{"text", Value("Enter at least " + std::to_string(entry_->minimum) + " characters!")}})));
      context().state().change("alert");
    } else {
      game_context_.sound().play_sfx("Select 2");
      // The pair has to be in memory before the change, because the confirmation screen reads it
      // in its start().
      game.memory().set_item(Value(kHandOver), Value::tuple({Value(entry_->nid), Value(menu_->name)}));
      context().state().change("text_confirm");
    }
  } else if (event == "AUX" && !entry_->force_entry) {
    context().state().change("transition_pop");
  }
}

HookResult TextEntryState::take_input(std::string_view event) {
  if (!menu_) return HookResult::None;
  // The mode is chosen once per call, so the Enter that turns typing on is not read by
  // take_typing() in that call and cannot turn it off again.
  if (typing_) take_typing();
  else take_buttons(event);
  return HookResult::None;
}

HookResult TextEntryState::update() {
  if (menu_) menu_->update();
  return HookResult::None;
}

Surface TextEntryState::draw(Surface surface) {
  if (!menu_) return surface;
  engine::blit(surface, bg_surf_, kKeyboardAt);
  menu_->draw(surface);
  // Drawn last, so that it lies over the keyboard for as long as typing is on.
  if (typing_) engine::blit(surface, game_context_.services().sprites().get("focus_fade"), {0, 0});
  return surface;
}

// --- the confirmation --------------------------------------------------------

TextConfirmState::TextConfirmState(std::string name, GameContext& context)
    : MapState(std::move(name), context), game_context_(context) {}

TextConfirmState::~TextConfirmState() = default;

HookResult TextConfirmState::start() {
  GameState& game = game_context_.game_state();
  const Value handed = game.memory().get(Value(kHandOver));
  // Anything but a pair leaves both strings as they were, which is empty on a new screen.
  if (handed.is_sequence() && handed.items().size() == 2) {
    nid_ = handed.items()[0].str();
    text_ = handed.items()[1].str();
  }
  question_ = std::make_unique<YesNoQuestion>(game, std::string(header));
  return HookResult::None;
}

HookResult TextConfirmState::take_input(std::string_view event) {
  if (!question_) return HookResult::None;
  question_->take_directions(fluid);
  // BACK does not count as No: the question stays open until Yes or No is selected.
  if (event == "BACK") {
    game_context_.sound().play_sfx("Error");
  } else if (event == "SELECT") {
    game_context_.sound().play_sfx("Select 1");
    if (question_->yes()) {
      // The text goes into the entry's own variable and into a common one, so a reader can get the
      // latest text without knowing the entry's variable.
      action::apply(std::make_shared<SetGameVar>(game_context_.game_state(), nid_, Value(text_)));
      action::apply(std::make_shared<SetGameVar>(game_context_.game_state(), "last_response_entered", Value(text_)));
      context().state().change("transition_double_pop");
    } else {
      context().state().back();
    }
  }
  return HookResult::None;
}

HookResult TextConfirmState::update() {
  if (question_) question_->update();
  return HookResult::None;
}

Surface TextConfirmState::draw(Surface surface) {
  if (question_) question_->draw(surface);
  return surface;
}

}  // namespace qv
