// qv_record_road: plays the demo's road (demo_road.h) with the scripted
// player, headless in a scratch folder through the real program start, and
// writes the buttons it pressed as a recording.
//
//   qv_record_road <recording file>
//
// A road whose step does not reach what it expects fails, writing no
// recording; the message names the step and the state stack.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/core/logger.h"
#include "engine/game/save_writer.h"
#include "engine/platform/events.h"
#include "engine/platform/frame_time.h"
#include "engine/platform/window.h"
#include "harness/button_recording.h"
#include "harness/fixed_step_clock.h"
#include "harness/recording_source.h"
#include "harness/singletons.h"
#include "harness/test_support.h"
#include "road/demo_road.h"
#include "road/scripted_player.h"
#include "startup/startup.h"

namespace {

namespace fs = std::filesystem;
using namespace qv;

// Plays the plan from the program start in the working directory, made
// ready for `setup` first; answers the recording of its presses.
test::ButtonRecording play(void (*plan)(road::ScriptedPlayer&), const test::ButtonRecording& setup) {
  test::reset_singletons();
  test::prepare_play_folder(setup);
  engine::set_time_source(std::make_shared<test::FixedStepClock>(test::FixedStepClock::Pace::unpaced));
  engine::set_standalone(false);
  auto player = std::make_shared<road::ScriptedPlayer>();
  plan(*player);
  auto recorder = std::make_shared<test::RecordingSource>(player);
  engine::set_event_source(recorder);
  const int status = startup::program_start();
  wait_for_saves();
  shutdown_logging();
  for (const auto& [step, frame] : player->log())
    std::fprintf(stderr, "%8lld  %s\n", static_cast<long long>(frame), step.c_str());
  if (player->failure()) throw std::runtime_error("the road failed: " + *player->failure());
  if (status != 0 || !player->finished())
    throw std::runtime_error("the program ended (status " + std::to_string(status) + ") before the road did");
  return recorder->recording(setup.settings);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: qv_record_road <recording file>\n");
    return 2;
  }
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("QV_SOURCE_DIR", QV_SOURCE_DIR, 0);
  const fs::path output = fs::absolute(argv[1]);
  try {
    test::ButtonRecording setup;
    setup.settings = road::demo_road_settings();
    test::ScenarioFolder folder;
    folder.link_demo();
    const test::ButtonRecording recording = play(&road::plan_demo_road, setup);
    recording.save(output);
    std::printf("%zu presses over %lld frames written to %s\n", recording.presses.size(),
                static_cast<long long>(recording.end_frame + 1), output.c_str());
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
}
