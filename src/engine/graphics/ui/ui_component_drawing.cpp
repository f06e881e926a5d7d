/*
 * Draws a component into a picture it keeps, and hands out either a copy of that picture or a view
 * of its visible window. A draw request redraws only if the component or an enabled descendant is
 * marked, or no picture exists yet. A redraw layers the background, manual surfaces below zero,
 * the children's views at the positions the layout handler gives, and the remaining manual
 * surfaces. The picture covers the whole content plus the overflow on each side, so positions are
 * shifted by the left and top overflow. Freezing swaps the children for one wrapper holding their
 * picture.
 */
#include "engine/graphics/ui/ui_component.h"

// Drawing: backgrounds, manual surfaces, pictures kept and redrawn, the
// visible window, freezing.

#include <algorithm>
#include <cstring>

#include <fmt/format.h>

#include "engine/graphics/sprites/image_effects.h"
#include "engine/graphics/ui/ui_error.h"
#include "engine/platform/surface_ops.h"
#include "utilities/logging.h"

namespace qv::ui_framework {

namespace {

// The same pixels as a same-sized source, written over the destination.
void copy_pixels_into(Surface& dest, const Surface& source) {
  // Assumes four bytes per pixel and equal sizes; going row by row makes no assumption about
  // padding between rows.
  const auto row_bytes = static_cast<std::size_t>(source.get_width()) * sizeof(std::uint32_t);
  // A zero-width surface has no rows to point at.
  if (row_bytes == 0) return;
  for (int y = 0; y < source.get_height(); ++y) std::memcpy(dest.row(y), source.row(y), row_bytes);
}

// Rounds towards zero on both sides: 2.7 gives 2 and -2.7 gives -2, where a floor would give -3.
int cut_toward_zero(double v) { return static_cast<int>(v); }

}  // namespace

void UIComponent::set_background(Surface bg) {
  set_bg(std::move(bg));
  // The composed background holds the old image, and background_surface would go on returning it
  // while the size stayed the same.
  cached_background_ = Surface();
}

void UIComponent::set_background(Color4 bg_color) {
  set_bg_color(bg_color);
  cached_background_ = Surface();
}

void UIComponent::add_surf(Surface surf, Vec2 pos, int z_level, std::optional<std::string> name) {
  // Keeps the list sorted by z_level, with equal levels in order of arrival: adding 0 to -1, 0, 2
  // puts it just before the 2, so it is drawn over the earlier 0.
  const auto after = std::upper_bound(manual_surfaces_.begin(), manual_surfaces_.end(), z_level,
                                      [](int z, const ManualSurface& s) { return z < s.z_level; });
  manual_surfaces_.insert(after, ManualSurface{pos, std::move(surf), z_level, std::move(name)});
  should_redraw_ = true;
}

void UIComponent::remove_surf(std::string_view name) {
  // Names need not be unique: every surface with this name goes, and unnamed ones stay.
  std::erase_if(manual_surfaces_, [&](const ManualSurface& s) { return s.name && *s.name == name; });
  should_redraw_ = true;
}

void UIComponent::freeze() {
  frozen_children_ = children_;
  for (const ChildPtr& child : children_) child->on_screen_ = true;
  // The picture has to be taken before children_ is cleared, since it is drawn from them. It
  // includes the overflow, so the wrapper is given the same overflow: at position 0 with 10 on the
  // left, redraw blits it at 0 - 10 + 10 = 0.
  auto wrapper = from_existing_surf(to_surf(true));
  wrapper->set_overflow(UIMetric::pixels(overflow_.left), UIMetric::pixels(overflow_.right),
                        UIMetric::pixels(overflow_.top), UIMetric::pixels(overflow_.bottom));
  wrapper->set_bg_align(HAlignment::LEFT, VAlignment::TOP);
  children_.clear();
  add_child(std::move(wrapper));
  frozen_ = true;
}

// force waives only the check on the number of children; a component that is not frozen throws
// either way. Children added while frozen are lost when the kept list is put back.
void UIComponent::unfreeze(bool force) {
  if (children_.size() > 1 && !force)
    throw UIError(fmt::format("attempting to unfreeze component {}, but more than one child was detected!", name_));
  if (!frozen_) throw UIError(fmt::format("attempting to unfreeze component {} without having frozen", name_));
  if (!frozen_children_.empty()) children_ = std::move(frozen_children_);
  frozen_children_.clear();
  frozen_ = false;
}

// --- Drawing -----------------------------------------------------------------------

Surface UIComponent::to_surf(bool no_cull, bool should_not_cull_on_redraw) {
  const Surface view = to_surf_view(no_cull, should_not_cull_on_redraw);
  // The view shares pixels with picture_, which the next redraw overwrites, so the caller gets its
  // own copy.
  Surface copy = engine::copy_surface(view);
  engine::note_copied(copy, view);
  return copy;
}

Surface UIComponent::to_surf_view(bool no_cull, bool should_not_cull_on_redraw) {
  if (!enabled_) {
    should_redraw_ = false;
    return engine::create_surface(size_, true);
  }
  // Runs before the redraw test, so changes made by this frame's animations are drawn in this
  // frame.
  if (is_root_) update();
  if (!should_redraw() && picture_) {
    if (diagnostics_) QV_DEBUG("returning cached for {}", name_);
  } else {
    if (diagnostics_) QV_DEBUG("regenerating for {}", name_);
    redraw(should_not_cull_on_redraw);
  }
  if (no_cull) return picture_;
  // Shrinks near the end of the content so the area stays inside the picture: content 500 wide,
  // scrolled by 350 in a window of 200, leaves 150 plus the overflow.
  const int w = std::min(tsize_.w - scroll_.x, size_.w) + overflow_.left + overflow_.right;
  const int h = std::min(tsize_.h - scroll_.y, size_.h) + overflow_.top + overflow_.bottom;
  // The view shares the picture's pixels, so the one made for this picture
  // and area stays right across redraws into the same buffer: it is made
  // again only when either changes, not every frame.
  const engine::Rect area{scroll_.x, scroll_.y, w, h};
  if (!view_ || !view_parent_.same_as(picture_) || view_area_ != area) {
    view_ = engine::subsurface(picture_, area);
    view_parent_ = picture_;
    view_area_ = area;
  }
  return view_;
}

bool UIComponent::should_redraw() const {
  if (should_redraw_) return true;
  return std::any_of(children_.begin(), children_.end(),
                     [](const ChildPtr& child) { return child->enabled_ && child->should_redraw(); });
}

void UIComponent::_reset(const std::string& /*reason*/) {}

void UIComponent::did_redraw() {}

void UIComponent::on_parent_resize() { should_redraw_ = true; }

engine::Size UIComponent::picture_size() const {
  return {tsize_.w + overflow_.left + overflow_.right, tsize_.h + overflow_.top + overflow_.bottom};
}

Surface UIComponent::background_surface() {
  const engine::Size needed = picture_size();
  if (cached_background_ && cached_background_.get_size() == needed) return cached_background_;
  Surface background = engine::create_surface(needed, true);
  const Surface& image = props_.bg;
  const auto [h, v] = props_.bg_align;
  // Centring is within the content area, while the edge alignments use the outer edge, overflow
  // included. With overflow 15 left and 5 right, content 100 and an image of 30, centre gives 50
  // and right gives 90.
  const double centre_x = overflow_.left + tsize_.w / 2.0 - image.get_width() / 2.0;
  const double centre_y = overflow_.top + tsize_.h / 2.0 - image.get_height() / 2.0;
  const int x = h == HAlignment::LEFT    ? 0
                : h == HAlignment::RIGHT ? needed.w - image.get_width()
                                         : cut_toward_zero(centre_x);
  const int y = v == VAlignment::TOP      ? 0
                : v == VAlignment::BOTTOM ? needed.h - image.get_height()
                                          : cut_toward_zero(centre_y);
  engine::blit(background, image, {x, y});
  cached_background_ = background;
  return background;
}

void UIComponent::draw_manual_surfaces(Surface& picture, bool over_children) const {
  for (const ManualSurface& entry : manual_surfaces_) {
    // Called twice per redraw: negative levels go under the children, zero and above go over them.
    if ((entry.z_level >= 0) != over_children) continue;
    engine::blit(picture, entry.surf,
                 {cut_toward_zero(entry.pos.x + overflow_.left), cut_toward_zero(entry.pos.y + overflow_.top)});
  }
}

void UIComponent::redraw(bool should_not_cull_on_redraw) {
  _reset("to_surf" + name_);

  // The picture buffer is reused while its size holds: callers get copies,
  // and the views handed to the parent are drawn before this redraw.
  const engine::Size needed = picture_size();
  if (!picture_ || picture_.get_size() != needed) picture_ = engine::create_surface(needed, true);
  if (props_.bg) {
    const Surface background = background_surface();
    copy_pixels_into(picture_, background);
    engine::note_copied(picture_, background);
  } else {
    // The buffer is reused, so without this clear the overflow border, which the colour below does
    // not cover, would keep pixels from the last redraw.
    engine::fill(picture_, {0, 0, 0, 0});
    engine::fill(picture_, props_.bg_color, engine::Rect{overflow_.left, overflow_.top, tsize_.w, tsize_.h});
  }
  draw_manual_surfaces(picture_, false);

  child_pictures_.resize(children_.size());
  // Children the layout then leaves out are drawn too. This clears their redraw marks, which would
  // otherwise make should_redraw true for this component on every frame.
  for (std::size_t i = 0; i < children_.size(); ++i) child_pictures_[i] = children_[i]->to_surf_view();
  const UILayoutHandler::Positions& positions =
      layout_handler_.generate_child_positions(should_not_cull_on_redraw);
  for (std::size_t i = 0; i < children_.size(); ++i) {
    UIComponent& child = *children_[i];
    if (i < positions.size() && positions[i]) {
      const Vec2 pos = *positions[i];
      // A child's picture starts at its overflow, not its content: position 20, child overflow 4
      // and own overflow 10 blit at 26, which puts the content at 30.
      engine::blit(picture_, child_pictures_[i],
                   {cut_toward_zero(pos.x - child.overflow_.left + overflow_.left),
                    cut_toward_zero(pos.y - child.overflow_.top + overflow_.top)});
      child.on_screen_ = true;
      if (diagnostics_) QV_DEBUG("Adding child {}", child.name_);
    } else {
      child.on_screen_ = false;
    }
    child_pictures_[i] = Surface();
  }

  draw_manual_surfaces(picture_, true);
  if (props_.opacity < 1) picture_ = image_mods::make_translucent(picture_, 1 - props_.opacity);

  ++redraw_count_;
  // Cleared before did_redraw, so a redraw requested from that hook is not lost.
  should_redraw_ = false;
  did_redraw();
}

int UIComponent::_total_to_surfs() const {
  int total = redraw_count_;
  for (const ChildPtr& child : children_) total += child->_total_to_surfs();
  return total;
}

}  // namespace qv::ui_framework
