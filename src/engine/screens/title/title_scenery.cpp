/*
 * Builds, shares and draws the moving backdrop of the title screens. make() creates the two layers
 * and puts them in the object memory, and from() picks up the same objects, so their animation
 * carries on from screen to screen.
 */
#include "engine/screens/title/title_scenery.h"

#include "data/database/database.h"
#include "data/resources/resources.h"
#include "engine/core/memory_objects.h"
#include "engine/game/services.h"
#include "engine/graphics/sprites/panorama_background.h"
#include "engine/map/named_particle_systems.h"
#include "engine/map/particle_system.h"
#include "utilities/constants.h"

namespace qv {

TitleScenery TitleScenery::make(const Services& services, MemoryObjects& memory) {
  TitleScenery scenery;
  if (std::shared_ptr<Panorama> panorama = services.resources().panoramas.get_shared("title_background"))
    scenery.bg = std::make_shared<PanoramaBackground>(std::move(panorama));
  // The weather smoke over one screen: 11 particles rising from below it.
  if (services.database().constants.is_on("title_particles"))
    scenery.particles = create_system("smoke", WINWIDTH / TILEWIDTH, WINHEIGHT / TILEHEIGHT);
  // Stored even when null, so a layer left from an earlier call does not come back through from().
  memory.set("title_bg", scenery.bg);
  memory.set("title_particles", scenery.particles);
  return scenery;
}

TitleScenery TitleScenery::from(const MemoryObjects& memory) {
  return {memory.get<PanoramaBackground>("title_bg"), memory.get<SimpleParticleSystem>("title_particles")};
}

void TitleScenery::draw(Surface& surface) const {
  if (bg) bg->draw(surface);
  if (particles) {
    // The smoke advances on each draw, not on a clock here: drawing twice in one frame would move
    // it twice.
    particles->update();
    particles->draw(surface);
  }
}

}  // namespace qv
