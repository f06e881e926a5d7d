/*
 * Shows the backlog as a transparent state and turns held directions into scrolling. The view is
 * asked for anew at each use, so a null source or a null view just leaves nothing to scroll or
 * draw.
 */
#include "events/dialog_log_state.h"

#include <algorithm>
#include <utility>

#include "engine/core/state_context.h"
#include "engine/core/state_machine.h"
#include "engine/core/state_registry.h"
#include "engine/game/controllers/dialog_backlog.h"

namespace qv {

DialogLogState::DialogLogState(std::string name, StateContext& context, BacklogViewSource view)
    : State(std::move(name), context), view_(std::move(view)) {
  transparent = true;
}

HookResult DialogLogState::start() {
  fluid_ = FluidScroll(16);
  return HookResult::None;
}

HookResult DialogLogState::begin() {
  // Directions held before the log opened are forgotten, and the view returns to its newest line.
  fluid_.reset();
  if (BacklogView* view = view_ ? view_() : nullptr) view->scroll_to_bottom();
  return HookResult::None;
}

HookResult DialogLogState::take_input(std::string_view event) {
  // The scroll timer must advance before its directions are read. UP wins when both are held.
  fluid_.update();
  const std::vector<std::string> directions = fluid_.get_directions();
  const auto held = [&](const char* d) { return std::find(directions.begin(), directions.end(), d) != directions.end(); };
  if (BacklogView* view = view_ ? view_() : nullptr) {
    if (held("UP"))
      view->scroll_up();
    else if (held("DOWN"))
      view->scroll_down();
  }
  // Leaving works without a view too, so the player cannot get stuck here.
  if (event == "INFO" || event == "BACK") context().state().back();
  return HookResult::None;
}

Surface DialogLogState::draw(Surface surface) {
  if (BacklogView* view = view_ ? view_() : nullptr) view->draw(surface);
  return surface;
}

void register_dialog_log_states(StateRegistry& registry, BacklogViewSource view) {
  registry.register_class("DialogLogState", [view](std::string name, StateContext& context) -> std::unique_ptr<State> {
    return std::make_unique<DialogLogState>(std::move(name), context, view);
  });
}

}  // namespace qv
