#pragma once
// Installs a hand-stepped clock, scripted events and fixed settings for the
// platform layer and the input manager until the harness's next seam reset;
// a fixture that also calls reset_singletons does so before this SetUp.

#include <gtest/gtest.h>

#include <memory>

#include "engine/platform/events.h"
#include "engine/platform/frame_time.h"
#include "engine/platform/platform_settings.h"
#include "engine/platform/scripted_event_source.h"
#include "engine/platform/window.h"

namespace qv::test {

class PlatformFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    clock = std::make_shared<engine::ManualTimeSource>(10000);
    events = std::make_shared<engine::ScriptedEventSource>();
    settings = std::make_shared<engine::FixedPlatformSettings>();
    engine::set_time_source(clock);
    engine::set_event_source(events);
    engine::set_platform_settings(settings);
    engine::set_standalone(false);
  }

  // Moves the clock and starts a new frame.
  void next_frame(std::int64_t ms) {
    clock->advance(ms);
    engine::update_time();
  }

  std::shared_ptr<engine::ManualTimeSource> clock;
  std::shared_ptr<engine::ScriptedEventSource> events;
  std::shared_ptr<engine::FixedPlatformSettings> settings;
};

}  // namespace qv::test
