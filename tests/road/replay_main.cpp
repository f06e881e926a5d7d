// quorvane_replay: plays a recorded play (tests/harness/button_recording.h)
// in a real window, from the title of the first project folder of the
// working directory, at the recorded speed. On its last frame the picture
// is saved under screenshots/ as F12 saves it; then the keyboard is the
// player's. The recording's saves are copied and its settings written into
// the working directory's saves/ first, so play it in a folder of its own
// that links the project and the engine's assets (as scripts/run.sh makes
// build/play):
//
//   quorvane_replay <recording file>
#include <cstdio>
#include <exception>
#include <memory>

#include "engine/platform/events.h"
#include "engine/platform/frame_time.h"
#include "engine/platform/sdl_event_source.h"
#include "harness/button_recording.h"
#include "harness/fixed_step_clock.h"
#include "harness/replay_source.h"
#include "startup/startup.h"

int main(int argc, char** argv) {
  using namespace qv;
  if (argc != 2) {
    std::fprintf(stderr, "usage: quorvane_replay <recording file>\n");
    return 2;
  }
  try {
    const test::ButtonRecording recording = test::ButtonRecording::load(argv[1]);
    test::prepare_play_folder(recording);
    engine::set_time_source(std::make_shared<test::FixedStepClock>(test::FixedStepClock::Pace::real_time));
    engine::set_event_source(std::make_shared<test::ReplaySource>(recording, std::make_shared<engine::SdlEventSource>()));
    return startup::program_start();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
}
