/*
 * Turns the cursor's selected unit and a chosen tile into a move action and the screens that
 * follow it. begin takes the unit from the cursor and fills two tile sets, the ordinary moves and
 * the XCOM moves, and select later judges the chosen tile against those sets. select builds the
 * action, and walk pushes the follow-up states before applying it; staying put skips walk. The
 * action group has to be opened before the move is applied so that the move falls inside it. end
 * takes down the arrows and highlights.
 */
#include "engine/screens/battle/move_state.h"

#include <algorithm>
#include <utility>

#include "engine/actions/action_runner.h"
#include "engine/actions/markers.h"
#include "engine/actions/movement_actions.h"
#include "engine/actions/turn_actions.h"
#include "engine/board/game_board.h"
#include "engine/component_system/skill_system.h"
#include "engine/core/state_machine.h"
#include "engine/game/controllers/event_queue.h"
#include "engine/game/game_context.h"
#include "engine/game/game_state.h"
#include "engine/map/highlight_controller.h"
#include "engine/map/level_cursor.h"
#include "engine/objects/unit_object.h"
#include "engine/pathfinding/path_system.h"
#include "engine/screens/battle/command_screen.h"
#include "engine/screens/battle/free_state.h"
#include "engine/screens/battle/phase_music.h"

namespace qv {
namespace {

// A unit outside vision is not reported, so a move onto its tile is accepted; refusing it would
// reveal the hidden unit.
bool visibly_occupied(GameState& g, Point pos) {
  return g.board && g.board->get_unit(pos) && g.board->in_vision(pos);
}

void open_group(const std::shared_ptr<UnitObject>& unit) {
  action::apply(std::make_shared<MarkActionGroupStart>(unit, "free"));
}

}  // namespace

MoveState::MoveState(std::string name, GameContext& context)
    : MapState(std::move(name), context), game_context_(context) {}

HookResult MoveState::begin() {
  GameState& g = game_context_.game_state();
  LevelCursor* cursor = level_cursor(game_context_);
  if (cursor) cursor->show();
  unit_ = cursor ? cursor->cur_unit() : nullptr;
  // The cursor may hold no unit, or one that died or left the map. Then no move can start, so the
  // command is dropped before anything below dereferences the unit or its position.
  if (!unit_ || unit_->is_dying || unit_->dead || !unit_->position) {
    clear_to_free(g);
    g.state().change("wait");
    return HookResult::Repeat;
  }
  unit_->sprite().change_state("selected");
  if (unit_->previous_position != unit_->position) action::apply(std::make_shared<SetPreviousPosition>(unit_));
  if (unit_->traveler) unit_->lead_unit = true;

  HighlightController* highlight = level_highlight(game_context_);
  // Only the highlight branch assigns this set outright. Clearing it here keeps tiles of an
  // earlier begin out of the other two branches.
  valid_xcom_moves_.clear();
  // After a trade the XCOM set stays empty, so select can only accept ordinary moves.
  if (unit_->has_traded()) {
    valid_moves_ = g.path_system ? g.path_system->get_valid_moves(*unit_) : std::set<Point>{};
    if (highlight) highlight->display_moves(valid_moves_);
  } else if (highlight) {
    // The call both draws the tiles and returns them, so what is shown is also what select
    // accepts.
    std::tie(valid_moves_, valid_xcom_moves_) = highlight->display_highlights(*unit_);
  } else if (g.path_system) {
    valid_moves_ = g.path_system->get_valid_moves(*unit_);
    // The two sets are kept disjoint, with ordinary moves winning: moves {A, B} and XCOM moves {B,
    // C} leave only C here.
    for (const Point& pos : g.path_system->get_valid_xcom_moves(*unit_))
      if (!valid_moves_.contains(pos)) valid_xcom_moves_.insert(pos);
  }
  if (acting_in_canto(*unit_)) fade_in_phase_music(game_context_);
  if (highlight) highlight->display_aura_highlights(*unit_);
  if (cursor) cursor->show_arrows();
  return HookResult::None;
}

HookResult MoveState::take_input(std::string_view event) {
  GameState& g = game_context_.game_state();
  LevelCursor* cursor = level_cursor(game_context_);
  if (cursor) cursor->take_input();
  if (event == "INFO") {
    handle_info(game_context_);
  } else if (event == "BACK") {
    back(g, cursor);
  } else if (event == "SELECT" && unit_ && cursor) {
    select(g, *cursor);
  }
  return HookResult::None;
}

void MoveState::back(GameState& g, LevelCursor* cursor) {
  // The null test comes first because the canto test dereferences the unit. In either case the
  // state stays and the selection is kept.
  if (!unit_ || acting_in_canto(*unit_)) {
    game_context_.sound().play_sfx("Error");
    return;
  }
  game_context_.sound().play_sfx("Select 4");
  if (cursor) {
    if (unit_->position) cursor->set_pos(*unit_->position);
    cursor->set_cur_unit(nullptr);
  }
  clear_to_free(g);
  unit_->sprite().change_state("normal");
  if (g.events) g.events->trigger(EventTrigger{.nid = "unit_deselect", .unit1 = unit_, .position = unit_->position});
}

// Tests the tile in a fixed order: the unit's own tile, ordinary moves, XCOM moves, then an error
// sound. The own tile has to come first, since the occupancy test further down could find the unit
// itself standing there.
void MoveState::select(GameState& g, LevelCursor& cursor) {
  const std::optional<Point> pos = cursor.get_position();
  const bool canto = acting_in_canto(*unit_);
  if (pos && pos == unit_->position) {
    // Staying put: no walk, but the unit counts as having moved.
    if (canto) {
      // There is no path to walk, so the action gets none and "movement" is not pushed.
      const std::shared_ptr<Action> move = std::make_shared<CantoMove>(unit_, *pos, std::nullopt);
      unit_->current_move = move;
      action::execute(move);
      g.state().change("canto_wait");
    } else {
      open_group(unit_);
      const std::shared_ptr<Action> move = std::make_shared<Move>(unit_, *pos, std::nullopt);
      unit_->current_move = move;
      action::execute(move);
      g.state().change("menu");
    }
    return;
  }
  if (pos && valid_moves_.contains(*pos)) {
    if (visibly_occupied(g, *pos)) {
      game_context_.sound().play_sfx("Error");
      return;
    }
    // A tile both walked to and warped to is walked to.
    std::set<Point> normal_moves;
    // Leaving witch warp out gives the tiles reachable on foot, which the full set in valid_moves_
    // does not tell apart.
    if (g.path_system) normal_moves = g.path_system->get_valid_moves(*unit_, PathSystem::MoveOptions{.witch_warp = false});
    const std::optional<Positions> warps = skill_system::witch_warp(*unit_);
    // With warps to (3,4) and (5,6) and only (3,4) in walking reach, (3,4) becomes a walk along
    // the cursor's path and (5,6) a warp.
    const bool warp = warps && std::find(warps->begin(), warps->end(), *pos) != warps->end() &&
                      !normal_moves.contains(*pos);
    std::shared_ptr<Action> move;
    // Warp is tested before canto, so a canto unit can warp too; it still goes on to "canto_wait"
    // below.
    if (warp) move = std::make_shared<Warp>(unit_, *pos);
    else if (canto) move = std::make_shared<CantoMove>(unit_, *pos, cursor.path());
    else move = std::make_shared<Move>(unit_, *pos, cursor.path());
    if (!canto) open_group(unit_);
    walk(g, canto ? "canto_wait" : "menu", std::move(move));
    return;
  }
  if (pos && valid_xcom_moves_.contains(*pos)) {
    if (visibly_occupied(g, *pos)) {
      game_context_.sound().play_sfx("Error");
      return;
    }
    // An XCOM move skips the action menu and goes straight to the canto menu, whether or not the
    // unit was already in canto.
    open_group(unit_);
    walk(g, "canto_wait", std::make_shared<XCOMMove>(unit_, *pos, cursor.path()));
    return;
  }
  game_context_.sound().play_sfx("Error");
}

void MoveState::walk(GameState& g, std::string_view next, std::shared_ptr<Action> move) {
  // The unit keeps the same action object that is applied below, so later screens can refer to
  // this very move.
  unit_->current_move = move;
  // "movement" goes on last so the walk plays before the next screen.
  g.state().change(next);
  // From the move screen the stack grows to move, menu, movement; when "movement" pops, the menu
  // is on top.
  g.state().change("movement");
  action::apply(move);
}

void MoveState::end() {
  if (LevelCursor* cursor = level_cursor(game_context_)) cursor->remove_arrows();
  if (HighlightController* highlight = level_highlight(game_context_)) highlight->remove_highlights();
}

}  // namespace qv
