/*
 * Stands in for a screen that has no implementation: starting it logs a warning, drawing it paints
 * a band, and BACK asks the state machine to leave.
 */
#include "engine/placeholder_state.h"

#include <utility>

#include "engine/platform/surface_ops.h"
#include "engine/state_context.h"
#include "engine/state_machine.h"
#include "utilities/constants.h"
#include "utilities/logging.h"

namespace qv {

namespace {

constexpr engine::Color kBackground{16, 16, 32, 255};
constexpr engine::Color kBand{96, 32, 32, 255};
// Starts 12 pixels above the middle and is 24 high, so the band is centred vertically.
constexpr engine::Rect kBandArea{0, WINHEIGHT / 2 - 12, WINWIDTH, 24};

}  // namespace

PlaceholderState::PlaceholderState(std::string name, StateContext& context,
                                   std::string_view class_name, bool transparent)
    : State(std::move(name), context), class_name_(class_name) {
  // The parameter hides the member of the same name; without `this->` it would be assigned to
  // itself.
  this->transparent = transparent;
}

HookResult PlaceholderState::start() {
  QV_WARNING("State \"{}\" ({}) is not built yet; showing a placeholder", name(), class_name_);
  return HookResult::None;
}

HookResult PlaceholderState::take_input(std::string_view event) {
  // Other events are ignored.
  if (event == "BACK") context().state().back();
  return HookResult::None;
}

Surface PlaceholderState::draw(Surface surface) {
  // A dark screen (or, drawn over the state below, only a band across it)
  // marks the missing screen.
  if (!transparent) engine::fill(surface, kBackground);
  engine::fill(surface, kBand, kBandArea);
  return surface;
}

}  // namespace qv
