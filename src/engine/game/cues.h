#pragma once
// Cues: what the game model asks of the presentation. The model never
// pushes a screen or plays a sound itself; it appends a cue to the queue
// the game owns, and the presentation plays the queue each frame, before
// the state stack applies its queued changes and before the frame's sound
// update, so a cue lands in the very frame it was queued.

#include <string>
#include <variant>
#include <vector>

namespace qv {

namespace cue {

// Queues the named screen on the state stack.
struct PushScreen {
  std::string name;
};
// Queues the pop of the top screen.
struct PopScreen {};
// Queues the clearing of the whole state stack.
struct ClearScreens {};
// Plays a sound effect once.
struct PlaySfx {
  std::string nid;
};
// Stops every copy of a sound effect.
struct StopSfx {
  std::string nid;
};

}  // namespace cue

using Cue = std::variant<cue::PushScreen, cue::PopScreen, cue::ClearScreens, cue::PlaySfx, cue::StopSfx>;

class CueQueue {
 public:
  void push(Cue cue) { cues_.push_back(std::move(cue)); }
  void push_screen(std::string name) { push(cue::PushScreen{std::move(name)}); }
  void pop_screen() { push(cue::PopScreen{}); }
  void clear_screens() { push(cue::ClearScreens{}); }
  void play_sfx(std::string nid) { push(cue::PlaySfx{std::move(nid)}); }
  void stop_sfx(std::string nid) { push(cue::StopSfx{std::move(nid)}); }

  bool empty() const { return cues_.empty(); }
  const std::vector<Cue>& pending() const { return cues_; }

  // Hands every cue, oldest first, to `play`, then empties the queue. A
  // cue queued while playing is played in the same pass. The storage is
  // kept, so a frame's cues allocate nothing once the queue has grown.
  template <class Play>
  void drain(Play&& play) {
    for (std::size_t i = 0; i < cues_.size(); ++i) {
      const Cue cue = cues_[i];
      play(cue);
    }
    cues_.clear();
  }

 private:
  std::vector<Cue> cues_;
};

}  // namespace qv
