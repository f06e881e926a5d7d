// The event's full-screen narration frame: opened and closed with a hold
// (also while skipping), written into, and read on by the player.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "events/event.h"
#include "engine/platform/surface_ops.h"
#include "events/narration_dialogue.h"
#include "harness/log_capture.h"
#include "harness/wired_prologue.h"

namespace qv {
namespace {

class NarrationCommandsTest : public test::WiredPrologue {
 protected:
  void SetUp() override {
    WiredPrologue::SetUp();
    event = make("");
  }
  void run(const std::string& line) {
    event->state = EventRunState::processing;
    event->queue_command(line);
    event->update();
  }
  std::int64_t waits_for() const {
    return event->state == EventRunState::waiting ? event->wait_time - g.get_time() : -1;
  }
  std::shared_ptr<NarrationDialogue> narration() {
    return std::dynamic_pointer_cast<NarrationDialogue>(event->overlay_ui->get_child("event_narration"));
  }
  // A frame of the event, drawn as the event state draws it.
  void step(std::int64_t ms = 16) {
    frame(ms);
    event->update();
    event->draw(surface);
  }

  std::shared_ptr<Event> event;
  Surface surface = engine::create_surface({240, 160});
};

TEST_F(NarrationCommandsTest, TheNarrationFrameOpensWritesAndClosesWithItsHolds) {
  {
    test::LogCapture log;
    run("narrate;Narrator;Too soon");
    EXPECT_TRUE(log.contains("overworld_speak: Not currently in overworld narration mode"));
    EXPECT_EQ(narration(), nullptr);
  }
  run("toggle_narration_mode;open;Speed=500");
  ASSERT_NE(narration(), nullptr);
  EXPECT_EQ(waits_for(), 500);
  for (int i = 0; i < 100 && event->state == EventRunState::waiting; ++i) step();
  ASSERT_NE(event->state, EventRunState::waiting);
  EXPECT_TRUE(narration()->enabled());

  run("narrate;Narrator;The road bends north.");
  EXPECT_EQ(event->state, EventRunState::blocked);
  // The player reads on: the first press finishes the typing, the next
  // goes past the line.
  for (int i = 0; i < 20 && event->state == EventRunState::blocked; ++i) {
    event->take_input("SELECT");
    step();
  }
  EXPECT_NE(event->state, EventRunState::blocked);

  // Closing while skipping hides the frame at once and still holds.
  event->skip();
  run("toggle_narration_mode;close");
  EXPECT_FALSE(narration()->top_bar().enabled());
  EXPECT_FALSE(narration()->bottom_area().enabled());
  EXPECT_EQ(waits_for(), 1000) << "without a speed the hold is the default one";
}

}  // namespace
}  // namespace qv
