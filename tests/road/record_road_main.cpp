// qv_record_road: plays the demo's road (demo_road.h) with the scripted
// player, headless in a scratch folder through the real program start, and
// writes the buttons it pressed as a recording.
//
//   qv_record_road <recording file>
//
// It fails, writing nothing, when a step of the road does not reach what it
// expects; the message names the step and the state stack.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>

#include "engine/core/logger.h"
#include "engine/platform/events.h"
#include "engine/platform/frame_time.h"
#include "engine/platform/window.h"
#include "harness/button_recording.h"
#include "harness/fixed_step_clock.h"
#include "harness/recording_source.h"
#include "harness/test_support.h"
#include "road/demo_road.h"
#include "road/scripted_player.h"
#include "startup/startup.h"

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  using namespace qv;
  if (argc != 2) {
    std::fprintf(stderr, "usage: qv_record_road <recording file>\n");
    return 2;
  }
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("QV_SOURCE_DIR", QV_SOURCE_DIR, 0);
  const fs::path output = fs::absolute(argv[1]);
  try {
    test::ScenarioFolder folder;
    folder.link_demo();
    test::ButtonRecording settings;
    settings.settings = road::demo_road_settings();
    test::apply_recording_settings(settings);
    engine::set_time_source(std::make_shared<test::FixedStepClock>(test::FixedStepClock::Pace::unpaced));
    engine::set_standalone(false);
    auto player = std::make_shared<road::ScriptedPlayer>();
    road::plan_demo_road(*player);
    auto recorder = std::make_shared<test::RecordingSource>(player);
    engine::set_event_source(recorder);
    const int status = startup::program_start();
    shutdown_logging();
    for (const auto& [step, frame] : player->log()) std::fprintf(stderr, "%8lld  %s\n", static_cast<long long>(frame), step.c_str());
    if (player->failure()) {
      std::fprintf(stderr, "the road failed: %s\n", player->failure()->c_str());
      return 1;
    }
    if (status != 0 || !player->finished()) {
      std::fprintf(stderr, "the program ended (status %d) before the road did\n", status);
      return 1;
    }
    const test::ButtonRecording recording = recorder->recording(settings.settings);
    recording.save(output);
    std::printf("%zu presses over %lld frames written to %s\n", recording.presses.size(),
                static_cast<long long>(recording.end_frame + 1), output.c_str());
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
}
