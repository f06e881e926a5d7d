// The start-up floor the engine's start is judged by: a program linking the
// engine's libraries that starts the embedded CPython, starts the platform,
// opens the window and presents one black frame, and does nothing else.
// bench/startup_time.sh times it beside the engine with the same probe.
#include "engine/platform/surface_ops.h"
#include "engine/platform/window.h"
#include "scripting/interpreter.h"

int main() {
  qv::program_interpreter();
  qv::engine::init();
  const qv::engine::Size size = qv::engine::get_screensize(true);
  qv::engine::build_display(size);
  const qv::Surface frame = qv::engine::create_surface({240, 160});
  qv::engine::push_display(frame, size);
  qv::engine::update_display();
  return 0;
}
