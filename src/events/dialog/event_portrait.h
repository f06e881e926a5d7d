#pragma once
// EventPortrait: a talking face of an event, the 96 by 80 face of a 128 by
// 112 portrait sheet. It fades or slides in and out, blinks on its own,
// moves its mouth while its text box types, shows expressions, bops,
// walks to a new place and dims when it is not the one speaking.
//
// Talking and the blink offset draw from the decoration generator, never
// from the game's seeded streams, so a face never changes a game's result.
// Moves are counted in frames; times come from the engine's frame clock.

#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "engine/graphics/sprites/small_counters.h"
#include "engine/platform/surface.h"
#include "utilities/types.h"

namespace qv {

struct PortraitPrefab;

class EventPortrait {
 public:
  static constexpr int base_transition_speed = 233;  // ms a fade takes
  static constexpr int travel_time_base = 250;
  static constexpr int default_bop_time = 133;
  static constexpr int saturation_time = 166;
  static constexpr int slide_length = 24;
  static constexpr int width = 96;
  static constexpr int height = 80;

  struct Options {
    int priority = 0;
    bool transition = false;
    std::optional<std::string> slide;  // "left" or "right"
    bool mirror = false;
    std::string name;
    std::set<std::string> expressions;
    double speed_mult = 1.0;  // multiplies the fade's duration
    // When it entered the event's table, among the others (larger: later).
    int entered = 0;
  };

  // A sheet smaller than 128 by 112 keeps the regions inside it, the rest
  // transparent, and is reported once.
  EventPortrait(const PortraitPrefab& portrait, Point position, Options options);

  int get_width() const { return width; }
  int get_height() const { return height; }

  void set_expression(std::set<std::string> names) { expressions_ = std::move(names); }
  void set_priority(int priority) { priority_ = priority; }
  void set_mirror(bool mirror) { mirror_ = mirror; }
  void saturate() { saturation_direction_ = 1; }
  void desaturate() { saturation_direction_ = -1; }
  void bop(int num = 2, int bop_height = 2, int speed = default_bop_time);
  // Walks there, counted in frames; sets travel_time.
  void move(Point position, double speed_mult = 1.0);
  void quick_move(Point position);
  void start_talking() { talk_on_ = true; }
  void stop_talking() { talk_on_ = false; }
  // Starts the fade-out after which update() gives true.
  void end(double speed_mult = 1.0, std::optional<std::string> slide = std::nullopt);

  // One frame; true exactly when a fade-out has ended.
  bool update();
  Surface& draw(Surface& surf);
  // The face as drawn before mirroring, dimming and fading.
  Surface create_image() const;

  Point position() const;
  bool mirror() const { return mirror_; }
  int priority() const { return priority_; }
  const std::string& name() const { return name_; }
  bool transition() const { return transition_; }
  // Fading out, to be dropped when the fade ends.
  bool removing() const { return remove_; }
  int entered() const { return entered_; }
  double transition_progress() const { return transition_progress_; }
  double transition_speed() const { return transition_speed_; }
  bool moving() const { return moving_; }
  bool bop_state() const { return bop_state_; }
  int bop_height() const { return bop_height_; }
  std::int64_t travel_time() const { return travel_time_; }
  double saturation() const { return saturation_; }
  int talk_state() const { return talk_state_; }
  const Surface& chibi() const { return chibi_; }

 private:
  // Which regions make up the face now, and how dimmed it is drawn.
  struct FaceKey {
    int eyes = 0;   // 0 open, 1 half closed, 2 closed
    int wink = 0;   // 0 none, 1 left, 2 right
    int mouth = 0;  // 0..2 mouth closed .. open, 3..5 smile closed .. open
    double saturation = 1.0;
    bool operator==(const FaceKey&) const = default;
  };
  FaceKey face_key() const;
  Surface compose(const FaceKey& key) const;
  void update_talk(std::int64_t now);
  void update_move();

  std::string nid_;
  Point blinking_offset_;
  Point smiling_offset_;
  // Regions cut from the sheet once.
  Surface main_portrait_, chibi_, half_eyes_, closed_eyes_, left_wink_, right_wink_;
  Surface mouths_[3];  // closed, half open, open
  Surface smiles_[3];

  double x_, y_;
  int priority_;
  int entered_ = 0;
  std::string name_;
  bool mirror_;
  bool transition_;
  double transition_speed_;  // ms
  std::int64_t transition_update_;
  double transition_progress_ = 0;
  bool remove_ = false;
  std::optional<std::string> slide_;
  std::set<std::string> expressions_;

  bool talk_on_ = false;
  int talk_state_ = 0;
  std::int64_t last_talk_update_ = 0;
  std::int64_t next_talk_update_ = 0;

  generic3counter blink_counter_;

  int bops_remaining_ = 0;
  bool bop_state_ = false;
  int bop_height_ = 2;
  std::int64_t last_bop_ = 0;
  std::int64_t bop_time_ = default_bop_time;

  bool moving_ = false;
  Point orig_position_{};
  Point next_position_{};
  double travel_speed_mult_ = 1.0;
  std::int64_t travel_time_ = 0;

  double saturation_ = 1.0;
  int saturation_direction_ = 0;

  // The face as last drawn (mirrored and dimmed), kept while its key holds.
  Surface face_;
  FaceKey face_key_;
};

// The step a portrait walks in one frame with `remaining` pixels to go:
// remaining / 8 rounded (halves to even), held to 1..8.
int portrait_move_step(double remaining);

}  // namespace qv
