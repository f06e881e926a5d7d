#pragma once
// TitleStartState ("title_start"): the title picture that waits for any
// button. It is the bottom of every title stack: when it starts it drops
// whatever lies below it. It makes the title picture the later title
// screens keep drawing (title_scenery.h), fires the title and start-up
// triggers once per run, and plays the title song once their events end
// (at once without such events). The song is decoded on a worker thread
// while the title is already drawn, and starts on the first update after
// it is in.

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/state.h"
#include "engine/graphics/widgets/logo.h"
#include "engine/platform/worker_thread.h"
#include "engine/screens/title/title_scenery.h"

namespace qv {

class GameContext;
class MemoryObjects;

// The picture files the title's first frame reads, once the project's
// resources are loaded: the title panorama's frames, the "press start"
// strip, the logo, and the sheet of the font of the attribution line.
std::vector<std::filesystem::path> title_first_frame_images(const Services& services);

class TitleStartState final : public State {
 public:
  TitleStartState(std::string name, GameContext& context, MemoryObjects& objects);
  ~TitleStartState() override;

  HookResult start() override;
  HookResult begin() override;
  HookResult take_input(std::string_view event) override;
  HookResult update() override;
  Surface draw(Surface surface) override;

  // Stops the music and fades in the record "_music_title_screen", else
  // the constant `music_main`, over 50 ms; nothing when neither is set.
  void _start_title_music() const;

  const std::optional<widgets::Logo>& logo() const { return logo_; }
  const std::optional<widgets::Logo>& press_start() const { return press_start_; }

 private:
  GameContext& context_;
  MemoryObjects& objects_;
  TitleScenery scenery_;
  std::optional<widgets::Logo> logo_;
  std::optional<widgets::Logo> press_start_;
  Surface attribution_;
  // The title triggers started events: the music waits for their end.
  bool started_event_ = false;
  // The title song is being decoded; it starts once `song_loaded_` is set.
  bool song_pending_ = false;
  std::atomic<bool> song_loaded_{true};
  // Declared last, so it is joined before anything it reads goes.
  engine::WorkerThread song_loader_;

  // Stops the music and decodes the title song on the worker thread.
  void load_title_music();
  // Starts the decoded title song, waiting for the worker if need be.
  void play_loaded_title_music();
};

}  // namespace qv
