#pragma once
// PlainDialog: the stand-in typing box over styled text. Its text breaks
// into lines at "{br}" (and wraps lines wider than the text area), types
// one character each `text_speed` setting x style speed milliseconds,
// writes what follows "{max_speed}" at once until "{starting_speed}", and
// drops every other brace command. Text sits 8 pixels inside its position;
// the last `num_lines` lines typed show.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/graphics/help/dialog_box.h"

namespace qv {

class TaggedText;

class PlainDialog final : public DialogBox {
 public:
  static constexpr std::int64_t transition_speed = 166;  // ms the box opens

  PlainDialog(const SpeakStyle& style, std::string text, int width);
  ~PlainDialog() override;

  void set_position(Point position) override { position_ = position; }
  Point position() const override { return position_; }
  int width() const override { return width_; }
  const std::string& plain_text() const override { return plain_text_; }
  void update() override;
  void draw(Surface& surf) override;
  void warp_speed() override;
  std::size_t line_count() const override;
  bool is_opening() const override;
  bool is_done_or_wait() const override { return shown_ >= total(); }

  // Characters shown so far, and in all.
  std::size_t shown() const { return shown_; }
  std::size_t total() const { return speeds_.size(); }

 private:
  struct Span {
    std::size_t start, stop;
  };
  void parse(const std::string& text);
  std::shared_ptr<TaggedText> slice(const Span& span);

  std::string plain_text_;
  std::string font_;
  std::string color_;
  double starting_speed_;
  int num_lines_;
  int width_;
  int text_width_;
  Point position_{};
  std::shared_ptr<TaggedText> tagged_text_;
  std::vector<Span> lines_;
  std::vector<double> speeds_;  // the speed of each character
  std::size_t shown_ = 0;
  double accumulator_ = 0;
  std::int64_t created_;
  std::int64_t last_update_;
  std::map<std::pair<std::size_t, std::size_t>, std::shared_ptr<TaggedText>> slices_;
};

}  // namespace qv
