#pragma once
// The demo loaded with what drawing it needs, the menus' unit rows drawn
// with map sprites, and its Prologue started: once per program.

#include <memory>

#include "engine/game/game_state.h"
#include "engine/map/menu_row_sprites.h"
#include "engine/menus/menu_seams.h"
#include "support/demo_presentation.h"
#include "utilities/logging.h"

namespace qv::bench {

inline GameState& menu_prologue() {
  static const bool done = [] {
    load_demo_presentation();
    menu_seams().unit_row_sprites = std::make_shared<MapRowSprites>();
    const LogSink previous = set_log_sink([](const LogRecord&) {});
    game().build_new();
    game().start_level("0");
    set_log_sink(previous);
    return true;
  }();
  (void)done;
  return game();
}

}  // namespace qv::bench
