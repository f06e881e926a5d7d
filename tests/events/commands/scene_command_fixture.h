#pragma once
// Commands run one line at a time on an event over the Prologue, with the
// event layer's style library and backlog as start-up makes them.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "engine/game/controllers/dialog_backlog.h"
#include "engine/game/controllers/speak_style_table.h"
#include "engine/platform/surface_ops.h"
#include "events/dialog/dialog.h"
#include "events/dialog/event_portrait.h"
#include "events/dialog/speak_style_library.h"
#include "events/dialog_log.h"
#include "events/event_fixture.h"
#include "engine/map/level_view_factory.h"
#include "harness/log_capture.h"

namespace qv::test {

class SceneCommandFixture : public EventFixture {
 protected:
  void SetUp() override {
    EventFixture::SetUp();
    g.build_new();
    g.start_level("0");
    g.speak_styles = std::make_unique<SpeakStyleLibrary>();
    g.dialog_log = std::make_unique<DialogLog>(g.services(), &g);
  }
  // Runs one line (and what it queues) on the event.
  void run(Event& event, const std::string& line) {
    event.state = EventRunState::processing;
    event.queue_command(line);
    event.update();
  }
  // How long the event waits from now; -1 when it does not wait.
  std::int64_t held_for(const Event& event) const {
    return event.state == EventRunState::waiting ? event.wait_time - g.get_time() : -1;
  }
};

// The same with the real map presentation: camera, cursor and map view.
class MapSceneCommandFixture : public SceneCommandFixture {
 protected:
  void SetUp() override {
    SceneCommandFixture::SetUp();
    install_controller_factory(std::make_unique<LevelViewFactory>());
    g.clear();
    g.build_new();
    g.start_level("0");
    g.speak_styles = std::make_unique<SpeakStyleLibrary>();
    g.dialog_log = std::make_unique<DialogLog>(g.services(), &g);
    ASSERT_NE(g.level_view(), nullptr);
  }
};

}  // namespace qv::test
