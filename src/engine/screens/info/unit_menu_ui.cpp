/*
 * Keeps the list of units in its sorted order and draws the frame around the table. sort_data()
 * reorders data_ by a header's key and hands the same order to the table, so the two agree after
 * each sort. draw() paints title, sort box and page number, then the table on top, all on the
 * surface it was given.
 */
#include "engine/screens/info/unit_menu_ui.h"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "engine/game/services.h"
#include "engine/graphics/sprites/image_effects.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/graphics/sprites/window_frame.h"
#include "engine/graphics/text/text_render.h"
#include "engine/objects/unit_object.h"
#include "engine/platform/surface_ops.h"
#include "utilities/constants.h"

namespace qv {

namespace {

constexpr engine::Size SORT_BOX_SIZE{72, 24};
constexpr engine::Point SORT_BOX_AT{WINWIDTH - 4 - SORT_BOX_SIZE.w, 5};
// Right-aligned beside the sort box: under it, the page number's lower half
// would sit under the table's frame.
constexpr engine::Point PAGE_NUMBER_AT{SORT_BOX_AT.x - 4, SORT_BOX_AT.y + 8};
// Centred across the screen, with its lower edge 3 pixels above the bottom.
constexpr engine::Point UNIT_MENU_TABLE_AT{(WINWIDTH - UnitInformationTable::SIZE.w) / 2,
                                 WINHEIGHT - 3 - UnitInformationTable::SIZE.h};

}  // namespace

// The members' declaration order matters: the table is built from data_, as `units` has been moved
// from by then, and the flipped arrow is made from sort_arrow_.
UnitMenuUI::UnitMenuUI(const Services& services, std::vector<std::shared_ptr<UnitObject>> units)
    : data_(std::move(units)),
      title_box_(services.sprites().get("world_map_location_box")),
      sort_box_(image_mods::make_translucent(create_base_surf(SORT_BOX_SIZE.w, SORT_BOX_SIZE.h, "menu_bg_base"), 0.15)),
      sort_arrow_(services.sprites().get("sort_arrow")),
      sort_arrow_flipped_(sort_arrow_ ? engine::flip_vert(sort_arrow_) : Surface()),
      table_(std::make_shared<UnitInformationTable>(services, data_, UNIT_MENU_TABLE_AT)) {}

UnitMenuUI::~UnitMenuUI() = default;

void UnitMenuUI::sort_data(const CursorHover& header) {
  if (!header.key) return;
  if (header.title == sort_by_)
    sort_direction_ = sort_direction_ == SORT_TYPE::ASCENDING ? SORT_TYPE::DESCENDING : SORT_TYPE::ASCENDING;
  // Keys are taken once per unit before sorting. For 9, 10 and "--", DESCENDING gives "--", 9, 10
  // and ASCENDING gives 10, 9, "--".
  std::vector<std::pair<SortKey, std::shared_ptr<UnitObject>>> keyed;
  for (const auto& unit : data_) keyed.emplace_back(header.key(*unit), unit);
  // As the game has always shown it: DESCENDING lists the smallest key
  // first, ASCENDING the largest.
  if (sort_direction_ == SORT_TYPE::DESCENDING)
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  else
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return b.first < a.first; });
  // The new order is the start of the next sort, so ties keep it: sorting by "Lv" and then "Class"
  // leaves each class ordered by level.
  data_.clear();
  for (auto& [key, unit] : keyed) data_.push_back(std::move(unit));
  sort_by_ = header.title;
  table_->sort_data(data_);
}

Surface UnitMenuUI::draw(Surface surf) {
  if (title_box_) {
    engine::blit(surf, title_box_, {0, 0});
    render_text(surf, {"chapter-grey"}, {get_page_title()}, {},
                {title_box_.get_width() / 2, (title_box_.get_height() - font_height("chapter-grey")) / 2},
                HAlignment::CENTER);
  }

  engine::blit(surf, sort_box_, SORT_BOX_AT);
  render_text(surf, {"text"}, {"Sort: " + sort_by_}, {},
              {SORT_BOX_AT.x + 3, SORT_BOX_AT.y + (SORT_BOX_SIZE.h - font_height("text")) / 2});
  const Surface& arrow = sort_direction_ == SORT_TYPE::ASCENDING ? sort_arrow_ : sort_arrow_flipped_;
  // Each offset holds for 8 draws, so the arrow's bob repeats every 32; it advances with draw
  // calls, not with time.
  const int wiggle = SORT_ARROW_WIGGLE[static_cast<std::size_t>((sort_arrow_wiggle_index_ / 8) % 4)];
  ++sort_arrow_wiggle_index_;
  if (arrow)
    engine::blit(surf, arrow, {SORT_BOX_AT.x + SORT_BOX_SIZE.w - 2 - arrow.get_width(), SORT_BOX_AT.y + wiggle});

  // Pages count from 0 inside the table and from 1 on the screen.
  render_text(surf, {"text-blue"}, {fmt::format("{} / {}", get_page_num() + 1, get_num_pages())}, {}, PAGE_NUMBER_AT,
              HAlignment::RIGHT);
  table_->draw(surf);
  return surf;
}

}  // namespace qv
