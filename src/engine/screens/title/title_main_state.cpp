/*
 * Runs the main menu in phases: take_input() records the chosen row's text in selection_ and sets
 * the phase, and update() advances the slide or fade and acts when it ends. Continue counts
 * transition_ down while draw() darkens the picture, then loads the suspend. The other choices
 * slide the column out and open their screen through act_on_selection(), after an alert if a
 * suspend would be lost. start() resets the phase, position, fade and alert flag, and builds the
 * entries from the saves present.
 */
#include "engine/screens/title/title_main_state.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "data/database/database.h"
#include "engine/core/memory_objects.h"
#include "engine/core/state_machine.h"
#include "engine/game/game_context.h"
#include "engine/game/game_state.h"
#include "engine/game/save_slots.h"
#include "engine/menus/title_menus.h"
#include "engine/platform/surface_ops.h"
#include "engine/screens/title/available_modes.h"
#include "engine/screens/title/title_input.h"
#include "engine/sound/sound_thread.h"
#include "utilities/constants.h"
#include "utilities/logging.h"

namespace qv {

namespace {

// The slide covers the 240 from -120 to 120 in 12 updates; the fade from 100 at 5 a step takes 20.
constexpr int MAIN_SLIDE_STEP = 20;
constexpr int FADE_STEP = 5;
constexpr int MAIN_CENTRE_X = 120;
constexpr int MENU_Y = 80;

// The warning the first suspend-losing choice shows, or empty.
std::string_view suspend_warning(std::string_view selection) {
  if (selection == "Load Game") return "Loading a game will remove suspend!";
  if (selection == "Restart Level") return "Restarting a game will remove suspend!";
  if (selection == "New Game") return "Starting a new game will remove suspend!";
  return {};
}

bool suspend_exists() { return std::filesystem::exists(SUSPEND_LOC()); }

// These texts are also the keys that suspend_warning(), take_input() and act_on_selection()
// compare with, so a renamed entry has to be renamed there as well.
std::vector<std::string> main_entries() {
  std::vector<std::string> entries;
  if (suspend_exists()) entries.emplace_back("Continue");
  if (std::ranges::any_of(SAVE_SLOTS(), [](const SaveSlot& slot) { return slot.kind.has_value(); })) {
    entries.emplace_back("Load Game");
    entries.emplace_back("Restart Level");
  }
  entries.emplace_back("New Game");
  entries.emplace_back("Extras");
  return entries;
}

}  // namespace

TitleMainState::TitleMainState(std::string name, GameContext& context, MemoryObjects& objects)
    : State(std::move(name), context), context_(context), objects_(objects) {}

TitleMainState::~TitleMainState() = default;

HookResult TitleMainState::start() {
  // Comes before main_entries(), which reads SAVE_SLOTS() to decide on the load and restart rows.
  check_save_slots();
  menu_ = std::make_unique<menus::Main>(context_.game_state(), main_entries(), "title_menu_dark");
  scenery_ = TitleScenery::from(objects_);
  veil_ = engine::create_surface({WINWIDTH, WINHEIGHT});
  state_ = SubState::transition_in;
  position_x_ = -MAIN_CENTRE_X;
  transition_ = 100;
  banner_flag_ = false;
  context_.state().change("transition_in");
  return HookResult::Repeat;
}

HookResult TitleMainState::begin() {
  fluid_.reset_on_change_state();
  return HookResult::None;
}

HookResult TitleMainState::take_input(std::string_view event) {
  // Whatever the event, the first input call after the alert was opened starts the slide out. The
  // player is not asked again, and the row chosen before the alert still stands in selection_.
  if (state_ == SubState::alert) {
    fluid_.update();
    state_ = SubState::transition_out;
  }
  if (state_ != SubState::normal || !menu_) return HookResult::None;
  move_title_menu(context_.sound(), *menu_, fluid_);
  SoundController& sound = context_.services().sound();
  if (event == "BACK") {
    sound.play_sfx("Select 4");
    context_.memory().set_item("transition_speed", Value(std::int64_t{4}));
    context_.state().change("transition_pop");
  } else if (event == "SELECT") {
    sound.play_sfx("Select 1");
    selection_ = current_text(*menu_);
    const std::string_view warning = suspend_warning(selection_);
    if (selection_ == "Continue") {
      state_ = SubState::wait;
    } else if (!warning.empty() && suspend_exists() && !banner_flag_) {
      context_.game_state().alerts.push_back(
          Value::make_record("Custom", Value::dict({{"text", Value(std::string(warning))}})));
      context_.state().change("alert");
      state_ = SubState::alert;
      // From here on the same choices slide out at once, until start() clears the flag.
      banner_flag_ = true;
    } else {
      state_ = SubState::transition_out;
    }
  }
  return HookResult::None;
}

HookResult TitleMainState::update() {
  if (menu_) menu_->update();
  switch (state_) {
    case SubState::transition_in:
      position_x_ += MAIN_SLIDE_STEP;
      if (position_x_ >= MAIN_CENTRE_X) {
        position_x_ = MAIN_CENTRE_X;
        state_ = SubState::normal;
      }
      break;
    case SubState::transition_out:
      position_x_ -= MAIN_SLIDE_STEP;
      if (position_x_ <= -MAIN_CENTRE_X) {
        position_x_ = -MAIN_CENTRE_X;
        act_on_selection();
        // The column is left off to the left and ready to slide in, so the menu comes back by
        // itself if this state is updated again after the opened screen closes.
        state_ = SubState::transition_in;
        return HookResult::Repeat;
      }
      break;
    case SubState::wait:
      transition_ -= FADE_STEP;
      if (transition_ <= 0) {
        continue_suspend();
        return HookResult::Repeat;
      }
      break;
    default:
      break;
  }
  return HookResult::None;
}

// A text that matches no branch opens nothing, and the column simply slides back in.
void TitleMainState::act_on_selection() {
  if (selection_ == "Load Game") context_.state().change("title_load");
  else if (selection_ == "Restart Level") context_.state().change("title_restart");
  else if (selection_ == "Extras") context_.state().change("title_extras");
  else if (selection_ == "New Game") route_new_game();
}

void TitleMainState::route_new_game() {
  std::vector<const DifficultyModePrefab*> modes = available_modes(context_.services().database());
  if (modes.empty()) {
    QV_ERROR("All difficulties are locked. Using default Difficulty Level.");
    // Falls back on the first mode in the database even though it is locked. With no modes at all
    // the list stays empty, current_mode is left alone and the slot list opens anyway.
    if (!context_.services().database().difficulty_modes.empty()) modes.push_back(&context_.services().database().difficulty_modes[0]);
  }
  const auto open_choice = [](const DifficultyModePrefab* mode) {
    return mode->permadeath_choice == PermadeathOption::PLAYER_CHOICE ||
           mode->growths_choice == GrowthOption::PLAYER_CHOICE;
  };
  // Two modes always lead to the mode screen, and so does a single mode that leaves permadeath or
  // growths to the player. A single mode with both settled is applied below without asking.
  if (modes.size() > 1 || (modes.size() == 1 && open_choice(modes.front()))) {
    context_.memory().set_item("next_state", Value("title_mode"));
    context_.memory().set_item("transition_speed", Value(std::int64_t{4}));
    context_.state().change("transition_to");
    return;
  }
  if (!modes.empty()) context_.game_state().current_mode = DifficultyModeObject::from_prefab(*modes.front());
  context_.state().change("title_new");
}

void TitleMainState::continue_suspend() {
  // The screen stays until the frame ends, showing nothing of the menu.
  menu_.reset();
  QV_INFO("Loading suspend...");
  SaveSlot suspend(SUSPEND_LOC(), std::nullopt);
  if (load_game(context_.game_state(), suspend)) {
    // The suspend is removed only once it has loaded. menu_ stays null after this return, which is
    // why update(), take_input() and draw() test it.
    remove_suspend();
    return;
  }
  // A suspend that does not load leaves the title as it was.
  menu_ = std::make_unique<menus::Main>(context_.game_state(), main_entries(), "title_menu_dark");
  // The fade did not move the column from the centre, so lifting the veil and returning to
  // `normal` is enough to make the rebuilt menu usable.
  transition_ = 100;
  state_ = SubState::normal;
}

Surface TitleMainState::draw(Surface surface) {
  scenery_.draw(surface);
  if (menu_) menu_->draw(surface, {position_x_, MENU_Y}, state_ == SubState::normal);
  if (transition_ < 100) {
    // At 100 no veil is drawn; 75 gives 25 * 255 / 100 = 63, and 0 gives the full 255. Multiplying
    // first matters, since 25 / 100 in integers would be 0.
    engine::set_alpha(veil_, (100 - transition_) * 255 / 100);
    engine::blit(surface, veil_);
  }
  return surface;
}

}  // namespace qv
