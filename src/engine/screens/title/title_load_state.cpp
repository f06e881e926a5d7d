/*
 * Runs the slot list as a three-phase slide: update() moves the column in, take_input() acts only
 * once it rests at the centre, and BACK starts the slide out that ends in back(). start() copies
 * the slots into slots_ and builds the banners from that copy, so a menu row and an index into
 * slots_ mean the same slot. A chosen slot goes through select() to load_and_open(), which
 * restores the game and picks the state to open by the slot's kind; the wait screen is then put on
 * top.
 */
#include "engine/screens/title/title_load_state.h"

#include <algorithm>

#include "data/database/database.h"
#include "engine/core/memory_objects.h"
#include "engine/core/state_machine.h"
#include "engine/game/game_context.h"
#include "engine/game/game_state.h"
#include "engine/menus/title_menus.h"
#include "engine/screens/title/title_input.h"
#include "engine/sound/sound_thread.h"
#include "utilities/logging.h"

namespace qv {

namespace {

// The column covers the 240 between 360 and 120 in 12 updates, in either direction.
constexpr int SLIDE_STEP = 20;
constexpr int CENTRE_X = 120;
constexpr int OFF_RIGHT = 360;

}  // namespace

TitleLoadState::TitleLoadState(std::string name, GameContext& context, MemoryObjects& objects)
    : State(std::move(name), context), context_(context), objects_(objects) {}

TitleLoadState::~TitleLoadState() = default;

std::vector<SaveSlot> TitleLoadState::get_slots() { return SAVE_SLOTS(); }

void TitleLoadState::slide_in_from_right() {
  fluid_ = FluidScroll(128);
  state_ = SubState::transition_in;
  position_x_ = OFF_RIGHT;
  scenery_ = TitleScenery::from(objects_);
}

// Both pointers share one menu: input moves it through menu_, while update() and draw() prefer the
// banner type in slot_menu_.
void TitleLoadState::build_slot_menu() {
  auto [names, colours] = get_save_title(slots_);
  slot_menu_ = std::make_shared<menus::ChapterSelect>(context_.game_state(), names, colours);
  menu_ = slot_menu_;
}

HookResult TitleLoadState::start() {
  slide_in_from_right();
  check_save_slots();
  slots_ = get_slots();
  build_slot_menu();
  // The newest save, the first of equal ones.
  std::size_t newest = 0;
  // The strict comparison keeps the earlier slot on a tie: times 5, 9, 9 give index 1.
  for (std::size_t i = 1; i < slots_.size(); ++i)
    if (slots_[i].realtime > slots_[newest].realtime) newest = i;
  if (!slots_.empty()) menu_->move_to(static_cast<int>(newest));
  return HookResult::None;
}

HookResult TitleLoadState::begin() {
  fluid_.reset_on_change_state();
  return HookResult::None;
}

HookResult TitleLoadState::take_input(std::string_view event) {
  // While the column slides, input is dropped and the repeater is not advanced either.
  if (state_ != SubState::normal || !menu_) return HookResult::None;
  move_title_menu(context_.sound(), *menu_, fluid_);
  if (event == "BACK") {
    context_.services().sound().play_sfx("Select 4");
    state_ = SubState::transition_out;
  } else if (event == "SELECT") {
    select(menu_->get_current_index());
  }
  return HookResult::None;
}

void TitleLoadState::select(int index) {
  // The range is checked before the slot is indexed. A refused row only plays "Error" and leaves
  // the list open.
  if (index < 0 || index >= static_cast<int>(slots_.size()) || !slots_[static_cast<std::size_t>(index)].loadable()) {
    context_.services().sound().play_sfx("Error");
    return;
  }
  context_.services().sound().play_sfx("Save");
  // load_and_open() has already played "Error" when it fails, so the list just stays open for
  // another choice.
  if (!load_and_open(context_, slots_[static_cast<std::size_t>(index)])) return;
  open_wait_screen();
}

// select() comes here only after the load succeeded, so a failed load leaves the suspend in place.
void TitleLoadState::open_wait_screen() {
  objects_.set("title_menu", slot_menu_);
  context_.state().change("title_wait");
  context_.state().process_temp_state();
  remove_suspend();
}

HookResult TitleLoadState::update() {
  if (menu_) {
    if (slot_menu_) slot_menu_->update();
    else menu_->update();
  }
  if (state_ == SubState::transition_in) {
    // The clamp makes the slide stop exactly on the centre, which the equality test below needs to
    // reach `normal`.
    position_x_ = std::max(CENTRE_X, position_x_ - SLIDE_STEP);
    if (position_x_ == CENTRE_X) state_ = SubState::normal;
  } else if (state_ == SubState::transition_out) {
    position_x_ += SLIDE_STEP;
    if (position_x_ >= OFF_RIGHT) {
      back();
      // With the phase set back, a further update() would slide the column in from the right
      // instead of calling back() a second time.
      state_ = SubState::transition_in;
      return HookResult::Repeat;
    }
  }
  return HookResult::None;
}

void TitleLoadState::back() { context_.state().back(); }

Surface TitleLoadState::draw(Surface surface) {
  scenery_.draw(surface);
  if (slot_menu_) slot_menu_->draw(surface, {position_x_, 80});
  else if (menu_) menu_->draw(surface, {position_x_, 80});
  return surface;
}

void start_saved_level(GameContext& context) {
  GameState& game = context.game_state();
  const Value next = game.game_vars.get("_next_level_nid");
  // The name must also be found in the database: a variable that is no string, or a level that is
  // unknown, falls through to the overworld.
  if (next.is_string() && context.services().database().levels.get(next.as_string())) {
    context.state().change("start_level_asset_loading");
    context.state().process_temp_state();
    game.start_level(next.as_string());
    return;
  }
  // A game begun on the overworld names no level: it goes on there.
  open_saved_overworld(context);
}

void open_saved_overworld(GameContext& context) {
  // A save made on the way to the overworld already ends in it; a second
  // overworld pushed over it would lie hidden beneath the shown one.
  if (context.state().current() != "overworld") context.state().change("overworld");
}

bool load_and_open(GameContext& context, SaveSlot& slot) {
  // Copied out before the load, so the branches below go by what the slot said beforehand. A slot
  // without a kind gives an empty string and resumes as saved.
  const std::string kind = slot.kind.value_or("");
  QV_INFO("Loading save of kind {}...", kind);
  if (!load_game(context.game_state(), slot)) {
    context.services().sound().play_sfx("Error");
    return false;
  }
  if (kind == "start") start_saved_level(context);
  else if (kind == "overworld") open_saved_overworld(context);
  return true;
}

}  // namespace qv
