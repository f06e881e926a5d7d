#include "engine/sound/sound_thread.h"

#include <exception>
#include <utility>

#include "engine/platform/frame_time.h"
#include "engine/platform/window.h"
#include "engine/platform/worker_thread.h"
#include "engine/sound/default_sound_controller.h"
#include "engine/sound/null_sound_controller.h"
#include "engine/sound/project_sound_resources.h"
#include "engine/sound/sdl_mixer.h"
#include "utilities/logging.h"

namespace qv {

namespace {

std::unique_ptr<SoundController>& program_controller() {
  static std::unique_ptr<SoundController> controller;
  return controller;
}

SoundSetup with_defaults(SoundSetup setup) {
  if (!setup.make_mixer)
    setup.make_mixer = [] { return std::make_unique<SdlMixer>(engine::mixer_params()); };
  if (!setup.resources) setup.resources = project_sound_resources();
  if (!setup.clock) setup.clock = [] { return engine::get_time(); };
  return setup;
}

}  // namespace

std::unique_ptr<SoundController> init_sound_thread(SoundSetup setup) {
  // The program's own mixer decodes songs in the background; a stand-in
  // mixer given by a test decodes them on first use, in step with its frames.
  const SongLoading loading = setup.make_mixer ? SongLoading::on_first_use : SongLoading::in_background;
  setup = with_defaults(std::move(setup));
  try {
    auto mixer = setup.make_mixer();
    if (!mixer) throw MixerError("No mixer");
    return std::make_unique<DefaultSoundController>(std::move(mixer), std::move(setup.resources),
                                                    std::move(setup.clock), loading);
  } catch (const std::exception& error) {
    QV_WARNING("{}", error.what());
    QV_WARNING("Audio initialization failed; running game with no audio");
    return std::make_unique<NullSoundController>();
  }
}

SoundController& get_sound_thread() {
  auto& controller = program_controller();
  if (!controller) controller = init_sound_thread();
  return *controller;
}

std::unique_ptr<SoundController> replace_sound_thread(std::unique_ptr<SoundController> controller) {
  // A worker may be decoding songs into the controller given back, which
  // its caller may destroy at once: the workers finish first.
  engine::join_worker_threads();
  return std::exchange(program_controller(), std::move(controller));
}

}  // namespace qv
