#include "engine/graphics/ui/ui_component.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include "engine/graphics/ui/premade_animations.h"
#include "engine/graphics/ui/ui_animation.h"
#include "engine/graphics/ui/ui_error.h"
#include "engine/platform/blend.h"
#include "engine/platform/frame_time.h"
#include "engine/platform/surface_ops.h"
#include "utilities/logging.h"

namespace qv::ui_framework {

namespace {

// The tag that names this step in the message of a failing animation.
constexpr std::string_view kUpdateTag = "UIComponent.update";
constexpr double kSkipStepMs = 100;
constexpr int kSkipStepLimit = 10'000;

std::int64_t engine_frame_time() { return engine::get_time(); }

// Whether a length given as a plain number equals the cached pixels.
bool same_pixels(const MetricInput& input, int pixels) {
  return input.is_number() && input.number() == pixels;
}

bool same_pixels(const MetricInput& l, const MetricInput& r, const MetricInput& t, const MetricInput& b,
                 const Sides& cached) {
  return same_pixels(l, cached.left) && same_pixels(r, cached.right) && same_pixels(t, cached.top) &&
         same_pixels(b, cached.bottom);
}

MetricSides parse_sides(const MetricInput& l, const MetricInput& r, const MetricInput& t,
                        const MetricInput& b) {
  return {UIMetric::parse(l), UIMetric::parse(r), UIMetric::parse(t), UIMetric::parse(b)};
}

Sides to_pixels(const MetricSides& sides, int reference_width, int reference_height) {
  return {sides.left.to_pixels(reference_width), sides.right.to_pixels(reference_width),
          sides.top.to_pixels(reference_height), sides.bottom.to_pixels(reference_height)};
}

// The same pixels as a same-sized source, written over the destination.
void copy_pixels_into(Surface& dest, const Surface& source) {
  const auto row_bytes = static_cast<std::size_t>(source.get_width()) * sizeof(std::uint32_t);
  for (int y = 0; y < source.get_height(); ++y) std::memcpy(dest.row(y), source.row(y), row_bytes);
}

// The picture with its alpha scaled so that it shows `transparency` (0
// opaque .. 1 invisible) less.
void make_translucent_in_place(Surface& picture, double transparency) {
  const int alpha = std::clamp(255 - static_cast<int>(255 * transparency), 0, 255);
  engine::fill(picture, {255, 255, 255, static_cast<std::uint8_t>(alpha)}, std::nullopt,
               engine::BLEND_RGBA_MULT);
}

int cut_toward_zero(double v) { return static_cast<int>(v); }

}  // namespace

UIComponent::UIComponent(std::string name, UIComponent* parent)
    : name_(std::move(name)),
      parent_(parent),
      is_root_(parent == nullptr),
      layout_handler_(*this),
      chronometer_(engine_frame_time) {
  last_update_ = static_cast<double>(chronometer_());
  recompute(Recompute::ALL);
}

UIComponent::~UIComponent() {
  for (const ChildPtr& child : children_)
    if (child && child->parent_ == this) child->parent_ = nullptr;
  for (const ChildPtr& child : frozen_children_)
    if (child && child->parent_ == this) child->parent_ = nullptr;
}

UIComponent::ChildPtr UIComponent::from_existing_surf(const Surface& surf) {
  auto component = std::make_shared<UIComponent>();
  component->set_size(surf.get_width(), surf.get_height());
  component->set_max_width(surf.get_width());
  component->set_max_height(surf.get_height());
  component->set_background(surf);
  return component;
}

// --- Tree ------------------------------------------------------------------

void UIComponent::add_child(ChildPtr child) {
  if (!child) {
    QV_WARNING("Component {} was given no child to add", name_);
    return;
  }
  child->parent_ = this;
  child->is_root_ = false;
  child->recompute(Recompute::ALL);
  child->chronometer_ = chronometer_;
  child->should_redraw_ = true;
  children_.push_back(std::move(child));
  if (props_.resize_mode == ResizeMode::AUTO) should_redraw_ = true;
}

bool UIComponent::has_child(std::string_view name) const { return get_child(name) != nullptr; }

UIComponent::ChildPtr UIComponent::get_child(std::string_view name) const {
  for (const ChildPtr& child : children_)
    if (child->name_ == name) return child;
  return nullptr;
}

bool UIComponent::remove_child(std::string_view name) {
  const auto found =
      std::find_if(children_.begin(), children_.end(), [&](const ChildPtr& c) { return c->name_ == name; });
  if (found == children_.end()) return false;
  if ((*found)->parent_ == this) (*found)->parent_ = nullptr;
  children_.erase(found);
  return true;
}

void UIComponent::set_chronometer(Chronometer fn) {
  chronometer_ = fn;
  last_update_ = static_cast<double>(chronometer_());
  for (const ChildPtr& child : children_) child->set_chronometer(fn);
}

// --- Property writes ---------------------------------------------------------

template <class T>
void UIComponent::write(T& field, T value, WriteRule rule) {
  if (field == value) return;
  field = std::move(value);
  written(rule);
}

void UIComponent::written(WriteRule rule) {
  recompute(rule.recompute);
  if (rule.mark == Mark::SELF) should_redraw_ = true;
  if (rule.mark == Mark::PARENT && parent_) parent_->should_redraw_ = true;
}

void UIComponent::other_property_written() { written(kOtherWrite); }

void UIComponent::set_size(MetricInput width, MetricInput height) {
  if (same_pixels(width, size_.w) && same_pixels(height, size_.h)) return;
  write(props_.size, MetricPair{UIMetric::parse(width), UIMetric::parse(height)}, kSizeWrite);
}

void UIComponent::set_width(MetricInput width) {
  if (same_pixels(width, size_.w)) return;
  write(props_.size, MetricPair{UIMetric::parse(width), props_.size.y}, kSizeWrite);
}

void UIComponent::set_height(MetricInput height) {
  if (same_pixels(height, size_.h)) return;
  write(props_.size, MetricPair{props_.size.x, UIMetric::parse(height)}, kSizeWrite);
}

void UIComponent::set_max_width(MetricInput max_width) {
  if (same_pixels(max_width, max_width_)) return;
  write(props_.max_width, UIMetric::parse(max_width), kSizeWrite);
}

void UIComponent::set_max_height(MetricInput max_height) {
  if (same_pixels(max_height, max_height_)) return;
  write(props_.max_height, UIMetric::parse(max_height), kSizeWrite);
}

void UIComponent::set_padding(MetricInput left, MetricInput right, MetricInput top, MetricInput bottom) {
  if (same_pixels(left, right, top, bottom, padding_)) return;
  write(props_.padding, parse_sides(left, right, top, bottom), kSizeWrite);
}

void UIComponent::set_overflow(MetricInput left, MetricInput right, MetricInput top, MetricInput bottom) {
  if (same_pixels(left, right, top, bottom, overflow_)) return;
  write(props_.overflow, parse_sides(left, right, top, bottom), kOverflowWrite);
}

void UIComponent::set_margin(MetricInput left, MetricInput right, MetricInput top, MetricInput bottom) {
  if (same_pixels(left, right, top, bottom, margin_)) return;
  write(props_.margin, parse_sides(left, right, top, bottom), kMarginWrite);
}

void UIComponent::set_offset(MetricInput x, MetricInput y) {
  if (same_pixels(x, offset_.x) && same_pixels(y, offset_.y)) return;
  write(props_.offset, MetricPair{UIMetric::parse(x), UIMetric::parse(y)}, kOffsetWrite);
}

void UIComponent::set_scroll(MetricInput x, MetricInput y) {
  if (same_pixels(x, scroll_.x) && same_pixels(y, scroll_.y)) return;
  write(props_.scroll, MetricPair{UIMetric::parse(x), UIMetric::parse(y)}, kScrollWrite);
}

void UIComponent::set_h_alignment(HAlignment h_alignment) {
  write(props_.h_alignment, h_alignment, kAlignmentWrite);
}

void UIComponent::set_v_alignment(VAlignment v_alignment) {
  write(props_.v_alignment, v_alignment, kAlignmentWrite);
}

void UIComponent::set_bg(Surface bg) {
  if (bg.same_as(props_.bg)) return;
  props_.bg = std::move(bg);
  written(kOtherWrite);
}

void UIComponent::set_bg_color(Color4 bg_color) { write(props_.bg_color, bg_color, kOtherWrite); }

void UIComponent::set_bg_align(HAlignment h, VAlignment v) {
  write(props_.bg_align, std::pair{h, v}, kOtherWrite);
}

void UIComponent::set_layout(UILayoutType layout) { write(props_.layout, layout, kOtherWrite); }

void UIComponent::set_list_style(ListLayoutStyle list_style) {
  write(props_.list_style, list_style, kOtherWrite);
}

void UIComponent::set_resize_mode(ResizeMode resize_mode) {
  write(props_.resize_mode, resize_mode, kOtherWrite);
}

void UIComponent::set_opacity(double opacity) { write(props_.opacity, opacity, kOtherWrite); }

void UIComponent::set_grid_occupancy(Point grid_occupancy) {
  write(props_.grid_occupancy, grid_occupancy, kOtherWrite);
}

void UIComponent::set_grid_coordinate(Point grid_coordinate) {
  write(props_.grid_coordinate, grid_coordinate, kOtherWrite);
}

// --- Cached values -------------------------------------------------------------

engine::Size UIComponent::parent_inner_size() const {
  if (!parent_) {
    const RootComponent window;
    return {window.width - window.padding.left - window.padding.right,
            window.height - window.padding.top - window.padding.bottom};
  }
  return {parent_->size_.w - parent_->padding_.left - parent_->padding_.right,
          parent_->size_.h - parent_->padding_.top - parent_->padding_.bottom};
}

void UIComponent::recompute(Recompute what) {
  switch (what) {
    case Recompute::NOTHING:
      return;
    case Recompute::ALL:
      recompute(Recompute::SIZES);
      recompute(Recompute::MARGINS);
      recompute(Recompute::OFFSETS);
      recompute(Recompute::SCROLLS);
      recompute(Recompute::OVERFLOWS);
      return;
    case Recompute::SIZES:
      if (!on_screen_) return;
      recompute_sizes();
      break;
    case Recompute::MARGINS:
      if (!on_screen_) return;
      recompute_margins();
      break;
    case Recompute::OFFSETS:
      recompute_offsets();
      break;
    case Recompute::SCROLLS:
      if (!on_screen_) return;
      recompute_scrolls();
      break;
    case Recompute::OVERFLOWS:
      if (!on_screen_) return;
      recompute_overflows();
      break;
  }
  for (const ChildPtr& child : children_) child->recompute(what);
}

void UIComponent::recompute_sizes() {
  const engine::Size inner = parent_inner_size();
  tsize_ = {props_.size.x.to_pixels(inner.w), props_.size.y.to_pixels(inner.h)};
  max_width_ = props_.max_width.to_pixels(inner.w);
  max_height_ = props_.max_height.to_pixels(inner.h);
  size_ = {std::min(tsize_.w, max_width_), std::min(tsize_.h, max_height_)};
  padding_ = to_pixels(props_.padding, tsize_.w, tsize_.h);
  isize_ = {size_.w - padding_.left - padding_.right, size_.h - padding_.top - padding_.bottom};
  cached_background_ = Surface();
}

void UIComponent::recompute_margins() {
  const engine::Size inner = parent_inner_size();
  margin_ = to_pixels(props_.margin, inner.w, inner.h);
}

void UIComponent::recompute_offsets() {
  const engine::Size inner = parent_inner_size();
  offset_ = {props_.offset.x.to_pixels(inner.w), props_.offset.y.to_pixels(inner.h)};
}

void UIComponent::recompute_scrolls() {
  // Clamped to the true size rather than to the scrollable range (true less
  // visible size): the header list's scrolling relies on reaching past the
  // last full window (its rows 6 to 9 of 10 show through that room).
  const int x = props_.scroll.x.to_pixels(tsize_.w - size_.w);
  const int y = props_.scroll.y.to_pixels(tsize_.h - size_.h);
  scroll_ = {std::clamp(x, 0, std::max(tsize_.w, 0)), std::clamp(y, 0, std::max(tsize_.h, 0))};
}

void UIComponent::recompute_overflows() {
  const engine::Size inner = parent_inner_size();
  overflow_ = to_pixels(props_.overflow, inner.w, inner.h);
}

// --- Appearance ------------------------------------------------------------------

void UIComponent::set_background(Surface bg) {
  set_bg(std::move(bg));
  cached_background_ = Surface();
}

void UIComponent::set_background(Color4 bg_color) {
  set_bg_color(bg_color);
  cached_background_ = Surface();
}

void UIComponent::add_surf(Surface surf, Vec2 pos, int z_level, std::optional<std::string> name) {
  const auto after = std::upper_bound(manual_surfaces_.begin(), manual_surfaces_.end(), z_level,
                                      [](int z, const ManualSurface& s) { return z < s.z_level; });
  manual_surfaces_.insert(after, ManualSurface{pos, std::move(surf), z_level, std::move(name)});
  should_redraw_ = true;
}

void UIComponent::remove_surf(std::string_view name) {
  std::erase_if(manual_surfaces_, [&](const ManualSurface& s) { return s.name && *s.name == name; });
  should_redraw_ = true;
}

void UIComponent::freeze() {
  frozen_children_ = children_;
  for (const ChildPtr& child : children_) child->on_screen_ = true;
  auto wrapper = from_existing_surf(to_surf(true));
  wrapper->set_overflow(UIMetric::pixels(overflow_.left), UIMetric::pixels(overflow_.right),
                        UIMetric::pixels(overflow_.top), UIMetric::pixels(overflow_.bottom));
  wrapper->set_bg_align(HAlignment::LEFT, VAlignment::TOP);
  children_.clear();
  add_child(std::move(wrapper));
  frozen_ = true;
}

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
  return engine::copy_surface(to_surf_view(no_cull, should_not_cull_on_redraw));
}

Surface UIComponent::to_surf_view(bool no_cull, bool should_not_cull_on_redraw) {
  if (!enabled_) {
    should_redraw_ = false;
    return engine::create_surface(size_, true);
  }
  if (is_root_) update();
  if (!should_redraw() && picture_) {
    if (diagnostics_) QV_DEBUG("returning cached for {}", name_);
  } else {
    if (diagnostics_) QV_DEBUG("regenerating for {}", name_);
    redraw(should_not_cull_on_redraw);
  }
  if (no_cull) return picture_;
  const int w = std::min(tsize_.w - scroll_.x, size_.w) + overflow_.left + overflow_.right;
  const int h = std::min(tsize_.h - scroll_.y, size_.h) + overflow_.top + overflow_.bottom;
  return engine::subsurface(picture_, {scroll_.x, scroll_.y, w, h});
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
    copy_pixels_into(picture_, background_surface());
  } else {
    engine::fill(picture_, {0, 0, 0, 0});
    engine::fill(picture_, props_.bg_color, engine::Rect{overflow_.left, overflow_.top, tsize_.w, tsize_.h});
  }
  draw_manual_surfaces(picture_, false);

  child_pictures_.resize(children_.size());
  for (std::size_t i = 0; i < children_.size(); ++i) child_pictures_[i] = children_[i]->to_surf_view();
  const UILayoutHandler::Positions& positions =
      layout_handler_.generate_child_positions(should_not_cull_on_redraw);
  for (std::size_t i = 0; i < children_.size(); ++i) {
    UIComponent& child = *children_[i];
    if (i < positions.size() && positions[i]) {
      const Vec2 pos = *positions[i];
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
  if (props_.opacity < 1) make_translucent_in_place(picture_, 1 - props_.opacity);

  ++redraw_count_;
  should_redraw_ = false;
  did_redraw();
}

int UIComponent::_total_to_surfs() const {
  int total = redraw_count_;
  for (const ChildPtr& child : children_) total += child->_total_to_surfs();
  return total;
}

// --- Showing and hiding ------------------------------------------------------------

void UIComponent::enter() {
  animated(*this, ENTER_ANIMATION, [this] {
    for (const ChildPtr& child : children_) child->enter();
    enabled_ = true;
    should_redraw_ = true;
  });
}

void UIComponent::exit(bool is_top_level) {
  animated(*this, EXIT_ANIMATION, [this, is_top_level] {
    should_redraw_ = true;
    for (const ChildPtr& child : children_) child->exit(false);
    if (!is_top_level) return;
    if (is_animating() || any_children_animating())
      queue_animation({toggle_anim(false)}, {}, true);
    else
      disable();
  });
}

void UIComponent::enable() {
  should_redraw_ = true;
  enabled_ = true;
  for (const ChildPtr& child : children_) child->enable();
}

void UIComponent::disable(bool force) {
  if (force) skip_all_animations();
  should_redraw_ = true;
  enabled_ = false;
  // The parent asks only its enabled children whether to draw again, so it
  // is marked itself, or its kept picture would go on showing this one.
  if (parent_) parent_->should_redraw_ = true;
}

// --- Animations ----------------------------------------------------------------------

void UIComponent::bind_and_collect(std::vector<AnimationPtr>& out, const std::vector<std::string>& names,
                                   const std::vector<AnimationPtr>& animations) {
  const auto take = [&](const AnimationPtr& animation) {
    if (!animation) {
      QV_WARNING("Component {} was given no animation to queue", name_);
      return;
    }
    animation->bind(*this);
    out.push_back(animation);
  };
  for (const std::string& name : names)
    if (const auto saved = saved_animations_.find(name); saved != saved_animations_.end())
      for (const AnimationPtr& animation : saved->second) take(animation);
  for (const AnimationPtr& animation : animations) take(animation);
}

void UIComponent::queue_animation(std::vector<AnimationPtr> animations, std::vector<std::string> names,
                                  bool force) {
  if (!queued_animations_.empty() && !force) return;
  std::vector<AnimationPtr> added;
  bind_and_collect(added, names, animations);
  queued_animations_.insert(queued_animations_.end(), added.begin(), added.end());
}

void UIComponent::push_animation(std::vector<AnimationPtr> animations, std::vector<std::string> names) {
  std::vector<AnimationPtr> added;
  bind_and_collect(added, names, animations);
  queued_animations_.insert(queued_animations_.begin(), added.begin(), added.end());
}

void UIComponent::save_animation(AnimationPtr animation, std::string name) {
  saved_animations_[std::move(name)].push_back(std::move(animation));
}

template <class KeepGoing>
void UIComponent::run_skip_steps(KeepGoing keep_going) {
  AnimationPtr watched;
  int steps = 0;
  while (keep_going()) {
    if (queued_animations_.front() != watched) {
      watched = queued_animations_.front();
      steps = 0;
    }
    if (steps == kSkipStepLimit) {
      QV_ERROR("Component {}: an animation did not halt after {} skipped steps of {} ms; dropping it", name_,
               kSkipStepLimit, kSkipStepMs);
      watched->reset();
      remove_queued(watched);
      continue;
    }
    update(kSkipStepMs);
    ++steps;
  }
}

void UIComponent::skip_next_animation() {
  const std::size_t n = queued_animations_.size();
  run_skip_steps([&] { return !queued_animations_.empty() && queued_animations_.size() >= n; });
}

void UIComponent::skip_all_animations() {
  for (const ChildPtr& child : children_) child->skip_all_animations();
  std::deque<AnimationPtr> set_aside;
  std::deque<AnimationPtr> skippable;
  for (AnimationPtr& animation : queued_animations_)
    (animation->skippable() ? skippable : set_aside).push_back(std::move(animation));
  queued_animations_ = std::move(skippable);
  run_skip_steps([&] { return !queued_animations_.empty(); });
  queued_animations_ = std::move(set_aside);
}

bool UIComponent::any_children_animating() const {
  return std::any_of(children_.begin(), children_.end(), [](const ChildPtr& child) {
    return child->is_animating() || child->any_children_animating();
  });
}

void UIComponent::speed_up_animation(double multiplier) {
  animation_speed_ = multiplier;
  for (const ChildPtr& child : children_) child->speed_up_animation(multiplier);
}

void UIComponent::update(double manual_delta_time) {
  const bool manual = manual_delta_time > 0;
  const double now = manual ? 0 : static_cast<double>(chronometer_());
  const double delta = manual ? manual_delta_time : (now - last_update_) * animation_speed_;
  // By index: an animation step may change the children.
  for (std::size_t i = 0; i < children_.size(); ++i) {
    const ChildPtr child = children_[i];
    child->update(delta);
  }
  last_update_ = manual ? last_update_ + manual_delta_time : now;
  advance_queue(delta);
}

void UIComponent::advance_queue(double delta) {
  if (queued_animations_.empty()) return;
  const AnimationPtr running = queued_animations_.front();
  bool halted = false;
  try {
    halted = running->update(delta);
  } catch (const std::exception& error) {
    QV_ERROR("{}: Animation exception! Aborting animation for component {}. Error message: {}", kUpdateTag,
             name_, error.what());
    running->reset();
    halted = true;
  }
  if (halted) remove_queued(running);
}

void UIComponent::remove_queued(const AnimationPtr& animation) {
  const auto found = std::find(queued_animations_.begin(), queued_animations_.end(), animation);
  if (found != queued_animations_.end()) queued_animations_.erase(found);
}

}  // namespace qv::ui_framework
