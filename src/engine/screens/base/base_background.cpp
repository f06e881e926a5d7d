/*
 * Picks the panorama behind the base screens and leaves it in the shared memory objects, so that
 * screens opened later can draw the same instance.
 */
#include "engine/screens/base/base_background.h"

#include <string>

#include "data/resources/panorama.h"
#include "data/resources/resources.h"
#include "engine/core/memory_objects.h"
#include "engine/core/state.h"
#include "engine/core/state_machine.h"
#include "engine/game/game_state.h"
#include "engine/graphics/sprites/panorama_background.h"

namespace qv {

namespace {

constexpr int kDefaultScrollSpeed = 50;

}  // namespace

std::shared_ptr<PanoramaBackground> base_background(const GameState& game, MemoryObjects& objects) {
  std::shared_ptr<PanoramaBackground> bg;
  const Value name = game.game_vars.get("_base_bg_name");
  // A value that is not a string skips the lookup and takes the same path as a name with no
  // panorama behind it.
  std::shared_ptr<Panorama> panorama = name.is_string() ? game.services().resources().panoramas.get_shared(name.as_string()) : nullptr;
  if (panorama) {
    // A named panorama gets the plain background; the scrolling kind is used for the fallback.
    bg = std::make_shared<PanoramaBackground>(std::move(panorama));
  } else if (std::shared_ptr<Panorama> fallback = game.services().resources().panoramas.get_shared("default_background")) {
    auto scrolling = std::make_shared<ScrollingBackground>(std::move(fallback));
    scrolling->scroll_speed = kDefaultScrollSpeed;
    bg = std::move(scrolling);
  }
  objects.set<PanoramaBackground>("base_bg", bg);
  return bg;
}

bool event_over_base(const StateMachine& states) {
  const State* top = states.current_state();
  // With no state on the stack the null test makes the answer false.
  return top && top->name() == "event";
}

}  // namespace qv
