#pragma once
// Installs a hand-stepped clock, scripted events and fixed settings for the
// platform layer and the input manager, and takes them away again.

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
  void TearDown() override {
    engine::set_on_end(nullptr);
    engine::set_platform_settings(nullptr);
    engine::set_event_source(nullptr);
    engine::set_time_source(nullptr);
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
