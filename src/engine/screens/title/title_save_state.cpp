/*
 * Runs a save as a small timed sequence. start() lists the slots, take_input() picks one and may
 * open the overwrite question, and select() only relabels the banner and stamps wait_time_.
 * update() then waits out the delay, writes the save and leaves. A wait_time_ above zero marks a
 * choice already made: it blocks further input and drives the flicker. The saved stack is computed
 * from the running one before the screen is left, so a load does not come back to this screen.
 */
#include "engine/screens/title/title_save_state.h"

#include <algorithm>
#include <utility>

#include "data/database/database.h"
#include "data/database/difficulty_mode.h"
#include "engine/core/memory_objects.h"
#include "engine/core/state_machine.h"
#include "engine/game/game_context.h"
#include "engine/game/game_state.h"
#include "engine/menus/choice_menu.h"
#include "engine/menus/title_menus.h"
#include "engine/objects/level_object.h"
#include "engine/screens/title/title_input.h"
#include "engine/sound/sound_controller.h"
#include "utilities/logging.h"

namespace qv {

namespace {

constexpr int kFlickerFromMs = 100;
constexpr int kFlickerToMs = 200;

// The running stack's saved form without its top, with `extra` on top
// when given: what a save made from this screen records.
Value stack_beneath(const StateMachine& states, const std::string& extra = {}) {
  // The top name is dropped because the running screen is the save screen itself. With names a, b,
  // title_save and extra "overworld", the result lists a, b, overworld.
  std::vector<std::string> names = states.state_names();
  if (!names.empty()) names.pop_back();
  if (!extra.empty()) names.push_back(extra);
  std::vector<Value> listed;
  listed.reserve(names.size());
  for (std::string& name : names) listed.emplace_back(std::move(name));
  return Value::tuple({Value::list(std::move(listed)), Value::list()});
}

// A game variable's text, or empty when unset or not a text.
std::string text_var(const GameState& game, std::string_view nid) {
  const Value value = game.game_vars.get(nid);
  return value.is_string() ? value.as_string() : std::string();
}

}  // namespace

TitleSaveState::TitleSaveState(std::string name, GameContext& context, MemoryObjects& objects)
    : State(std::move(name), context), context_(context), objects_(objects) {}

TitleSaveState::~TitleSaveState() = default;

HookResult TitleSaveState::start() {
  Value& memory = context_.memory();
  // The flag is cleared before moving on, so it skips one visit only and the next one shows the
  // slot list again.
  if (memory.get("_skip_save").truthy()) {
    memory.set_item(Value("_skip_save"), Value(false));
    move_on(false);
    return HookResult::Repeat;
  }
  fluid_.emplace(128);
  scenery_ = TitleScenery::make(context_.services(), objects_);
  memory.set_item(Value("transition_speed"), Value(0.5));
  // Both are reset on every full start, since a leftover time would block input and a leftover
  // flag would keep update() from ever saving.
  leave_flag_ = false;
  wait_time_ = 0;

  // The slot list is copied after the check, and menu rows follow its order, so a row number is
  // also an index into slots_.
  check_save_slots();
  slots_ = SAVE_SLOTS();
  auto [names, colours] = get_save_title(slots_);
  menu_ = std::make_shared<menus::ChapterSelect>(context_.game_state(), names, std::move(colours));
  // The slot saved to last, the first of equal ones.
  std::size_t newest = 0;
  // The strict comparison keeps the earlier slot on a tie: times 5, 9, 9 give index 1. With no
  // slots the loop does not run and the cursor is left alone.
  for (std::size_t i = 1; i < slots_.size(); ++i)
    if (slots_[i].realtime > slots_[newest].realtime) newest = i;
  if (!slots_.empty()) menu_->move_to(static_cast<int>(newest));
  context_.state().change("transition_in");
  return HookResult::Repeat;
}

HookResult TitleSaveState::begin() {
  if (fluid_) fluid_->reset_on_change_state();
  return HookResult::None;
}

HookResult TitleSaveState::take_input(std::string_view event) {
  // Input is dropped once a slot is chosen, so the highlighted row cannot change between the
  // choice and the delayed save, which reads the row again.
  if (wait_time_ > 0 || !fluid_ || !menu_) return HookResult::None;
  // While the question is open it takes the input alone; the slot list beneath neither moves nor
  // reacts.
  if (overwrite_menu_) {
    take_overwrite_input(event);
    return HookResult::None;
  }
  move_title_menu(context_.sound(), *menu_, *fluid_);
  if (event == "BACK") {
    // A forced save can only be left by choosing a slot; select() clears the flag.
    if (context_.memory().get("force_save").truthy()) {
      context_.sound().play_sfx("Error");
      return HookResult::None;
    }
    context_.sound().play_sfx("Select 4");
    if (in_chapter()) context_.state().change("transition_pop");
    else move_on(false);
  } else if (event == "SELECT") {
    const int index = menu_->get_current_index();
    // An index outside the list counts as unused and goes straight to select(); save_to_slot()
    // checks the range again before writing.
    const bool used = index >= 0 && index < static_cast<int>(slots_.size()) &&
                      !slots_[static_cast<std::size_t>(index)].empty();
    if (used) {
      // A save already there is lost once written over: ask first.
      context_.sound().play_sfx("Select 1");
      overwrite_menu_ = std::make_unique<menus::Choice>(context_.game_state(), nullptr,
                                                        text_values({"Overwrite", "Back"}),
                                                        menus::MenuPlacement::at(8, 136));
      overwrite_menu_->set_horizontal(true);
    } else {
      select();
    }
  }
  return HookResult::None;
}

void TitleSaveState::take_overwrite_input(std::string_view event) {
  overwrite_menu_->handle_mouse();
  if (event == "RIGHT") {
    if (overwrite_menu_->move_down(true)) context_.sound().play_sfx("Select 6");
  } else if (event == "LEFT") {
    // LEFT and RIGHT map to up and down because the two choices are laid out side by side; the
    // sound plays only if the cursor moved.
    if (overwrite_menu_->move_up(true)) context_.sound().play_sfx("Select 6");
  } else if (event == "BACK" ||
             (event == "SELECT" && overwrite_menu_->get_current() == MenuValue(std::string("Back")))) {
    context_.sound().play_sfx("Select 4");
    overwrite_menu_.reset();
  } else if (event == "SELECT") {
    // The question is closed first, so the banner flickers without it and "Overwrite" can be
    // confirmed only once.
    overwrite_menu_.reset();
    select();
  }
}

void TitleSaveState::select() {
  context_.sound().play_sfx("Save");
  // Starts the clock that update() measures against; nothing is written to the slot yet.
  wait_time_ = context_.get_time();
  context_.memory().set_item(Value("force_save"), Value(false));
  const GameState& game = context_.game_state();
  const std::string save_name = text_var(game, "_save_name");
  // Stays unset when play is outside a chapter and the next level is not in the database; the row
  // then keeps its old text. Otherwise a non-empty "_save_name" wins over the level's name.
  std::optional<std::string> banner;
  if (in_chapter()) {
    banner = !save_name.empty() ? save_name : game.level() ? game.level()->name : std::string();
  } else if (const auto* level = context_.services().database().levels.get(text_var(game, "_next_level_nid"))) {
    banner = !save_name.empty() ? save_name : level->name;
  }
  const int index = menu_->get_current_index();
  if (banner) menu_->set_text(index, *banner);
  const DifficultyModePrefab* mode = game.mode();
  menu_->set_color(index, mode ? mode->color : "green");
}

HookResult TitleSaveState::update() {
  if (menu_) menu_->update();
  if (overwrite_menu_) overwrite_menu_->update();
  // The comparison is strict: at 1250 ms the screen still waits, at 1251 ms it goes on.
  if (wait_time_ <= 0 || leave_flag_ || context_.get_time() - wait_time_ <= kSaveDelayMs) return HookResult::None;
  // Set before anything else, because update() may run again while the screen fades, and would
  // otherwise save twice.
  leave_flag_ = true;
  if (in_chapter()) {
    // Recorded without this screen: a load resumes on the screen beneath.
    save_to_slot(stack_beneath(context_.state()));
    context_.state().change("transition_pop");
  } else {
    move_on(true);
  }
  return HookResult::None;
}

bool TitleSaveState::should_go_to_overworld() const {
  return context_.game_state().game_vars.get("_should_go_to_overworld").truthy();
}

void TitleSaveState::move_on(bool make_save) {
  const GameState& game = context_.game_state();
  // The order decides the way on: the explicit overworld flag beats a valid next level, which
  // beats the mere presence of an overworld in the database.
  if (should_go_to_overworld()) {
    go_to_overworld(make_save);
  } else if (context_.services().database().levels.get(text_var(game, "_next_level_nid"))) {
    go_to_next_level(make_save);
  } else if (!context_.services().database().overworlds.empty()) {
    // A game begun on the overworld, saved from its menu before any level
    // ended: play goes on there.
    go_to_overworld(make_save);
  } else {
    QV_ERROR("{}: no next level and no overworld to go on to; back to the title", name());
    // The stack is emptied before the title is requested, so no screen of the finished game stays
    // under it.
    context_.state().clear();
    context_.state().change("title_start");
  }
}

void TitleSaveState::save_to_slot(const Value& stack) {
  // Without a menu or a valid row nothing is written, and the callers still move on.
  const int index = menu_ ? menu_->get_current_index() : -1;
  if (index < 0 || index >= static_cast<int>(slots_.size())) return;
  GameState& game = context_.game_state();
  const Value kind = context_.memory().get("save_kind");
  const std::string save_name = text_var(game, "_save_name");
  // The slot's own idx is passed, not the row number. A "save_kind" that is not text falls back to
  // "battle", and an empty save name is passed as none.
  suspend_game(game, kind.is_string() ? kind.as_string() : "battle", slots_[static_cast<std::size_t>(index)].idx,
               std::nullopt, save_name.empty() ? std::nullopt : std::optional<std::string>(save_name), &stack);
}

void TitleSaveState::go_to_next_level(bool make_save) {
  const std::string next = text_var(context_.game_state(), "_next_level_nid");
  // The save names the next level, which is not started yet, and resumes
  // on its loading screen.
  if (make_save) save_to_slot(stack_beneath(context_.state(), "start_level_asset_loading"));
  // Runs after the save, so the saved game state is the one from before the level starts. An
  // unknown level is not started, yet the loading screen is still requested.
  if (context_.services().database().levels.get(next)) context_.game_state().start_level(next);
  leave_to("start_level_asset_loading");
}

void TitleSaveState::go_to_overworld(bool make_save) {
  if (make_save) save_to_slot(stack_beneath(context_.state(), "overworld"));
  leave_to("overworld");
}

void TitleSaveState::leave_to(const std::string& next) {
  // The target travels through the memory under "next_state", since change() is given only the
  // name of the transition.
  context_.memory().set_item(Value("next_state"), Value(next));
  context_.state().change("transition_to_with_pop");
}

Surface TitleSaveState::draw(Surface surface) {
  scenery_.draw(surface);
  if (!menu_) return surface;
  const std::int64_t since = wait_time_ > 0 ? context_.get_time() - wait_time_ : 0;
  // Both bounds are exclusive: the banner flickers at 101 to 199 ms after the choice. Before a
  // choice there is no flicker.
  const bool flicker = wait_time_ > 0 && since > kFlickerFromMs && since < kFlickerToMs;
  menu_->draw(surface, {120, 80}, true, flicker);
  if (overwrite_menu_) overwrite_menu_->draw(surface);
  return surface;
}

}  // namespace qv
