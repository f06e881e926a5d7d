#pragma once
// The one place where the layers are wired together. wire_engine calls each
// layer's own wire function, lowest first, after the script bridge:
//   1. scripting: the interpreter starts first, so it ends after everything
//      wired here that holds its objects; the equation and condition back
//      ends, the component module runner and code-flavoured event scripts;
//   2. core: the screen transitions, the platform's view of the settings;
//   3. graphics: the resources' picture loader and writer, a project's
//      custom sprites, the engine images the model sees;
//   4. model: component classes, save types, actions, equations and combat
//      figures, the chapter drop, the cross-save stores (loaded here);
//   5. map: unit sprites, health bars, menu row sprites, the tilemap size;
//   6. screens: every family's states, battle animations, the combat start;
//   7. overworld: its screens;
//   8. events: the event, debug, mock event and backlog states, stored-event
//      parsing, text placeholders, the text box, the command catalog;
// then the controller factory (whose event manager is the running events'
// slot) and the help boxes' answers.
// Every step replaces what an earlier wiring left, so a second start-up in
// one process (after the registries were cleared, say) wires the same.

#include "engine/core/driver.h"

namespace qv::startup {

void wire_engine();

// What the window's opening prepares for drawing: the engine images are
// read, then the project's fonts made, then the shared frame counters reset.
driver::DrawingSetup drawing_setup();

}  // namespace qv::startup
