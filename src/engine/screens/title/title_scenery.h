#pragma once
// The title picture that stays in place while the title menus slide over
// it: the looping "title_background" panorama and the rising smoke, made
// once by the title start and handed to every later title screen through
// the memory's object slot ("title_bg", "title_particles"). Either may be
// missing (no panorama, particles switched off); what is missing is not
// drawn.

#include <memory>

#include "engine/platform/surface.h"

namespace qv {

class MemoryObjects;
class PanoramaBackground;
class SimpleParticleSystem;
struct Services;

struct TitleScenery {
  std::shared_ptr<PanoramaBackground> bg;
  std::shared_ptr<SimpleParticleSystem> particles;

  // Builds the background and the prefilled particles (when the constant
  // `title_particles` is on) and stores both, or null, in the slot.
  static TitleScenery make(const Services& services, MemoryObjects& memory);
  // What the title start stored.
  static TitleScenery from(const MemoryObjects& memory);

  // The background, then the particles, updated and drawn.
  void draw(Surface& surface) const;
};

}  // namespace qv
