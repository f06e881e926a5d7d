/*
 * Shows one lore entry as a panel with pages of text. update_entry evaluates the text and makes a
 * dialog box for each line, the page methods move page_num_ among those boxes, and draw puts the
 * panel, the current box and the arrows on the surface. The panel is kept on a canvas and composed
 * again only when composed_page_ differs from page_num_.
 */
#include "engine/screens/base/lore_display.h"

#include "data/database/database.h"
#include "engine/game/game_state.h"
#include "engine/graphics/help/dialog_box.h"
#include "engine/graphics/sprites/icons.h"
#include "engine/graphics/text/text_functions.h"
#include "engine/graphics/text/text_render.h"
#include "engine/objects/unit_object.h"
#include "engine/platform/surface_ops.h"
#include "engine/screens/base/side_panel.h"

namespace qv {

namespace {

// The text box is drawn straight onto the target surface, so this position does not include
// TOPLEFT. The portrait, title and counter positions are relative to the panel's canvas.
constexpr Point TEXT_AT{84, 16};
constexpr int TEXT_WIDTH = 140;
constexpr int TEXT_LINES = 8;
constexpr Point PORTRAIT_AT{60, 68};
constexpr Point TITLE_AT{78, 4};
constexpr Point COUNTER_AT{148, 132};

std::unique_ptr<DialogBox> page_box(const std::string& text) {
  SpeakStyle style;
  style.font_type = "text";
  style.font_color = "white";
  style.num_lines = TEXT_LINES;
  style.draw_cursor = false;
  style.speed = 0;
  style.background = "None";
  std::unique_ptr<DialogBox> box = dialog_from_style(style, text, TEXT_WIDTH);
  box->set_position(TEXT_AT);
  box->warp_speed();
  return box;
}

// Empty lines are kept, so a blank line in the text becomes a blank page, and an empty text still
// gives one page.
std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = text.find('\n', start);
    lines.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return lines;
    start = at + 1;
  }
}

}  // namespace

LoreDisplay::LoreDisplay(const GameState& game)
    : game_(game),
      left_arrow_(widgets::ArrowDirection::LEFT, {88, 8}),
      right_arrow_(widgets::ArrowDirection::RIGHT, {229, 8}, 0.5),
      bg_(side_panel(game.services().sprites(), WIDTH, HEIGHT, "menu_bg_brown", "menu_shimmer3")) {}

// Defined here because deleting the boxes needs the full DialogBox type.
LoreDisplay::~LoreDisplay() = default;

void LoreDisplay::update_entry(std::string_view nid) {
  if (lore_ && lore_->nid == nid) return;
  const Lore* lore = game_.services().database().lore.get(nid);
  if (!lore) return;
  lore_ = lore;
  const Value self(lore->nid);
  dialogs_.clear();
  // The text is evaluated before it is split, so line breaks produced by the evaluation also start
  // new pages.
  for (const std::string& line : split_lines(translate_and_text_evaluate(lore->text, nullptr, &self)))
    dialogs_.push_back(page_box(line));
  page_num_ = 0;
  // The new entry opens on page 0, which may be the page last composed; -1 forces the panel to be
  // redrawn anyway.
  composed_page_ = -1;
}

bool LoreDisplay::page_right(bool first_push) {
  if (page_num_ + 1 < num_pages()) {
    ++page_num_;
    right_arrow_.pulse();
    return true;
  }
  // On page 3 of 3 a held key stops, while a fresh press goes to page 1. The test against 0 keeps
  // a single page from wrapping onto itself.
  if (first_push && page_num_ != 0) {
    page_num_ = 0;
    right_arrow_.pulse();
    return true;
  }
  return false;
}

bool LoreDisplay::page_left(bool first_push) {
  if (page_num_ > 0) {
    --page_num_;
    left_arrow_.pulse();
    return true;
  }
  if (first_push && num_pages() > 1) {
    page_num_ = num_pages() - 1;
    left_arrow_.pulse();
    return true;
  }
  return false;
}

void LoreDisplay::compose_panel() {
  if (!canvas_) canvas_ = engine::create_surface({WIDTH, HEIGHT}, true);
  // The canvas is reused, so it is cleared first; otherwise the previous entry could show through
  // transparent parts of the background.
  engine::fill(canvas_, {0, 0, 0, 0});
  engine::blit(canvas_, bg_, {0, 0});
  // A unit present in the game is preferred to its database entry, so the portrait follows its
  // current state. If neither exists, the panel has no portrait.
  if (const std::shared_ptr<UnitObject> unit = game_.get_unit(lore_->nid)) {
    draw_portrait(canvas_, {unit->portrait_nid.value_or(""), unit->klass.value_or("")}, PORTRAIT_AT);
  } else if (const UnitPrefab* prefab = game_.services().database().units.get(lore_->nid)) {
    draw_portrait(canvas_, {prefab->portrait_nid.value_or(""), prefab->klass.value_or("")}, PORTRAIT_AT);
  }
  render_text(canvas_, {"text"}, {lore_->title}, {"blue"}, TITLE_AT, HAlignment::CENTER);
  if (num_pages() > 1) {
    const std::string counter = std::to_string(page_num_ + 1) + " / " + std::to_string(num_pages());
    render_text(canvas_, {"text"}, {counter}, {"yellow"}, COUNTER_AT, HAlignment::RIGHT);
  }
  composed_page_ = page_num_;
}

void LoreDisplay::draw(Surface& surf) {
  if (!lore_) return;
  if (composed_page_ != page_num_) compose_panel();
  engine::blit(surf, canvas_, TOPLEFT);
  if (DialogBox* box = dialogs_.empty() ? nullptr : dialogs_[static_cast<std::size_t>(page_num_)].get()) {
    box->update();
    box->draw(surf);
  }
  if (num_pages() > 1) {
    left_arrow_.draw(surf);
    right_arrow_.draw(surf);
  }
}

}  // namespace qv
