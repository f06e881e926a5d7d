/*
 * Splits the credits of a chosen heading into pages and draws the current one in layers.
 * update_entry() builds the pages, measuring text with the same helpers that later draw it, so
 * what was counted as fitting does fit. draw() then paints a window or panorama, the contents that
 * are updated each frame, and a cached overlay of fixed text and icons. The caches belong to one
 * page, so each change of page or heading has to drop them. Until update_entry() finds credits to
 * show, only the empty window is drawn.
 */
#include "engine/screens/credits/credit_display.h"

#include <algorithm>

#include <fmt/format.h>

#include "data/database/credit.h"
#include "data/database/database.h"
#include "data/resources/resources.h"
#include "engine/graphics/help/dialog_box.h"
#include "engine/graphics/sprites/image_effects.h"
#include "engine/graphics/sprites/panorama_background.h"
#include "engine/graphics/sprites/resource_image.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/graphics/sprites/window_frame.h"
#include "engine/graphics/text/text_functions.h"
#include "engine/graphics/text/text_render.h"
#include "engine/map/map_sprite.h"
#include "engine/map/map_sprite_registry.h"
#include "engine/platform/surface_ops.h"
#include "engine/screens/info/info_menu_portrait.h"
#include "utilities/constants.h"

namespace qv {

namespace {

constexpr int PANEL_X = 84;
constexpr int PANEL_Y = 4;
constexpr int PANEL_W = 240 - 84;
constexpr int PANEL_H = 160 - 8;
// The height entries may fill on one page, 128 pixels: six icon rows of 20 or three of 36 when
// their text is no taller.
constexpr int PAGE_HEIGHT = 152 - 24;
constexpr int LINE_WIDTH = 140;
constexpr int TEXT_LINES = 8;
constexpr Point TEXT_AT{84, 16};
constexpr Point HEADING_AT{162, 8};
constexpr Point ICON80_AT{152, 80};
constexpr Point PORTRAIT_AT{136, 72};
constexpr Point COUNTER_AT{232, 136};
constexpr Point LINES_AT{92, 24};
constexpr int ICON_X = 92;
constexpr int SPRITE_X = 68;
constexpr int SPRITE_TEXT_X = 112;
constexpr int FIRST_Y = 20;

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Empty when the credit's type is held as a string, such as "Text"; callers use that to tell these
// credits from resource credits.
std::optional<ResourceType> type_of(const CreditEntry& credit) {
  if (const auto* type = std::get_if<ResourceType>(&credit.credit_type)) return *type;
  return std::nullopt;
}

bool is_kind(const CreditEntry& credit, std::string_view kind) {
  const auto* text = std::get_if<std::string>(&credit.credit_type);
  return text && *text == kind;
}

// Elements that are not sequences of at least two values are skipped, and a name or text that is
// not a string becomes empty. The result can therefore be shorter than the contribution list, or
// empty.
Pairs pairs_of(const CreditEntry& credit) {
  Pairs pairs;
  if (!credit.contrib.is_sequence()) return pairs;
  for (const Value& pair : credit.contrib.items()) {
    if (!pair.is_sequence() || pair.items().size() < 2) continue;
    const Value& name = pair.items()[0];
    const Value& text = pair.items()[1];
    pairs.emplace_back(name.is_string() ? name.as_string() : std::string(),
                       text.is_string() ? text.as_string() : std::string());
  }
  return pairs;
}

// The icon size of an icon page's type (with its 4 pixels of room), or 0.
int icon_room(ResourceType type) {
  switch (type) {
    case ResourceType::ICONS16:
    case ResourceType::MAP_SPRITES:
      return 16 + 4;
    case ResourceType::ICONS32:
    case ResourceType::MAP_ICONS:
      return 32 + 4;
    // Callers take 0 to mean that credits of this type do not share pages.
    default:
      return 0;
  }
}

// The "by <first contributor>" lines wrapped beside an icon of that room.
std::vector<std::string> by_lines(const CreditEntry& credit, int room) {
  const Pairs pairs = pairs_of(credit);
  if (pairs.empty()) return {};
  // The wrap width is what the icon leaves free: 156 - 16 - 20 = 120 pixels beside a small icon,
  // 104 beside a large one.
  return line_wrap("text", "by " + pairs.front().first, PANEL_W - 16 - room);
}

int line_height() { return font_height("text"); }

// A contribution and its contributor: every wrapped line of the
// contribution but the last in orange, then the last joined with the name.
std::vector<std::string> contribution_lines(const std::string& name, const std::string& contribution) {
  std::vector<std::string> lines = line_wrap("text", contribution, LINE_WIDTH);
  // The last line is held back so that the name can follow it. A contribution wrapped to "A" and
  // "B" by N becomes an orange "A", then an orange "B" followed by "by N".
  const std::string last = lines.empty() ? std::string() : lines.back();
  if (!lines.empty()) lines.pop_back();
  // Each line gets its own pair of tags because the lines are rendered one by one.
  for (std::string& line : lines) line = "<orange>" + line + "</>";
  // Wrapped a second time, since adding the name can push the line past LINE_WIDTH.
  for (std::string& line : line_wrap("text", fmt::format("<orange>{}</> by {}", last, name), LINE_WIDTH))
    lines.push_back(line);
  return lines;
}

// The index counts cells, column first: {2, 1} with 16 by 16 cells cuts at pixel (32, 16). Missing
// parts count as 0. The colour key is set on a copy of the cell, not on the sheet.
Surface cut_icon(const std::string& kind, const IconSheet* sheet, const std::vector<int>& index, int w, int h) {
  if (!sheet) return {};
  Surface image = record_image(sheet->image, sheet->full_path, kind, sheet->nid);
  if (!image) return {};
  const int column = index.size() > 0 ? index[0] : 0;
  const int row = index.size() > 1 ? index[1] : 0;
  Surface icon = engine::copy_surface(engine::subsurface(image, {column * w, row * h, w, h}));
  engine::set_colorkey(icon, engine::Color{COLORKEY[0], COLORKEY[1], COLORKEY[2]});
  return icon;
}

Surface panel_window(SpriteDict& sprites) {
  Surface window = create_base_surf(PANEL_W, PANEL_H, "menu_bg_brown");
  if (const Surface shimmer = sprites.get("menu_shimmer3", ""))
    engine::blit(window, shimmer, {PANEL_W - 1 - shimmer.get_width(), PANEL_H - 5 - shimmer.get_height()});
  return image_mods::make_translucent(window, 0.1);
}

}  // namespace

// Credits and headings are matched by position, so both lists need the same order. The credit
// entries are only pointed to and must outlive this object.
CreditDisplay::CreditDisplay(const Services& services, std::vector<Credits> credits, std::vector<std::string> headings)
    : services_(services),
      credits_(std::move(credits)),
      headings_(std::move(headings)),
      window_(panel_window(services.sprites())),
      left_arrow_(widgets::ArrowDirection::LEFT, {88, 8}),
      right_arrow_(widgets::ArrowDirection::RIGHT, {223, 8}, 0.5) {}

// Defined here because the header only declares the classes held by the unique_ptr members, and
// deleting them needs their full types.
CreditDisplay::~CreditDisplay() = default;

// Clearing panorama_tried_ lets the next page look up its own panorama. The brown window is the
// same for each page and stays.
void CreditDisplay::drop_caches() {
  overlay_ = Surface();
  panorama_.reset();
  panorama_tried_ = false;
  clear_window_ = Surface();
  text_box_.reset();
  portrait_.reset();
}

// The first entry's type decides the page layout for the whole heading. Asking for the heading
// already shown returns early and so keeps the current page.
void CreditDisplay::update_entry(int idx) {
  if (idx == index_) return;
  index_ = idx;
  page_ = 0;
  pages_.clear();
  drop_caches();
  // Category rows have no credits and end here with no pages.
  if (idx < 0 || idx >= static_cast<int>(credits_.size()) || credits_[static_cast<std::size_t>(idx)].empty()) return;
  const Credits& entries = credits_[static_cast<std::size_t>(idx)];
  const CreditEntry& first = *entries.front();
  const std::optional<ResourceType> type = type_of(first);
  if (type && icon_room(*type) > 0) {
    // Icons and map sprites share pages while they fit.
    const int room = icon_room(*type);
    int used = 0;
    for (const CreditEntry* credit : entries) {
      const int height = std::max(room, static_cast<int>(by_lines(*credit, room).size()) * line_height());
      // With one-line credits of 20 pixels, six use 120 and a seventh would make 140, over 128, so
      // it opens a new page. A credit taller than a page is still placed, as the first on its
      // page.
      if (pages_.empty() || used + height > PAGE_HEIGHT) {
        pages_.push_back({});
        used = 0;
      }
      pages_.back().entries.push_back(credit);
      used += height;
    }
  } else if (!type) {
    for (const CreditEntry* credit : entries) {
      const Pairs pairs = pairs_of(*credit);
      if (pairs.empty()) {
        // A credit without usable pairs still gets a page of its own.
        pages_.push_back({{credit}, std::nullopt, {}});
      } else if (is_kind(*credit, "Text")) {
        const std::string text = translate_and_text_evaluate(pairs.front().second);
        std::size_t at = 0;
        // Each line break ends a page, so "a\n\nb" gives three pages with an empty one in the
        // middle. Text without a break gives one page.
        while (true) {
          const std::size_t brk = text.find('\n', at);
          pages_.push_back({{credit}, text.substr(at, brk == std::string::npos ? std::string::npos : brk - at), {}});
          if (brk == std::string::npos) break;
          at = brk + 1;
        }
      } else {
        // Starting above the limit makes the first pair open a page, so pages_.back() below
        // belongs to this credit and not to the one before.
        int used = PAGE_HEIGHT + 1;
        for (const auto& pair : pairs) {
          const int height = static_cast<int>(contribution_lines(pair.first, pair.second).size()) * line_height();
          if (used + height > PAGE_HEIGHT) {
            pages_.push_back({{credit}, std::nullopt, {}});
            used = 0;
          }
          pages_.back().pairs.push_back(pair);
          used += height;
        }
      }
    }
  } else {
    for (const CreditEntry* credit : entries) pages_.push_back({{credit}, std::nullopt, {}});
  }
}

bool CreditDisplay::page_right(bool first_push) {
  const int count = static_cast<int>(pages_.size());
  if (count == 0) return false;
  if (page_ < count - 1) page_ += 1;
  else if (first_push) page_ = (page_ + 1) % count;
  else return false;
  right_arrow_.pulse();
  drop_caches();
  return true;
}

// The count is added before the remainder because -1 % 3 is -1 in C++: from page 0 of 3, (0 - 1 +
// 3) % 3 gives page 2.
bool CreditDisplay::page_left(bool first_push) {
  const int count = static_cast<int>(pages_.size());
  if (count == 0) return false;
  if (page_ > 0) page_ -= 1;
  else if (first_push) page_ = (page_ - 1 + count) % count;
  else return false;
  left_arrow_.pulse();
  drop_caches();
  return true;
}

Surface CreditDisplay::get_icon_by_credit(const Resources& resources, const CreditEntry& credit) {
  const std::optional<ResourceType> type = type_of(credit);
  if (!type) return {};
  switch (*type) {
    case ResourceType::ICONS16:
      return cut_icon("icons16", resources.icons16.get(credit.sub_nid), credit.icon_index, 16, 16);
    case ResourceType::ICONS32:
      return cut_icon("icons32", resources.icons32.get(credit.sub_nid), credit.icon_index, 32, 32);
    case ResourceType::ICONS80:
      return cut_icon("icons80", resources.icons80.get(credit.sub_nid), credit.icon_index, 80, 72);
    case ResourceType::MAP_ICONS:
      if (const MapIcon* icon = resources.map_icons.get(credit.sub_nid))
        return record_image(icon->image, icon->full_path, "map_icons", icon->nid);
      return {};
    default:
      return {};
  }
}

// Expects the current page's entries, since the text and pairs are read from pages_[page_].
Surface CreditDisplay::create_static_surf(const Credits& lst) {
  Surface surf = engine::create_surface({WINWIDTH, WINHEIGHT}, true);
  if (index_ >= 0 && index_ < static_cast<int>(headings_.size()))
    render_text(surf, {"text"}, {headings_[static_cast<std::size_t>(index_)]}, {"blue"}, HEADING_AT,
                HAlignment::CENTER);
  // Returns before pages_ is indexed, as a heading without credits has no pages.
  if (lst.empty()) return surf;
  const Page& page = pages_[static_cast<std::size_t>(page_)];
  const std::optional<ResourceType> type = type_of(*lst.front());
  std::vector<std::string> lines;
  if (type && icon_room(*type) > 0) {
    const int room = icon_room(*type);
    int y = FIRST_Y;
    for (const CreditEntry* credit : lst) {
      const std::vector<std::string> by = by_lines(*credit, room);
      // Map sprites and their text are left to draw_page_contents(), which draws them anew each
      // frame.
      if (*type != ResourceType::MAP_SPRITES) {
        if (const Surface icon = get_icon_by_credit(services_.resources(), *credit)) engine::blit(surf, icon, {ICON_X, PANEL_Y + y});
        for (std::size_t n = 0; n < by.size(); ++n)
          render_text(surf, {"text"}, {by[n]}, {}, {ICON_X + room, y + 4 + static_cast<int>(n) * line_height()});
      }
      // The same height rule as in update_entry(); if the two differed, rows could run off the
      // page.
      y += std::max(room, static_cast<int>(by.size()) * line_height());
    }
  } else if (type) {
    if (*type == ResourceType::ICONS80)
      if (const Surface icon = get_icon_by_credit(services_.resources(), *lst.front())) engine::blit(surf, icon, ICON80_AT);
    // Only the first contributor is shown for a resource credit.
    const Pairs pairs = pairs_of(*lst.front());
    if (!pairs.empty()) lines = contribution_lines(pairs.front().first, pairs.front().second);
  } else if (!page.text) {
    for (const auto& [name, contribution] : page.pairs)
      for (std::string& line : contribution_lines(name, contribution)) lines.push_back(std::move(line));
  }
  for (std::size_t n = 0; n < lines.size(); ++n)
    render_styled_text(lines[n], "text", "", surf, {LINES_AT.x, LINES_AT.y + static_cast<int>(n) * line_height()});
  if (pages_.size() > 1)
    render_text(surf, {"text"}, {fmt::format("{} / {}", page_ + 1, pages_.size())}, {"yellow"}, COUNTER_AT,
                HAlignment::RIGHT);
  return surf;
}

// Draws what cannot sit in the cached overlay: the portrait, the map sprites and the text box,
// which are updated or fetched again each frame.
void CreditDisplay::draw_page_contents(Surface& surf, const Page& page) {
  const CreditEntry& first = *page.entries.front();
  const std::optional<ResourceType> type = type_of(first);
  if (type == ResourceType::PORTRAITS) {
    if (!portrait_)
      if (const PortraitPrefab* portrait = services_.resources().portraits.get(first.sub_nid))
        portrait_ = std::make_unique<InfoMenuPortrait>(*portrait, services_.database().constants.is_on("info_menu_blink"));
    if (portrait_) {
      portrait_->update();
      engine::blit(surf, portrait_->create_image(), PORTRAIT_AT);
    }
  } else if (type == ResourceType::MAP_SPRITES) {
    int y = FIRST_Y;
    for (const CreditEntry* credit : page.entries) {
      // Sprites are kept in the shared registry under this key, so one is built only when the
      // registry has none yet.
      const std::string key = credit->sub_nid + "_player";
      MapSprite* sprite = map_sprite_registry().get(key);
      if (!sprite)
        if (MapSpritePrefab* prefab = services_.resources().map_sprites.get(credit->sub_nid))
          sprite = &map_sprite_registry().put(key, std::make_unique<MapSprite>(*prefab, "player"));
      if (sprite) engine::blit(surf, sprite->create_image("passive"), {SPRITE_X, y - 20});
      const std::vector<std::string> by = by_lines(*credit, icon_room(ResourceType::MAP_SPRITES));
      for (std::size_t n = 0; n < by.size(); ++n)
        render_text(surf, {"text"}, {by[n]}, {}, {SPRITE_TEXT_X, y + 4 + static_cast<int>(n) * line_height()});
      y += std::max(icon_room(ResourceType::MAP_SPRITES), static_cast<int>(by.size()) * line_height());
    }
  } else if (page.text) {
    // The box is built once per page and kept, so that update() carries on with the same box from
    // frame to frame.
    if (!text_box_) {
      SpeakStyle style;
      style.font_type = "text";
      style.font_color = "white";
      style.num_lines = TEXT_LINES;
      style.draw_cursor = false;
      style.background = "None";
      text_box_ = dialog_from_style(style, *page.text, LINE_WIDTH);
      text_box_->set_position(TEXT_AT);
    }
    text_box_->update();
    text_box_->draw(surf);
  }
}

void CreditDisplay::draw(Surface& surf) {
  if (pages_.empty()) {
    engine::blit(surf, window_, {PANEL_X, PANEL_Y});
    return;
  }
  const Page& page = pages_[static_cast<std::size_t>(page_)];
  const CreditEntry& first = *page.entries.front();
  if (type_of(first) == ResourceType::PANORAMAS) {
    // Remembers the attempt as well as the result, so a missing panorama is not looked up again
    // each frame; the brown window is drawn instead.
    if (!panorama_tried_) {
      panorama_tried_ = true;
      if (auto panorama = services_.resources().panoramas.get_shared(first.sub_nid))
        panorama_ = std::make_unique<PanoramaBackground>(std::move(panorama));
    }
  }
  if (panorama_) {
    panorama_->draw(surf);
    if (!clear_window_) {
      const Pairs pairs = pairs_of(first);
      const int lines =
          pairs.empty() ? 0 : static_cast<int>(contribution_lines(pairs.front().first, pairs.front().second).size());
      // Text starts 20 pixels below the window's top, so a height of 28 plus the lines leaves 8
      // pixels under the last one.
      clear_window_ = create_base_surf(PANEL_W, 28 + lines * line_height(), "menu_bg_clear");
    }
    engine::blit(surf, clear_window_, {PANEL_X, PANEL_Y});
  } else {
    engine::blit(surf, window_, {PANEL_X, PANEL_Y});
  }
  draw_page_contents(surf, page);
  // Made on the first draw after drop_caches() and laid over the moving contents.
  if (!overlay_) overlay_ = create_static_surf(page.entries);
  engine::blit(surf, overlay_);
  if (pages_.size() > 1) {
    left_arrow_.draw(surf);
    right_arrow_.draw(surf);
  }
}

}  // namespace qv
