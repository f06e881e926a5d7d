/*
 * Turns a list of values into rows and shows them as a scrolling column or as a single strip,
 * chosen by the horizontal flag. Rows are rebuilt from the values, and their class depends on the
 * flags set at that moment. Movement goes through skip_ignored(), which steps with the base class
 * until a selectable row is reached. Drawing and the rectangle methods repeat the same position
 * sums, so a change of spacing in one has to be made in the other. The window image is cached by
 * size and dropped with update_bg() when its content changes but its size does not.
 */
#include "engine/menus/choice_menu.h"

#include <algorithm>
#include <optional>

#include "data/database/lore.h"
#include "engine/game/game_state.h"
#include "engine/graphics/help/help_dialog.h"
#include "engine/graphics/sprites/icons.h"
#include "engine/graphics/sprites/image_effects.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/graphics/sprites/window_frame.h"
#include "engine/graphics/text/text_layout_recorder.h"
#include "engine/graphics/text/text_render.h"
#include "engine/menus/menu_window.h"
#include "engine/menus/options/item_rows.h"
#include "engine/objects/item_object.h"
#include "engine/objects/unit_object.h"
#include "engine/platform/surface_ops.h"

namespace qv::menus {

namespace {

constexpr int LIBRARY_EMPTY_WIDTH = 80;
constexpr int CONVOY_EMPTY_WIDTH = 112;
constexpr int EMPTY_WIDTH = 104;
constexpr double WINDOW_TRANSLUCENCY = 0.1;
constexpr double FACE_TRANSLUCENCY = 0.5;
constexpr int SCROLL_BAR_ROOM = 8;
const std::string EMPTY_SLOT_TEXT(20, ' ');

// The text a plain row shows for a value that is not a text.
std::string value_text(const MenuValue& value) {
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  if (const auto* unit = std::get_if<std::shared_ptr<UnitObject>>(&value); unit && *unit)
    return (*unit)->name.value_or((*unit)->nid);
  return {};
}

}  // namespace

// While a constructor runs, the virtual create_options() resolves to this class's version, so a
// derived override is not reached. Horizontal and convoy mode are still off here; their setters
// update the rows afterwards.
Choice::Choice(GameState& game, std::shared_ptr<UnitObject> menu_owner, const MenuValues& values,
               MenuPlacement placement, std::optional<std::string> window, const std::vector<std::string>* info)
    : Simple(game, std::move(menu_owner), placement, std::move(window)) {
  create_options(values, info);
}

// The NoRows tag selects this overload, which leaves the rows to the derived constructor.
Choice::Choice(GameState& game, std::shared_ptr<UnitObject> menu_owner, MenuPlacement placement,
               std::optional<std::string> window, NoRows)
    : Simple(game, std::move(menu_owner), placement, std::move(window)) {}

// The flag is stored before the update because create_options() reads it to choose the row class.
// The other setters with an update keep the same order.
void Choice::set_horizontal(bool flag) {
  horizontal = flag;
  update_options();
}

void Choice::set_total_uses(bool flag) {
  display_total_uses = flag;
  update_options();
}

void Choice::set_highlight(bool flag) {
  highlight = flag;
  update_options();
}

void Choice::set_convoy(bool flag) {
  is_convoy = flag;
  update_options();
}

// Replaces all rows; each row's index is its value's position. Items, skills and non-null lore
// records are matched first, so the horizontal flag only affects values that are none of these.
void Choice::create_options(const MenuValues& values, const std::vector<std::string>* info) {
  using namespace menu_options;
  options.clear();
  // An empty list normally gets one placeholder row. With a hard limit it goes on instead, and the
  // padding at the end supplies the rows.
  if (values.empty() && !hard_limit) {
    options.push_back(std::make_unique<menu_options::NullOption>(0));
    return;
  }
  for (std::size_t i = 0; i < values.size(); ++i) {
    const int index = static_cast<int>(i);
    const MenuValue& value = values[i];
    std::unique_ptr<MenuRow> row;
    bool own_help = false;
    if (const auto* item = std::get_if<std::shared_ptr<ItemObject>>(&value)) {
      if (display_total_uses) row = std::make_unique<FullItemOption>(game_, index, *item);
      else if (is_convoy) row = std::make_unique<ConvoyItemOption>(game_, index, *item, owner);
      else row = std::make_unique<ItemOption>(game_, index, *item);
      own_help = true;
    } else if (const auto* skill = std::get_if<std::shared_ptr<SkillObject>>(&value)) {
      row = std::make_unique<SkillOption>(game_, index, *skill);
      own_help = true;
    } else if (const auto* lore = std::get_if<const Lore*>(&value); lore && *lore) {
      row = std::make_unique<LoreOption>(index, **lore);
      is_library_ = true;
    } else if (horizontal) {
      row = std::make_unique<HorizOption>(index, value_text(value));
    } else if (!is_empty_value(value)) {
      row = std::make_unique<BasicOption>(index, value_text(value));
    } else {
      // A blank value still gets a row, made of spaces, so the indices after it stay in step with
      // the values and with info.
      auto empty = std::make_unique<BasicOption>(index, std::string());
      empty->display_text = EMPTY_SLOT_TEXT;
      row = std::move(empty);
    }
    // Items and skills bring their own help, and info is ignored for them. For other rows info
    // runs parallel to the values; a missing or empty entry leaves the row without help.
    if (own_help) {
      row->help_box = row->get_help_box();
    } else if (info && i < info->size() && !(*info)[i].empty()) {
      row->help_box = std::make_unique<HelpDialog>((*info)[i]);
    }
    options.push_back(std::move(row));
  }
  // Convoy mode is tested first, so its width wins even if lore rows were built.
  if (hard_limit) pad_to_limit(is_convoy ? CONVOY_EMPTY_WIDTH : is_library_ ? LIBRARY_EMPTY_WIDTH : EMPTY_WIDTH);
}

// Indices continue after the existing rows: with 3 rows and a limit of 5, rows 3 and 4 are added.
// At or above the limit nothing happens.
void Choice::pad_to_limit(int width) {
  for (int i = num_options(); i < limit; ++i) {
    auto empty = std::make_unique<menu_options::EmptyOption>(i);
    empty->_width = width;
    options.push_back(std::move(empty));
  }
}

// A first push may wrap around the list, while a held key stops at the last selectable row.
// Returns whether a move took place; a first push counts as one even if the cursor comes back to
// the row it left.
bool Choice::skip_ignored(bool down, bool first_push) {
  // Without a selectable row the loop after a first push would never end.
  if (!get_first_option()) return false;
  const auto step = [&](bool fresh) { return down ? Simple::move_down(fresh) : Simple::move_up(fresh); };
  bool moved = false;
  if (first_push) {
    step(true);
    while (option(current_index).ignore) {
      // Discards the glide of a step that landed on an ignored row, so only the final step can
      // leave one.
      cursor.y_offset = 0;
      step(true);
    }
    // Reaching the first (last) selectable row means the list wrapped: no
    // glide across the wrap.
    const MenuRow* wrapped_to = down ? get_first_option() : get_last_option();
    if (current_index == wrapped_to->idx) cursor.y_offset = 0;
    moved = true;
  } else {
    // Looks for a selectable row before the list's end. From row 2 of 5 with rows 3 and 4 ignored,
    // a held push down finds none and the cursor stays put.
    bool ahead = false;
    for (int i = down ? current_index + 1 : current_index - 1; i >= 0 && i < num_options(); i += down ? 1 : -1)
      ahead = ahead || !option(i).ignore;
    if (ahead) {
      do {
        step(false);
      } while (option(current_index).ignore);
      moved = true;
    }
  }
  // Rows in a strip lie side by side, so a vertical glide would be out of place.
  if (horizontal) cursor.y_offset = 0;
  // The face belongs to the current item, and a move leaves the window's size unchanged, so the
  // cached image has to be dropped by hand.
  if (moved && show_face()) update_bg();
  return moved;
}

bool Choice::move_down(bool first_push) { return skip_ignored(true, first_push); }

bool Choice::move_up(bool first_push) { return skip_ignored(false, first_push); }

void Choice::update_options(const std::optional<MenuValues>& values) {
  Simple::update_options(values);
  if (show_face()) update_bg();
}

int Choice::get_menu_width() const {
  // A scroll bar gets a column of its own at the window's right, so that
  // it never lies over the rows' right-aligned figures.
  if (!horizontal) return Simple::get_menu_width() + (num_options() > limit ? SCROLL_BAR_ROOM : 0);
  // Uses the same step of width plus 8 as horiz_draw(), with 16 for the ends: rows 30 and 40 wide
  // give 16 + 38 + 48 = 102.
  int width = 16;
  for (const auto& row : options) width += row->width() + 8;
  return width;
}

int Choice::get_menu_height() const { return horizontal ? 24 : Simple::get_menu_height(); }

void Choice::draw_face(Surface& image) const {
  // Kept in a local because item points into it.
  const MenuValue current = get_current();
  const auto* item = std::get_if<std::shared_ptr<ItemObject>>(&current);
  if (!item || !*item || !(*item)->owner_nid) return;
  const std::shared_ptr<UnitObject> unit = game_.get_unit(*(*item)->owner_nid);
  if (!unit) return;
  const PortraitPicture face = get_portrait({unit->portrait_nid ? std::string_view(*unit->portrait_nid) : std::string_view(), unit->klass ? std::string_view(*unit->klass) : std::string_view()});
  if (!face.image) return;
  const Surface shown = image_mods::make_translucent(face.image, FACE_TRANSLUCENCY);
  // Centred 4 pixels right of the middle and ending 5 above the bottom: a 96 by 80 face in a 120
  // by 100 image goes to (16, 15).
  engine::blit(image, shown,
               {image.get_width() / 2 + 4 - shown.get_width() / 2, image.get_height() - 5 - shown.get_height()});
}

// Needs a background, which create_bg_surf() checks before calling. The face is drawn before the
// final translucency, so it fades along with the window.
Surface Choice::build_vertical_window() const {
  Surface image = framed_window(game_, get_menu_width(), get_menu_height(), *background, gem, shimmer);
  if (show_face()) draw_face(image);
  return image_mods::make_translucent(image, WINDOW_TRANSLUCENCY);
}

// Rebuilds the image only when the size differs from the cached one. A new gem or shimmer alone
// therefore shows only after update_bg(), whose empty surface fails the size test.
Surface Choice::create_bg_surf() {
  const int w = get_menu_width();
  const int h = get_menu_height();
  if (!background) {
    if (bg_surf_.get_width() != w || bg_surf_.get_height() != h) bg_surf_ = engine::create_surface({w, h}, true);
    return bg_surf_;
  }
  if (horizontal) {
    if (bg_surf_.get_width() != w || bg_surf_.get_height() != 24)
      bg_surf_ = image_mods::make_translucent(create_base_surf(w, 24, *background), 0.5);
    return bg_surf_;
  }
  // Expects the framed image to be 2 wider and 4 higher than the menu; any other size would cause
  // a rebuild on every draw.
  if (bg_surf_.get_width() != w + 2 || bg_surf_.get_height() != h + 4) bg_surf_ = build_vertical_window();
  return bg_surf_;
}

Surface& Choice::draw(Surface& surf) {
  if (horizontal) {
    horiz_draw(surf);
  } else {
    vert_draw(surf);
    if (info_flag) vert_draw_info(surf);
  }
  return surf;
}

void Choice::vert_draw(Surface& surf, engine::Point offset) {
  engine::Point p = get_topleft();
  p.x += offset.x;
  p.y += offset.y;
  const Surface window = create_bg_surf();
  engine::blit(surf, window, {p.x - 2, p.y - 4});
  // The rows' text belongs inside the menu's window.
  std::optional<TextBoxScope> box;
  if (!window.empty()) box.emplace("menu", surf, engine::Rect{p.x - 2, p.y - 4, window.get_width(), window.get_height()});
  const bool bar = num_options() > limit;
  if (bar) draw_scroll_bar(surf, p);
  const int menu_width = get_menu_width();
  const int last = std::min(num_options(), scroll + limit);
  int top = p.y + 4 + y_offset;
  for (int i = scroll; i < last; ++i) {
    MenuRow& row = option(i);
    const bool current = i == current_index && takes_input && draw_cursor;
    // With a scroll bar the highlight gives up the 8 pixels that get_menu_width() added, so it
    // ends before the bar.
    if (highlight && current) row.draw_highlight(surf, game_.services().sprites(), p.x, top, bar ? menu_width - 8 : menu_width);
    else row.draw(surf, p.x, top);
    if (fake_cursor_idx && row.idx == *fake_cursor_idx) stationary_cursor.draw(surf, game_.services().sprites(), p.x, top);
    if (current) cursor.draw(surf, game_.services().sprites(), p.x, top);
    top += row.height();
  }
  if (last <= scroll) render_text(surf, {"text-grey"}, {"Nothing"}, {}, {p.x + 16, p.y + 4});
}

void Choice::vert_draw_info(Surface& surf) {
  MenuRow* row = get_current_option();
  if (!row || !row->help_box) return;
  const std::vector<RowRect> rects = get_rects();
  // Rectangles start at the scrolled row, so the index is made relative to it. A current row above
  // the view gives a negative difference, which turns into a huge unsigned number and fails the
  // next test.
  const std::size_t at = static_cast<std::size_t>(current_index - scroll);
  if (at >= rects.size()) return;
  const engine::Rect& r = rects[at].rect;
  if (get_topleft().x < 120) row->help_box->draw(surf, {r.x - 4, r.y + 16});
  else row->help_box->draw(surf, {r.x + get_menu_width(), r.y + 16}, true);
}

void Choice::horiz_draw(Surface& surf) {
  const engine::Point p = get_topleft();
  engine::blit(surf, create_bg_surf(), p);
  int running = 0;
  const int last = std::min(num_options(), scroll + limit);
  for (int i = scroll; i < last; ++i) {
    MenuRow& row = option(i);
    const int left = p.x + running;
    const int top = p.y + 4;
    const bool current = i == current_index && takes_input && draw_cursor;
    const bool fake = fake_cursor_idx && row.idx == *fake_cursor_idx;
    // Here the fake cursor's row is highlighted too, unlike in vert_draw(), where only the current
    // row is.
    if (highlight && (current || fake)) row.draw_highlight(surf, game_.services().sprites(), left, top, row.width() + 14);
    else row.draw(surf, left, top);
    if (fake) stationary_cursor.draw(surf, game_.services().sprites(), left, top);
    if (current) cursor.draw(surf, game_.services().sprites(), left, top);
    running += row.width() + 8;
  }
}

std::vector<RowRect> Choice::get_rects() const { return horizontal ? get_horiz_rects() : get_vert_rects(); }

// Mirrors the row positions of vert_draw() without its optional offset, including y_offset, so the
// rectangles follow the rows while they slide.
std::vector<RowRect> Choice::get_vert_rects() const {
  std::vector<RowRect> rects;
  const engine::Point p = get_topleft();
  int top = p.y + 4 + y_offset;
  const int last = std::min(num_options(), scroll + limit);
  for (int i = scroll; i < last; ++i) {
    const MenuRow& row = option(i);
    rects.push_back({i, {p.x, top, row.width(), row.height()}});
    top += row.height();
  }
  return rects;
}

std::vector<RowRect> Choice::get_horiz_rects() const {
  std::vector<RowRect> rects;
  const engine::Point p = get_topleft();
  int running = 0;
  for (int i = 0; i < num_options(); ++i) {
    const MenuRow& row = option(i);
    rects.push_back({i, {p.x + running, p.y + 4, row.width(), row.height()}});
    running += row.width() + 8;
  }
  return rects;
}

}  // namespace qv::menus
