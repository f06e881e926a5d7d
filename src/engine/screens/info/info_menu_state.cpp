/*
 * Shows a unit's info pages and slides between them. Panels are built on demand and kept in slots,
 * compose_page stacks those of the current page into one frame, and draw_page copies that frame to
 * the screen, cut and moved by the slide offset. A page turn runs in two halves: turn names the
 * next page, update_page_slide moves the old one out, and only then does the current page change
 * and the new one come in. The face, header and stat numbers are added afresh on each draw.
 */
#include "engine/screens/info/info_menu_state.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "engine/game/game_context.h"
#include "engine/graphics/sprites/image_effects.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/graphics/text/text_render.h"
#include "engine/menus/menu_seams.h"
#include "engine/platform/blend.h"
#include "engine/platform/surface_ops.h"
#include "engine/screens/info/info_drawing.h"
#include "engine/sound/sound_thread.h"

namespace qv {

namespace {

constexpr std::string_view PERSONAL_DATA = "personal_data";
constexpr engine::Size SCREEN{240, 160};
// The page panels show right of the portrait column's edge.
constexpr int PAGE_LEFT = 96;

// The logo's title sprite of each page.
std::string_view page_title(std::string_view page) {
  if (page == "equipment") return "info_title_items";
  if (page == "support_skills") return "info_title_weapon";
  if (page == "notes") return "info_title_notes";
  return "info_title_personal_data";
}

}  // namespace

InfoMenuState::InfoMenuState(std::string name, GameContext& context) : UnitInfoScreen(std::move(name), context) {}

InfoMenuState::~InfoMenuState() = default;

HookResult InfoMenuState::start() {
  const HookResult result = UnitInfoScreen::start();
  // Without a unit nothing below is set up; draw makes the same test and stops after the
  // background.
  if (!unit_) return result;
  // Has to be filled before a panel is built, because the panels read their stat rows from these
  // columns.
  columns_ = qv::stat_columns(context_.services().database());
  next_page_.reset();
  page_offset_x_ = 0;
  logo_.emplace(context_.services().sprites().get(page_title(state_), ""), Point{164, 10}, 1);
  left_arrow_.emplace(widgets::ArrowDirection::LEFT, Point{103, 3});
  right_arrow_.emplace(widgets::ArrowDirection::RIGHT, Point{217, 3}, 0.5);
  return result;
}

// Both caches must go together: if composed_ kept its key, compose_page would see no change and go
// on showing the old unit's page.
void InfoMenuState::drop_unit_pictures() {
  panels_.fill(std::nullopt);
  composed_.clear();
}

void InfoMenuState::help_aux() {
  info_graph_.switch_info();
  context_.sound().play_sfx("Select 6");
}

// Only begins the turn and needs a unit. state_ keeps the old page so that it can slide out, while
// the logo already changes to the next title.
void InfoMenuState::turn(int direction) {
  context_.sound().play_sfx("Status_Page_Change");
  next_page_ = std::string(turn_page(state_, direction, shows_notes(*unit_)));
  info_graph_.forget_last_bb();
  transition_ = direction > 0 ? "RIGHT" : "LEFT";
  transition_counter_ = 0;
  if (auto& arrow = direction > 0 ? right_arrow_ : left_arrow_) arrow->pulse();
  if (logo_) logo_->switch_image(context_.services().sprites().get(page_title(*next_page_), ""));
}

// Takes one step of the slide per call, first the outgoing half and then the incoming one. Call it
// only while transition_ is set; at rest it would start an incoming slide.
void InfoMenuState::update_page_slide() {
  ++transition_counter_;
  const int sign = transition_ == "RIGHT" ? 1 : -1;
  if (next_page_) {
    // The counter was raised first, so step 1 reads entry 0 of the table.
    page_offset_x_ = PAGE_OUT[static_cast<std::size_t>(transition_counter_ - 1)] * sign;
    if (transition_counter_ == static_cast<int>(PAGE_OUT.size())) {
      // The exchange also empties next_page_, which sends the next call to the incoming half.
      state_ = *std::exchange(next_page_, std::nullopt);
      info_graph_.set_current_state(state_);
      transition_counter_ = 0;
    }
    return;
  }
  // The last entry stays in force after the slide, so PAGE_IN has to end in 0 for the page to come
  // to rest.
  page_offset_x_ = PAGE_IN[static_cast<std::size_t>(transition_counter_ - 1)] * sign;
  if (transition_counter_ == static_cast<int>(PAGE_IN.size())) {
    transition_.reset();
    transition_counter_ = 0;
  }
}

// Builds the panel on first request and returns the kept one afterwards. The reference is good
// until drop_unit_pictures empties the slots.
const Surface& InfoMenuState::panel(InfoPanel which) {
  std::optional<Surface>& slot = panels_[static_cast<std::size_t>(which)];
  if (!slot) {
    // The face is made along with its column, so dropping the pictures renews both for the next
    // unit.
    if (which == InfoPanel::PORTRAIT_COLUMN) make_portrait();
    slot = build_info_panel(which, {context_.game_state(), *unit_, info_graph_, dialogs_, columns_});
  }
  return *slot;
}

Surface InfoMenuState::draw(Surface surface) {
  draw_background(surface);
  if (!unit_) return surface;
  // page_frame_ stands for all four work frames, which are created together once and reused.
  if (!page_frame_) {
    column_frame_ = engine::create_surface({96, 160}, true);
    header_frame_ = engine::create_surface(SCREEN, true);
    page_frame_ = engine::create_surface(SCREEN, true);
    values_frame_ = engine::create_surface(SCREEN, true);
  }
  draw_flash(surface);
  draw_portrait_column(surface);
  draw_header(surface);
  draw_page(surface);
  // Help comes after the page so that it covers it; the mouse indicator is left out during a
  // slide.
  if (info_graph_.current_bb()) info_graph_.draw(surface, context_.services().sprites());
  if (!transition_) mouse_indicator_.draw(surface);
  return surface;
}

void InfoMenuState::draw_flash(Surface& surface) {
  // Half to full brightness and back every 2144 ms: nine levels, each
  // made once.
  const std::int64_t step = (context_.get_time() / 134) % 16;
  // Folds the 16 steps into a rise and fall: step 0 gives level 8, step 8 gives 0 and step 15
  // gives 7.
  const auto level = static_cast<std::size_t>(std::abs(8 - static_cast<int>(step)));
  Surface& lit = flash_[level];
  if (!lit) {
    const Surface sprite = context_.services().sprites().get("info_menu_flash", "");
    if (!sprite) return;
    lit = engine::copy_surface(sprite);
    // Level 0 keeps full brightness at 255, level 4 gives 255 - 64 = 191 and level 8 gives 127.
    const auto scale = static_cast<std::uint8_t>(255 - 128 * static_cast<int>(level) / 8);
    engine::fill(lit, {scale, scale, scale, 255}, std::nullopt, engine::BLEND_RGB_MULT);
  }
  engine::blit(surface, lit, {98, 0}, std::nullopt, engine::BLEND_RGB_ADD);
}

void InfoMenuState::draw_portrait_column(Surface& surface) {
  engine::fill(column_frame_, {0, 0, 0, 0});
  engine::blit(column_frame_, panel(InfoPanel::PORTRAIT_COLUMN), {0, 0});
  // The face is pasted on the frame, not on the cached panel, because blinking changes it between
  // frames.
  paste_portrait(column_frame_, {8, 8});
  if (transparency_ == 0)
    engine::blit(surface, column_frame_, {0, scroll_offset_y_});
  else
    engine::blit(surface, image_mods::make_translucent(column_frame_, transparency_), {0, scroll_offset_y_});
  // The map sprite is drawn straight onto the screen, outside the frame that fades, so it is left
  // out while the column is translucent.
  if (transparency_ == 0)
    if (const UnitRowSprites* sprites = menu_seams().unit_row_sprites.get())
      sprites->draw_unit(surface, *unit_, "active", {81 - 64 / 2, 99 + scroll_offset_y_});
}

void InfoMenuState::draw_header(Surface& surface) {
  engine::fill(header_frame_, {0, 0, 0, 0});
  info_drawing::blit_sprite(context_.services().sprites(), header_frame_, "info_title_background", {112, 8});
  if (logo_) {
    logo_->update();
    logo_->draw(header_frame_);
  }
  render_text(header_frame_, {"small"}, {page_counter(state_, shows_notes(*unit_))}, {}, {235, 12},
              HAlignment::RIGHT);
  if (left_arrow_) left_arrow_->draw(header_frame_);
  if (right_arrow_) right_arrow_->draw(header_frame_);
  if (transparency_ == 0)
    engine::blit(surface, header_frame_, {0, scroll_offset_y_});
  else
    engine::blit(surface, image_mods::make_translucent(header_frame_, transparency_), {0, scroll_offset_y_});
}

void InfoMenuState::compose_page() {
  // The key names what page_frame_ holds, for example "personal_data+growths", so the page is laid
  // again only when the page or the view changes.
  const std::string key = state_ + (growth_flag_ ? "+growths" : "");
  if (composed_ == key) return;
  engine::fill(page_frame_, {0, 0, 0, 0});
  const auto lay = [&](InfoPanel which) { engine::blit(page_frame_, panel(which), {0, 0}); };
  if (state_ == PERSONAL_DATA) {
    lay(growth_flag_ ? InfoPanel::GROWTHS : InfoPanel::PERSONAL_DATA);
    lay(InfoPanel::CLASS_SKILLS);
    lay(InfoPanel::FATIGUE);
  } else if (state_ == "equipment") {
    lay(InfoPanel::EQUIPMENT);
  } else if (state_ == "support_skills") {
    lay(InfoPanel::PERSONAL_SKILLS);
    lay(InfoPanel::WEAPON_RANKS);
    lay(InfoPanel::SUPPORTS);
  } else {
    lay(InfoPanel::NOTES);
  }
  composed_ = key;
}

void InfoMenuState::draw_page(Surface& surface) {
  compose_page();
  // An outgoing page slides under the column's edge; an incoming one
  // enters from the far side.
  const int from = std::max(PAGE_LEFT, PAGE_LEFT - page_offset_x_);
  // At offset -40 the copy starts at source x 136 and lands at 96, so the page moves left and
  // loses its left edge. At +40 it starts at 96 and lands at 136.
  const int to = std::max(PAGE_LEFT, PAGE_LEFT + page_offset_x_);
  // From an offset of -144 on, the source starts at 240 or beyond and nothing of the page is left
  // to copy.
  if (from < SCREEN.w)
    engine::blit(surface, page_frame_, {to, scroll_offset_y_}, engine::Rect{from, 0, SCREEN.w - from, SCREEN.h});
  // The stat values glow, so they are drawn every frame, cut and moved as
  // the page is (a page at rest is neither).
  if (state_ != PERSONAL_DATA || growth_flag_) return;
  if (page_offset_x_ == 0) {
    stat_values_.draw(surface, context_.services().database(), *unit_, columns_, {0, scroll_offset_y_});
    return;
  }
  // During a slide the numbers go to their own frame at their resting places, then through the
  // same cut as the page, so they stay beside their labels and do not spill over the portrait
  // column.
  engine::fill(values_frame_, {0, 0, 0, 0});
  stat_values_.draw(values_frame_, context_.services().database(), *unit_, columns_, {0, 0});
  engine::blit(surface, values_frame_, {to, scroll_offset_y_}, engine::Rect{from, 0, SCREEN.w - from, SCREEN.h});
}

}  // namespace qv
