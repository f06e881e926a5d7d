#pragma once
// Wires the graphics layer: project images load and save through its
// surfaces, a project's custom sprites replace the engine's, and the model
// reaches the engine images through it.

namespace qv {

void wire_graphics();

}  // namespace qv
