#include "engine/platform/platform_seams.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/platform/events.h"
#include "engine/platform/frame_time.h"
#include "engine/platform/platform_settings.h"
#include "engine/platform/scripted_event_source.h"
#include "engine/platform/time_source.h"
#include "engine/platform/window.h"
#include "harness/singletons.h"

namespace qv {
namespace {

// What a test installs in the platform layer (clock, events, settings, the
// end hook, the run mode) and the frame times it stepped are gone after the
// harness's one reset, so the next test starts on the stand-ins at frame
// time 0 whatever ran before it.
TEST(PlatformSeams, TheHarnessResetPutsEveryInstalledPartBack) {
  auto clock = std::make_shared<engine::ManualTimeSource>(500);
  auto events = std::make_shared<engine::ScriptedEventSource>();
  auto settings = std::make_shared<engine::FixedPlatformSettings>();
  settings->debug_on = false;
  settings->screen_scale = 4;
  engine::set_time_source(clock);
  engine::set_event_source(events);
  engine::set_platform_settings(settings);
  engine::set_on_end([] {});
  engine::set_standalone(false);
  ASSERT_EQ(&engine::time_source(), clock.get());
  engine::update_time();
  clock->advance(16);
  engine::update_time();
  ASSERT_EQ(engine::get_time(), 516);
  ASSERT_EQ(engine::get_delta(), 16);
  ASSERT_EQ(&engine::event_source(), events.get());
  ASSERT_EQ(engine::window_scale(), 4);

  test::reset_seams();

  const engine::PlatformSeams& seams = engine::platform_seams();
  EXPECT_EQ(seams.time_source, nullptr);
  EXPECT_EQ(seams.event_source, nullptr);
  EXPECT_FALSE(seams.on_end);
  EXPECT_TRUE(engine::is_standalone());
  // The frame times start over, as with a newly installed clock.
  EXPECT_EQ(engine::get_time(), 0);
  EXPECT_EQ(engine::get_last_time(), 0);
  EXPECT_EQ(engine::get_delta(), 0);
  // The fixed defaults answer again.
  EXPECT_TRUE(engine::platform_settings().debug());
  EXPECT_EQ(engine::window_scale(), 2);
  // The layer no longer holds the parts this test made.
  EXPECT_EQ(clock.use_count(), 1);
  EXPECT_EQ(events.use_count(), 1);
  EXPECT_EQ(settings.use_count(), 1);
}

}  // namespace
}  // namespace qv
