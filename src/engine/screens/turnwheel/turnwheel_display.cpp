/*
 * Draws the turnwheel's overlay: the action lines on top and small boxes for the turn, the ready
 * units and the uses left. change_text() lays out the lines once, and draw() reuses that picture
 * each frame. The small boxes are repainted only when their text changes. One offset, transition,
 * slides the boxes and fades the text box; draw() itself advances it, so the speed follows the
 * number of draw calls.
 */
#include "engine/screens/turnwheel/turnwheel_display.h"

#include <string>
#include <utility>

#include "engine/actions/action_log.h"
#include "engine/game/game_state.h"
#include "engine/graphics/sprites/image_effects.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/graphics/sprites/window_frame.h"
#include "engine/graphics/text/font_registry.h"
#include "engine/graphics/text/text_functions.h"
#include "engine/graphics/text/text_layout_recorder.h"
#include "engine/objects/unit_object.h"
#include "engine/platform/surface_ops.h"

namespace qv {

namespace {

constexpr int kBoxWidth = 48, kBoxHeight = 24;
// The action lines: from the text box's left edge to 4 pixels short of the
// turn box at x 188.
constexpr int kLineLeft = 4;
// Comes to 180 pixels, so a wrapped line spans x 4 to 184.
constexpr int kLineWidth = 188 - 4 - kLineLeft;
constexpr double kBoxTranslucency = 0.1;
// The word "Turn" on the sheet of golden words.
constexpr engine::Rect kTurnWord{0, 17, 26, 10};

// The game variable read as a whole number; `fallback` when absent or not
// a number.
long long int_var(const PrimitiveCounter& vars, std::string_view key, long long fallback) {
  const Value value = vars.get(key, Value());
  if (!value.is_number()) return fallback;
  // The fraction is cut off: 2.7 reads as 2.
  return static_cast<long long>(value.as_number());
}

// (player units on the map that have not finished their turn, player units
// on the map).
std::pair<int, int> player_unit_counts(GameState& game) {
  int ready = 0, total = 0;
  for (const auto& [nid, unit] : game.unit_registry()) {
    // Only player units on the field count. With five of them and two finished, the box reads
    // "3/5".
    if (unit->team != "player" || !GameState::on_field(*unit)) continue;
    ++total;
    if (!unit->finished()) ++ready;
  }
  return {ready, total};
}

}  // namespace

TurnwheelDisplay::TurnwheelDisplay(GameState& game, std::vector<std::string> lines, int turn) : game_(game) {
  change_text(std::move(lines), turn);
}

void TurnwheelDisplay::change_text(std::vector<std::string> lines, int new_turn) {
  desc = std::move(lines);
  turn = new_turn;
  // Dropped first, so an empty list leaves no text box and draw() skips it.
  text_box_ = Surface();
  if (desc.empty()) return;
  // The turn box stands over the text box's right end: a line longer than
  // the room left of it goes on over more lines.
  std::vector<std::string> shown;
  for (const std::string& line : desc)
    for (std::string& part : line_wrap("text", line, kLineWidth)) shown.push_back(std::move(part));
  // One row takes 16 pixels and the margins 8 together: three wrapped rows give a height of 56.
  const int height = 8 + 16 * static_cast<int>(shown.size());
  text_box_ = create_base_surf(240, height, "menu_bg_clear");
  const TextBoxScope box("turnwheel lines", text_box_, {kLineLeft, 0, kLineWidth, height});
  if (const BmpFont* font = fonts().resolve("text"))
    for (std::size_t i = 0; i < shown.size(); ++i)
      font->blit(shown[i], text_box_, {kLineLeft, 4 + 16 * static_cast<int>(i)});
}

template <typename Paint>
const Surface& TurnwheelDisplay::small_box(SmallBox& box, const std::string& text, Paint paint) {
  // The text is the only key to the cached picture, so whatever else paint draws must not vary
  // while the text stays the same.
  if (box.picture && box.text == text) return box.picture;
  Surface frame = create_base_surf(kBoxWidth, kBoxHeight);
  paint(frame);
  box.text = text;
  box.picture = image_mods::make_translucent(frame, kBoxTranslucency);
  return box.picture;
}

Surface& TurnwheelDisplay::draw(Surface& surface) {
  if (state == State::in) {
    // The offset runs from below zero up to 0 on the way in, and stops there. On the way out it
    // falls by 2 per draw, with no lower limit here.
    transition += 2;
    if (transition >= 0) {
      transition = 0;
      state = State::normal;
    }
  } else if (state == State::out) {
    transition -= 2;
  }

  const Surface glow = game_.services().sprites().get(game_.action_log().locked ? "focus_fade_red" : "focus_fade_green");
  if (glow) engine::blit(surface, glow, {0, 0});

  if (text_box_) {
    // The share of translucency grows with the distance from rest: an offset of -12 gives 0.5 and
    // -24 gives 1.0. At 0 the box is drawn directly, without making a changed copy.
    if (transition != 0) engine::blit(surface, image_mods::make_translucent(text_box_, -transition / 24.0), {0, 0});
    else engine::blit(surface, text_box_, {0, 0});
  }

  const BmpFont* blue = fonts().resolve("text-blue");
  const std::string turn_text = std::to_string(turn);
  const Surface& turn_box = small_box(turn_box_, turn_text, [&](Surface& frame) {
    if (const Surface words = game_.services().sprites().get("golden_words")) engine::blit(frame, words, {4, 6}, kTurnWord);
    if (blue) blue->blit_right(turn_text, frame, {44, 3});
  });
  // A negative offset lifts this box and, as it is subtracted there, lowers the two bottom ones:
  // at -24 the turn box is at y -20 and the units box at 156.
  engine::blit(surface, turn_box, {188, 4 + transition});

  const auto [ready, total] = player_unit_counts(game_);
  const std::string units_text = std::to_string(ready) + "/" + std::to_string(total);
  const Surface& units_box = small_box(units_box_, units_text, [&](Surface& frame) {
    // Centred on half the box width: a text 20 pixels wide starts at x 14.
    if (blue) blue->blit(units_text, frame, {24 - blue->width(units_text) / 2, 3});
  });
  engine::blit(surface, units_box, {4, 132 - transition});

  if (const std::optional<std::string> uses = uses_text()) {
    const Surface& uses_box = small_box(uses_box_, *uses, [&](Surface& frame) {
      // Leaves 8 pixels free at the right: a text 30 pixels wide starts at x 10.
      if (blue) blue->blit(*uses, frame, {kBoxWidth - blue->width(*uses) - 8, 4});
    });
    engine::blit(surface, uses_box, {188, 132 - transition});
  }
  return surface;
}

std::optional<std::string> TurnwheelDisplay::uses_text() const {
  const PrimitiveCounter& vars = game_.game_vars;
  // A missing, non-numeric, zero or negative maximum means no uses box at all. With a positive
  // maximum, an absent current count shows as "0 Left".
  if (int_var(vars, "_max_turnwheel_uses", -1) <= 0) return std::nullopt;
  return std::to_string(int_var(vars, "_current_turnwheel_uses", 0)) + " Left";
}

}  // namespace qv
