/*
 * Fills the place of a screen that has no class: the constructor prepares both messages, start
 * logs a warning, and draw picks one message by the transparent flag until BACK asks the state
 * machine to go back.
 */
#include "engine/core/placeholder_state.h"

#include <utility>

#include "engine/core/state_context.h"
#include "engine/core/state_machine.h"
#include "engine/platform/surface_ops.h"
#include "engine/platform/system_font.h"
#include "utilities/constants.h"
#include "utilities/logging.h"

namespace qv {

namespace {

// Centred vertically: a height of 160 gives rows 70 to 89.
constexpr engine::Rect kBandArea{0, WINHEIGHT / 2 - 10, WINWIDTH, 20};

}  // namespace

PlaceholderState::PlaceholderState(std::string name, StateContext& context,
                                   std::string_view class_name, bool transparent)
    : State(std::move(name), context), class_name_(class_name) {
  this->transparent = transparent;
  // The message fills the screen, or, for a screen drawn over the state
  // below, only a band across it.
  full_message_ = fmt::format("**{}**\n{} is not built yet.\nBACK leaves.", this->name(), class_name_);
  // The parameter `name` hides the accessor and has been moved from, hence this->name().
  band_message_ = fmt::format("**{}** (BACK)", this->name());
}

HookResult PlaceholderState::start() {
  QV_WARNING("State \"{}\" ({}) is not built yet; showing a placeholder", name(), class_name_);
  return HookResult::None;
}

HookResult PlaceholderState::take_input(std::string_view event) {
  if (event == "BACK") context().state().back();
  return HookResult::None;
}

Surface PlaceholderState::draw(Surface surface) {
  if (transparent) {
    // Text written to the band must show in `surface`, as only that is returned.
    Surface band = engine::subsurface(surface, kBandArea);
    engine::write_system_msg(band, band_message_);
  } else {
    engine::write_system_msg(surface, full_message_);
  }
  return surface;
}

}  // namespace qv
