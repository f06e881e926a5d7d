#pragma once
// The program's sound controller, made on first use and kept until the
// program ends. (No thread is involved: the controller runs on the main
// thread; the name is the one the rest of the engine calls.)

#include <functional>
#include <memory>

#include "engine/sound/channel.h"
#include "engine/sound/sound_controller.h"

namespace qv {

class Mixer;
class SoundResources;

using MixerFactory = std::function<std::unique_ptr<Mixer>()>;

// What the controller is made from. Empty members take the defaults: the
// SDL2_mixer device opened with the platform layer's parameters, the loaded
// project's music and sound-effect catalogs, and the engine frame clock.
struct SoundSetup {
  MixerFactory make_mixer;
  std::shared_ptr<const SoundResources> resources;
  FrameClock clock;
};

// The controller, made by init_sound_thread() with the default setup on the
// first call.
SoundController& get_sound_thread();

// Starts the mixer and builds a DefaultSoundController; when either fails in
// any way, logs the error text and "Audio initialization failed; running
// game with no audio" as warnings and gives a NullSoundController.
std::unique_ptr<SoundController> init_sound_thread(SoundSetup setup = {});

// Puts another controller in place of the program's one and gives back the
// previous one (null when none was made yet). For start-up variants and
// tests.
std::unique_ptr<SoundController> replace_sound_thread(std::unique_ptr<SoundController> controller);

}  // namespace qv
