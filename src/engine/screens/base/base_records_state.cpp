/*
 * Keeps two list pages and their detail pages in memory and slides between them. The list cursors
 * are the shared position: SELECT uses a list's row as the index into the detail pages, and a
 * sideways move on a detail page shifts the hidden list's cursor, so BACK returns to the row last
 * viewed. show() begins a slide by setting current_, prev_ and their offsets, update() moves the
 * offsets and drops prev_ once it has left, and draw() paints both. start() must come first, since
 * input, update and drawing use current_ without a null test.
 */
#include "engine/screens/base/base_records_state.h"

#include <algorithm>

#include "data/resources/panorama.h"
#include "data/resources/resources.h"
#include "engine/core/input_manager.h"
#include "engine/core/memory_objects.h"
#include "engine/core/state_machine.h"
#include "engine/game/game_context.h"
#include "engine/game/game_state.h"
#include "engine/graphics/sprites/panorama_background.h"
#include "engine/menus/records_book.h"
#include "engine/sound/sound_thread.h"

namespace qv {

namespace {

constexpr int kSlideStep = 16;
constexpr int kScreenW = 240;
constexpr int kScreenH = 160;
constexpr int kEdge = 16;
constexpr int kFallbackScrollSpeed = 50;

// One step of 16 toward 0, never past it.
int toward_zero(int offset) {
  if (offset > 0) return std::max(0, offset - kSlideStep);
  if (offset < 0) return std::min(0, offset + kSlideStep);
  return 0;
}

// One step of 16 away from 0; 0 once beyond the limit.
int away(int offset, int limit) {
  // An offset of 0 stays 0, so the axis a slide does not use never moves. Returning 0 past the
  // limit is also how update() learns that the page is gone.
  if (offset > 0) offset += kSlideStep;
  if (offset < 0) offset -= kSlideStep;
  return (offset > limit || offset < -limit) ? 0 : offset;
}

}  // namespace

BaseRecordsState::BaseRecordsState(std::string name, GameContext& context, MemoryObjects& objects)
    : State(std::move(name), context), context_(context), objects_(objects) {}

BaseRecordsState::~BaseRecordsState() = default;

HookResult BaseRecordsState::start() {
  GameState& g = context_.game_state();
  fluid_ = FluidScroll();
  bg_ = objects_.get<PanoramaBackground>("base_bg");
  if (!bg_)
    if (auto panorama = context_.services().resources().panoramas.get_shared("default_background")) {
      // Without a shared backdrop the default panorama scrolls instead; if that is missing too,
      // bg_ stays null and draw() skips it.
      auto scrolling = std::make_shared<ScrollingBackground>(std::move(panorama));
      scrolling->scroll_speed = kFallbackScrollSpeed;
      bg_ = std::move(scrolling);
    }

  // The detail pages line up with the list pages' rows.
  record_menu_ = std::make_unique<menus::RecordsDisplay>(g);
  for (const std::string& level : record_menu_->recorded_levels())
    chapter_menus_.push_back(std::make_unique<menus::ChapterStats>(g, level));
  mvp_ = std::make_unique<menus::MVPDisplay>(g);
  for (const std::string& unit : mvp_->ranked_units())
    unit_menus_.push_back(std::make_unique<menus::UnitStats>(g, unit));

  page_ = Page::records;
  current_ = record_menu_.get();
  prev_ = nullptr;
  current_offset_ = prev_offset_ = {0, 0};
  context_.state().change("transition_in");
  return HookResult::Repeat;
}

HookResult BaseRecordsState::begin() {
  fluid_.reset_on_change_state();
  return HookResult::None;
}

void BaseRecordsState::show(Page page, menus::RecordsDisplay* menu, Slide slide) {
  // A slide begun during another drops the older outgoing page at once, as only one prev_ is kept.
  prev_ = current_;
  current_ = menu;
  page_ = page;
  current_offset_ = prev_offset_ = {0, 0};
  switch (slide) {
    case Slide::from_left:
      current_offset_.x = -kScreenW;
      // The 1 gives away() a direction, as 0 would stay put. Both pages finish on the same update:
      // the new one goes from -240 to 0 in 15 steps, while the old one is at 225 after 14 and 241
      // after 15, which is past 240 and becomes 0. Vertical slides take 10 steps.
      prev_offset_.x = 1;
      break;
    case Slide::from_right:
      current_offset_.x = kScreenW;
      prev_offset_.x = -1;
      break;
    case Slide::from_below:
      current_offset_.y = kScreenH;
      prev_offset_.y = -1;
      break;
    case Slide::from_above:
      current_offset_.y = -kScreenH;
      prev_offset_.y = 1;
      break;
  }
}

void BaseRecordsState::move_left() { move_sideways(-1); }
void BaseRecordsState::move_right() { move_sideways(1); }

void BaseRecordsState::move_sideways(int step) {
  context_.sound().play_sfx("Status_Page_Change");
  const Slide slide = step < 0 ? Slide::from_left : Slide::from_right;
  // Moves the cursor of the list behind the details and returns its new row.
  const auto neighbour = [&](menus::RecordsDisplay& list) {
    if (step < 0)
      list.move_up(true);
    else
      list.move_down(true);
    return list.get_current_index();
  };
  switch (page_) {
    case Page::records:
      show(Page::mvp, mvp_.get(), slide);
      break;
    case Page::mvp:
      show(Page::records, record_menu_.get(), slide);
      break;
    case Page::chapter: {
      const auto i = static_cast<std::size_t>(neighbour(*record_menu_));
      // A negative index would become a huge value in the cast, so this one test covers both ends.
      if (i < chapter_menus_.size()) show(Page::chapter, chapter_menus_[i].get(), slide);
      break;
    }
    case Page::unit: {
      const auto i = static_cast<std::size_t>(neighbour(*mvp_));
      if (i < unit_menus_.size()) show(Page::unit, unit_menus_[i].get(), slide);
      break;
    }
  }
}

void BaseRecordsState::move_cursor(bool down, bool first_push) {
  context_.sound().play_sfx("Select 6");
  if (down)
    current_->move_down(first_push);
  else
    current_->move_up(first_push);
}

void BaseRecordsState::select() {
  // The detail pages have no branch here, so on them SELECT opens nothing further.
  if (page_ == Page::records) {
    const auto i = static_cast<std::size_t>(record_menu_->get_current_index());
    if (i < chapter_menus_.size()) show(Page::chapter, chapter_menus_[i].get(), Slide::from_below);
  } else if (page_ == Page::mvp) {
    const auto i = static_cast<std::size_t>(mvp_->get_current_index());
    if (i < unit_menus_.size()) show(Page::unit, unit_menus_[i].get(), Slide::from_below);
  }
}

void BaseRecordsState::back() {
  context_.sound().play_sfx("Select 4");
  switch (page_) {
    case Page::records:
    case Page::mvp:
      context_.state().change("transition_pop");
      break;
    case Page::chapter:
      show(Page::records, record_menu_.get(), Slide::from_above);
      break;
    case Page::unit:
      show(Page::mvp, mvp_.get(), Slide::from_above);
      break;
  }
}

HookResult BaseRecordsState::take_input(std::string_view event) {
  InputManager& input = context_.services().input();
  if (const std::optional<engine::Point> mouse = input.get_mouse_position()) last_mouse_ = mouse;
  current_->handle_mouse();
  fluid_.update();
  for (const std::string& direction : fluid_.get_directions()) {
    // UP and DOWN also act on repeats while held; LEFT and RIGHT need a fresh press, so holding
    // one does not run through the pages.
    const bool first = input.just_pressed(direction);
    if (direction == "DOWN" || direction == "UP") {
      const int before = current_->get_current_index();
      if (direction == "DOWN")
        current_->move_down(first);
      else
        current_->move_up(first);
      if (current_->get_current_index() != before) context_.sound().play_sfx("Select 6");
    } else if (first && direction == "LEFT") {
      move_left();
    } else if (first && direction == "RIGHT") {
      move_right();
    }
  }

  if (event == "BACK") {
    back();
  } else if (event == "SELECT") {
    const std::optional<engine::Point>& mouse = last_mouse_;
    // The side edges are tested first and so win in the corners: a mouse at (10, 150) turns left
    // although 150 also lies in the bottom strip, which starts at 144.
    if (mouse && mouse->x <= kEdge) {
      move_left();
    } else if (mouse && mouse->x >= kScreenW - kEdge) {
      move_right();
    } else if (mouse && (mouse->y <= kEdge || mouse->y >= kScreenH - kEdge)) {
      move_cursor(mouse->y >= kScreenH - kEdge, true);
    } else {
      context_.sound().play_sfx("Select 1");
      select();
    }
  }
  return HookResult::None;
}

HookResult BaseRecordsState::update() {
  current_->update();
  current_offset_ = {toward_zero(current_offset_.x), toward_zero(current_offset_.y)};
  if (prev_) {
    prev_offset_ = {away(prev_offset_.x, kScreenW), away(prev_offset_.y, kScreenH)};
    // Both offsets are 0 only once the page has passed its limit, because show() starts one of
    // them at 1 or -1.
    if (prev_offset_.x == 0 && prev_offset_.y == 0) prev_ = nullptr;
  }
  return HookResult::None;
}

Surface BaseRecordsState::draw(Surface surface) {
  if (bg_) bg_->draw(surface);
  current_->draw(surface, current_offset_);
  if (prev_) prev_->draw(surface, prev_offset_);
  // The indicator goes on last, above both pages.
  mouse_indicator_.draw(surface, last_mouse_);
  return surface;
}

}  // namespace qv
