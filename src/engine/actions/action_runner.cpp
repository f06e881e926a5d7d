#include "engine/actions/action_runner.h"

#include <exception>
#include <utility>

#include "engine/actions/action.h"
#include "engine/actions/action_log.h"
#include "engine/board/game_board.h"
#include "engine/board/line_of_sight.h"
#include "engine/game/game_state.h"
#include "engine/game/model_seams.h"
#include "utilities/logging.h"

namespace qv::action {

namespace {

UnitRecalculation& installed_recalculation() { return model_seams().unit_recalculation; }

// Raises the log's depth for one runner call. When the operation throws,
// depth and recording counter go back to what they were before the call.
class NestedCall {
 public:
  explicit NestedCall(std::shared_ptr<ActionLog> log)
      : log_(std::move(log)), depth_(log_->action_depth), record_(log_->record), exceptions_(std::uncaught_exceptions()) {
    ++log_->action_depth;
  }
  ~NestedCall() {
    log_->action_depth = depth_;
    if (std::uncaught_exceptions() > exceptions_) log_->record = record_;
  }
  NestedCall(const NestedCall&) = delete;
  NestedCall& operator=(const NestedCall&) = delete;

 private:
  std::shared_ptr<ActionLog> log_;
  int depth_;
  int record_;
  int exceptions_;
};

template <typename Operation>
void run_and_record(GameState& game, const std::shared_ptr<Action>& action, Operation operation) {
  {
    NestedCall nested(game.shared_action_log());
    operation(*action);
  }
  ActionLog& log = game.action_log();
  if (log.is_recording() && log.action_depth <= 0) log.append(action);
}

}  // namespace

void apply(GameState& game, const std::shared_ptr<Action>& action) {
  run_and_record(game, action, [&game](Action& a) { a.apply(game); });
}

void execute(GameState& game, const std::shared_ptr<Action>& action) {
  run_and_record(game, action, [&game](Action& a) { a.execute(game); });
}

void reverse(GameState& game, const std::shared_ptr<Action>& action) {
  QV_DEBUG("Reverse Action {}", action->text());
  ActionLog& log = game.action_log();
  if (log.is_recording() && log.action_depth <= 0) {
    if (log.contains(*action)) {
      log.hard_remove(*action);
      return;
    }
    QV_ERROR("Reverse Action {}: the action is not in the action log; undoing it alone", action->text());
  }
  NestedCall nested(game.shared_action_log());
  action->reverse(game);
}

void recalc_unit(GameState& game, UnitObject& unit) {
  // A changed inventory or skill set may make the equipped items unusable
  // or free a slot a carried item can fill.
  unit.autoequip();
  if (const UnitRecalculation& recalculation = installed_recalculation()) recalculation(unit);
  // The unit's sight, recorded again from where it was last recorded.
  GameBoard* board = game.board.get();
  if (board && unit.position && game.tilemap())
    board->change_sight_range(unit, sight_bonus(unit) + board->get_fog_of_war_radius(unit.team));
}

void recalc_threat_reach(GameState& game, UnitObject& unit) {
  if (!unit.position || !game.tilemap()) return;
  if (const UnitRecalculation& recalculation = installed_recalculation()) recalculation(unit);
}

void install_unit_recalculation(UnitRecalculation recalculation) {
  installed_recalculation() = std::move(recalculation);
}

}  // namespace qv::action
