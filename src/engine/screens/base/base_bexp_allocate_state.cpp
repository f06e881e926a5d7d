/*
 * Turns direction keys into pending changes on a ledger and writes them to the game in commit.
 * start fills the ledger from the party's pool, the unit's experience and the price worked out for
 * that unit; without a unit it stays empty, and take_input and draw test for that. A commit queues
 * a grant, asks for the experience screen and stores the reduced pool. When that screen has
 * finished, begin may renew the price before more input is taken.
 */
#include "engine/screens/base/base_bexp_allocate_state.h"

#include <string>
#include <vector>

#include "data/database/database.h"
#include "engine/core/input_manager.h"
#include "engine/core/memory_objects.h"
#include "engine/core/state_machine.h"
#include "engine/game/exp_grants.h"
#include "engine/game/game_context.h"
#include "engine/game/game_state.h"
#include "engine/graphics/sprites/panorama_background.h"
#include "engine/menus/choice_menu.h"
#include "engine/menus/unit_summary.h"
#include "engine/objects/unit_object.h"
#include "engine/screens/growth/hand_over.h"
#include "engine/sound/sound_thread.h"
#include "utilities/logging.h"

namespace qv {

namespace {

const std::vector<std::string> kCommands = {"Right: +1 EXP", "Left: -1 EXP", "Up: To Next Level", "Down: Reset"};
constexpr engine::Point kAllocateMenuAt{128, 80};
constexpr engine::Point kBoxAt{6, 72};

}  // namespace

BaseBEXPAllocateState::BaseBEXPAllocateState(std::string name, GameContext& context, MemoryObjects& objects)
    : State(std::move(name), context), context_(context), objects_(objects) {}

BaseBEXPAllocateState::~BaseBEXPAllocateState() = default;

HookResult BaseBEXPAllocateState::start() {
  fluid_ = FluidScroll();
  GameState& g = context_.game_state();
  unit_ = unit_from_memory(g, "current_unit");
  bg_ = objects_.get<PanoramaBackground>("base_bg");
  menu_ = std::make_shared<menus::Choice>(g, unit_, text_values(kCommands), menus::MenuPlacement::at(kAllocateMenuAt.x, kAllocateMenuAt.y));
  menu_->set_cursor(0);
  if (!unit_) {
    QV_ERROR("base_bexp_allocate: \"current_unit\" names no unit; the screen closes");
    context_.state().back();
    return HookResult::None;
  }
  // The ledger works on these starting figures, so steps bought and given back leave the unit and
  // the party untouched until commit.
  ledger_.emplace(g.get_bexp(), unit_->get_exp(), determine_needed_bexp(*unit_));
  return HookResult::None;
}

HookResult BaseBEXPAllocateState::begin() {
  fluid_.reset_on_change_state();
  // determine_needed_bexp reads the unit, so the price can be renewed only after the grant has
  // been applied to it. Clearing the flag keeps the current price on later returns to this screen
  // that follow no level-up.
  if (reprice_on_begin_ && ledger_ && unit_) {
    ledger_->set_bexp_needed(determine_needed_bexp(*unit_));
    reprice_on_begin_ = false;
  }
  return HookResult::None;
}

void BaseBEXPAllocateState::play(std::string_view sfx) const { context_.services().sound().play_sfx(sfx); }

void BaseBEXPAllocateState::refuse(std::string_view direction) const {
  // A held direction keeps coming back from fluid_, so without this test the error sound would
  // repeat for as long as the key is down at a limit.
  if (context_.services().input().just_pressed(direction)) play("Error");
}

HookResult BaseBEXPAllocateState::take_input(std::string_view event) {
  if (!ledger_) return HookResult::None;
  fluid_.update();
  for (const std::string& direction : fluid_.get_directions()) {
    if (direction == "DOWN") {
      if (ledger_->reset())
        play("Select 5");
      else
        refuse(direction);
    } else if (direction == "RIGHT") {
      if (ledger_->add_step())
        play("Select 5");
      else
        refuse(direction);
    } else if (direction == "LEFT") {
      if (ledger_->remove_step())
        play("Select 5");
      else
        refuse(direction);
    } else if (direction == "UP") {
      // Unlike the other directions, UP plays its sound before the ledger is asked and whether or
      // not the figures change.
      play("Select 5");
      ledger_->to_next_level();
    }
  }
  if (event == "SELECT") {
    commit();
  } else if (event == "BACK") {
    play("Select 4");
    ledger_->reset();
    context_.state().change("transition_pop");
  }
  return HookResult::None;
}

void BaseBEXPAllocateState::commit() {
  // With nothing pending, SELECT does nothing and makes no sound: 40 against an original 40
  // returns here.
  if (ledger_->new_exp() <= ledger_->original_exp()) return;
  play("Select 1");
  GameState& g = context_.game_state();
  // Has to be read before the ledger commits, because the commit turns the pending figures into
  // the new start. From 70, a pending 100 counts as a whole level, while 95 does not.
  const bool whole_level = ledger_->new_exp() >= 100;
  // A constant missing from the database counts as off, and "exp_method" is then left as it was.
  if (context_.services().database().constants.contains("rd_bexp_lvl") && context_.services().database().constants.is_on("rd_bexp_lvl"))
    context_.memory().set_item("exp_method", Value("Bexp"));
  const int amount = ledger_->commit();
  // The grant is queued before the experience screen is requested, so it is there when that screen
  // starts.
  push_exp_grant(g, ExpGrant{unit_, amount, nullptr, "init"});
  context_.state().change("bonus_exp");
  reprice_on_begin_ = whole_level;
  // Must follow the ledger's commit: original_bexp is by then what remains, so a pool of 500 with
  // 120 spent is stored as 380. Before the commit it would write the old 500 back.
  g.party().bexp = ledger_->original_bexp();
}

HookResult BaseBEXPAllocateState::update() {
  if (menu_) menu_->update();
  return HookResult::None;
}

Surface BaseBEXPAllocateState::draw(Surface surface) {
  if (bg_) bg_->draw(surface);
  if (menu_) menu_->draw(surface);
  if (ledger_ && unit_)
    menus::draw_unit_bexp(surface, context_.services(), kBoxAt, unit_, ledger_->new_exp(), ledger_->new_bexp(),
                          ledger_->original_bexp(),
                          {.include_top = true, .include_bottom = true, .include_face = true, .shimmer = 2});
  return surface;
}

}  // namespace qv
