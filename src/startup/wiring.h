#pragma once
// The one place where the layers are wired together. Everything the engine
// registers or installs at start-up happens in wire_engine, in this order:
//   1. the screen transitions join the game's state registry;
//   2. the engine's own item and skill component classes join the
//      component registries;
//   3. each module whose records or enumerations travel in saves registers
//      them with the game's save types;
//   4. each family of actions joins a new table of the game's action
//      classes;
//   5. the platform layer gets its view of the settings;
//   6. the drawing library becomes the resources' picture loader and
//      writer and takes a project's custom sprites (loading a project
//      starts the engine image registry afresh, then adds them);
//   7. the script bridge becomes the resources' component module runner
//      (the interpreter is started first);
//   8. the help boxes take their item answers from the item hooks;
//   9. the stored events take the event command parser, and the catalog of
//      event command implementations is filled.
// Every step replaces what an earlier wiring left, so a second start-up in
// one process (after the registries were cleared, say) wires the same.

#include "engine/core/driver.h"

namespace qv::startup {

void wire_engine();

// What the window's opening prepares for drawing: the engine images are
// read, then the project's fonts made, then the shared frame counters reset.
driver::DrawingSetup drawing_setup();

}  // namespace qv::startup
