#pragma once
// LevelUpScreen: the panel that slides in after a level change, a
// promotion, a class change or a stat booster. It reveals each stat change
// in turn with a spark, an arrow and a number, fires
// "during_unit_level_up" once the last one is shown, waits, and slides
// out. It owns no game state: it reads the unit and the changes it is
// given.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/database/nid_map.h"
#include "engine/platform/pixel_types.h"
#include "engine/platform/surface.h"

namespace qv {

class Animation;
class GameState;
class UnitObject;

class LevelUpScreen {
 public:
  static constexpr int kSparkMs = 350;
  static constexpr int kFinalWaitMs = 1366;
  static constexpr int kInitWaitMs = 500;
  static constexpr int kScrollOutMs = 500;
  static constexpr int kStatSlots = 8;
  static constexpr int kNumberDelayMs = 80;
  static constexpr int kUnderlineStart = 36;

  // `stat_changes` by stat nid (a stat left out changes by 0); `source` is
  // the trigger source of the experience screen.
  LevelUpScreen(GameState& game, std::shared_ptr<UnitObject> unit, NidMap<int> stat_changes, std::string source,
                int old_level, int new_level);
  ~LevelUpScreen();
  LevelUpScreen(const LevelUpScreen&) = delete;
  LevelUpScreen& operator=(const LevelUpScreen&) = delete;

  // One frame at `now` (engine ms); true once the panel has left.
  bool update(std::int64_t now);
  void draw(Surface& surface, std::int64_t now);

  // The underline and arrow tint at that engine time.
  static std::array<int, 3> pulse_colour(std::int64_t now);
  // Stat slot i (0..7) on the panel of that width.
  static engine::Point slot(int i, int panel_width);

  std::string_view state() const { return to_text(step_); }
  int current_spark() const { return current_spark_; }
  int underline_offset() const { return underline_offset_; }
  const std::vector<int>& changes() const { return changes_; }
  // What is on screen besides the panel, for reading back: the screen
  // animations (sparks and numbers), the arrows, the text fall-backs.
  struct SimpleNumber {
    std::string font;
    std::string colour;
    std::string text;
    engine::Point position;
    std::int64_t created = 0;
  };
  std::size_t animation_count() const { return animations_.size(); }
  std::size_t arrow_count() const { return arrows_.size(); }
  std::vector<std::string> animation_nids() const;
  const std::vector<SimpleNumber>& simple_numbers() const { return simple_numbers_; }

 private:
  // The panel's steps, in order; the text is what tests read.
  enum class Step : std::uint8_t { scroll_in, init_wait, first_spark, get_next_spark, spark_wait, level_up_wait,
                                   scroll_out };
  static std::string_view to_text(Step step);

  void set_state(Step step, std::int64_t now);
  void scroll_in(std::int64_t now);
  void end_init_wait(std::int64_t now);
  void end_level_up_wait(std::int64_t now);
  void next_spark(std::int64_t now);
  engine::Point panel_top_left() const;
  void draw_underlines(std::array<int, 3> pulse);
  void draw_stats();

  GameState& game_;
  std::shared_ptr<UnitObject> unit_;
  NidMap<int> stat_changes_;
  std::string source_;
  std::vector<std::string> stat_nids_;  // the first 8 stats of the project
  std::vector<int> changes_;           // their changes, in that order
  int old_level_;
  int new_level_;
  int current_spark_ = -1;
  int unit_scroll_offset_ = 80;
  int screen_scroll_offset_;
  int underline_offset_ = kUnderlineStart;
  Step step_ = Step::scroll_in;
  std::int64_t start_time_ = 0;
  Surface background_;
  Surface panel_;  // the panel as drawn this frame, reused
  Surface underline_;
  Surface portrait_;
  std::vector<std::unique_ptr<Animation>> animations_;
  std::vector<std::unique_ptr<Animation>> arrows_;
  std::vector<SimpleNumber> simple_numbers_;
};

}  // namespace qv
