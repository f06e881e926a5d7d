/*
 * Shows a short list of commands beside a text box describing the current one, with a plate for
 * the chapter and objective. The plate is rendered once in the constructor and only blitted
 * afterwards. The description box is built on the first draw and again after each move that the
 * base class reports as made, so draw can rely on having one.
 */
#include "engine/menus/prep_compact.h"

#include <algorithm>

#include "engine/game/game_state.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/graphics/sprites/window_frame.h"
#include "engine/graphics/text/text_evaluator.h"
#include "engine/graphics/text/text_render.h"
#include "engine/platform/surface_ops.h"

namespace qv::menus {

namespace {

constexpr engine::Point LIST_AT{18, 52};
constexpr engine::Point DESC_OFFSET{72, -4};
constexpr int DESC_WIDTH = 120;
constexpr int DESC_LINES = 5;
constexpr engine::Point PLATE_AT{0, 6};

int compact_down_to_eight(int n) { return n - n % 8; }

std::string with_commas(std::string text) {
  static constexpr std::string_view COMMA = "{comma}";
  for (std::size_t at = text.find(COMMA); at != std::string::npos; at = text.find(COMMA, at + 1))
    text.replace(at, COMMA.size(), ",");
  return text;
}

}  // namespace

// The base is built first and is given `descs` while it still holds the texts; they move into
// `info` after that.
PrepCompact::PrepCompact(GameState& game, const std::vector<std::string>& options, std::vector<std::string> descs,
                         const std::string& objective, const std::string& chapter)
    : Choice(game, nullptr, text_values(options), MenuPlacement::at(LIST_AT.x, LIST_AT.y), "menu_bg_base", &descs),
      info(std::move(descs)) {
  set_limit(VISIBLE_ROWS);
  obj_surf = create_objective_surf(objective, chapter);
}

std::string PrepCompact::objective_line(const std::string& objective) {
  // The cut at the first comma must come before "{comma}" is turned into one, or it would cut
  // there too: "Rout{comma} then flee,Turn 10" gives "Rout, then flee". Without a comma the whole
  // text stays.
  const std::string evaluated = text_evaluate(objective);
  return with_commas(evaluated.substr(0, evaluated.find(',')));
}

void PrepCompact::update_info_desc() {
  // An index below 0 shows the first description, and a command without one shows an empty text.
  const std::size_t i = static_cast<std::size_t>(std::max(0, current_index));
  const std::string text = with_commas(i < info.size() ? info[i] : std::string());
  SpeakStyle style;
  style.font_type = "text";
  style.num_lines = DESC_LINES;
  style.draw_cursor = false;
  style.speed = 0;
  dlg = dialog_from_style(style, text, DESC_WIDTH);
  dlg->set_position({LIST_AT.x + DESC_OFFSET.x, LIST_AT.y + DESC_OFFSET.y});
  dlg->warp_speed();  // the whole description at once
}

bool PrepCompact::move_up(bool first_push) {
  if (!Choice::move_up(first_push)) return false;
  update_info_desc();
  return true;
}

bool PrepCompact::move_down(bool first_push) {
  if (!Choice::move_down(first_push)) return false;
  update_info_desc();
  return true;
}

Surface PrepCompact::create_objective_surf(const std::string& objective, const std::string& chapter) const {
  const std::string line = objective_line(objective);
  const int plate_w = compact_down_to_eight(text_width("short", chapter) + 16);
  const int plate_h = compact_down_to_eight(font_height("short") + 6);
  // With a chapter name 50 wide the plate is 64 (66 rounded down) and the box at least 88. An
  // objective 100 wide makes the box 128, so x is 103 and the box's right edge is at 233.
  const int box_w = std::max(compact_down_to_eight(text_width("text", line) + 32), plate_w + 24);
  const int box_h = font_height("text") + 8;
  const int x = 240 - box_w - 9;
  // The box starts 4 rows above the plate's lower edge. Once it is drawn, y goes back to 0 and the
  // plate is put over its top; without an objective the plate keeps this y.
  int y = plate_h - 4;
  Surface plate = engine::create_surface({240, box_h + y}, true);
  if (!objective.empty()) {
    engine::blit(plate, create_base_surf(box_w, box_h, "menu_bg_base"), {x + 2, y});
    const Surface shimmer = game_.services().sprites().get("menu_shimmer1", "");
    if (shimmer)
      engine::blit(plate, shimmer,
                   {x + 1 + box_w - shimmer.get_width(), box_h - shimmer.get_height() + y - 5});
    engine::blit(plate, game_.services().sprites().get("menu_gem_small", ""), {x, y - 4});
    render_text(plate, {"text"}, {line}, {""}, {x + 2 + box_w / 2, y + 4}, HAlignment::CENTER);
    y = 0;
  }
  if (!chapter.empty()) {
    engine::blit(plate, create_base_surf(plate_w, plate_h, "prep_chapter_bg"), {x + 16, y});
    render_text(plate, {"short"}, {chapter}, {""}, {x + 20, y + plate_h - font_height("short") - 1});
  }
  return plate;
}

Surface& PrepCompact::draw(Surface& surf) {
  engine::blit(surf, game_.services().sprites().get("prep_window", ""), {0, 0});
  engine::blit(surf, game_.services().sprites().get("prep_title", ""), {0, 0});
  // With a scroll bar the highlight strip is passed as 56 wide in place of 64.
  const bool bar = num_options() > VISIBLE_ROWS;
  if (bar) draw_scroll_bar(surf, LIST_AT);
  int top = LIST_AT.y + 4;
  const int last = std::min(num_options(), scroll + VISIBLE_ROWS);
  for (int i = scroll; i < last; ++i) {
    menu_options::MenuRow& row = option(i);
    if (i == current_index) {
      row.draw_highlight(surf, game_.services().sprites(), LIST_AT.x, top, bar ? LIST_WIDTH - 8 : LIST_WIDTH);
      if (takes_input && draw_cursor) cursor.draw(surf, game_.services().sprites(), LIST_AT.x, top);
    } else {
      row.draw(surf, LIST_AT.x, top);
    }
    if (fake_cursor_idx == i) stationary_cursor.draw(surf, game_.services().sprites(), LIST_AT.x, top);
    top += row.height();
  }
  // The constructor makes no box, so this must run before `dlg` is used below.
  if (!dlg) update_info_desc();
  dlg->update();
  dlg->draw(surf);
  engine::blit(surf, obj_surf, PLATE_AT);
  return surf;
}

}  // namespace qv::menus
