#pragma once
// A screen over the demo's art (the map overlay fixture): the demo's
// resources and the engine's images loaded, and the sound controller
// replaced by one over the fake mixer whose plays a test reads. A test adds
// the effects it listens for to `rig.resources` before this SetUp runs.

#include <memory>
#include <string>
#include <vector>

#include "data/resources/resource_seams.h"
#include "data/resources/resources.h"
#include "data/serialization/serialization_version.h"
#include "engine/graphics/sprites/resource_image.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/map/map_overlay_fixture.h"
#include "engine/sound/sound_rig.h"
#include "engine/sound/sound_thread.h"

namespace qv::test {

class ScreenTest : public MapOverlayTest {
 protected:
  void SetUp() override {
    MapOverlayTest::SetUp();
    saved_sound = replace_sound_thread(std::move(rig.controller));
    resource_seams().image_loader = &load_slot_image;
    resources().load(source_dir() / "demo.qvproj", CURRENT_SERIALIZATION_VERSION);
    sprites().reset();
    sprites().load_sprites(source_dir() / "assets" / "sprites");
    sprites().load_images();
  }
  void TearDown() override {
    replace_sound_thread(std::move(saved_sound));
    MapOverlayTest::TearDown();
  }

  // The effects played so far, in order.
  std::vector<std::string> plays() const {
    std::vector<std::string> names;
    for (const auto& play : rig.mixer->plays) names.push_back(play.sample);
    return names;
  }

  SoundRig rig;
  std::unique_ptr<SoundController> saved_sound;
};

}  // namespace qv::test
