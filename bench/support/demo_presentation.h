#pragma once
// The demo project loaded (demo_project.h) with what drawing it needs: the
// engine's images, the fonts and the map sprites of units; the log is
// silenced meanwhile.

#include <string>

#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/graphics/text/font_registry.h"
#include "engine/map/map_unit_sprite.h"
#include "support/demo_project.h"
#include "utilities/logging.h"
#include "support/source_dir.h"

namespace qv::bench {

inline void load_demo_presentation() {
  const LogSink previous = set_log_sink([](const LogRecord&) {});
  load_demo_project();
  sprites().reset();
  sprites().load_sprites(std::string(bench_source_dir()) + "/assets/sprites");
  sprites().load_images();
  load_fonts();
  install_map_unit_sprites();
  set_log_sink(previous);
}

}  // namespace qv::bench
