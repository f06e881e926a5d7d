#pragma once
// UIComponent: a node of the retained UI tree. A screen builds a tree once,
// changes properties, shows and hides components or queues animations on
// them, and each frame draws the root's to_surf(), which first advances
// every animation of the tree by the frame clock. Every component keeps its
// last picture and draws again only after a change that alters it.
//
// Lengths are UIMetrics (pixels or percent): written through the setters
// below, read back as cached whole pixels (width(), margin(), ...). A
// percentage of a width, a max width, a horizontal margin, offset or
// overflow refers to the parent's inner width (its visible width less its
// padding), likewise vertically; of a padding to the component's own true
// size; of a scroll to the scrollable range (true less visible size).
//
// Ownership: a parent owns its children (shared, so screens may keep
// handles on them); a child points back at its parent without owning it. A
// parent given to the constructor only serves the size computations and
// must outlive that use. A removed child, or one whose parent is destroyed,
// measures itself against the window from then on.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/graphics/ui/component_properties.h"
#include "engine/graphics/ui/ui_layout_handler.h"
#include "engine/graphics/ui/ui_metric.h"
#include "engine/platform/pixel_types.h"
#include "engine/platform/surface.h"
#include "utilities/constants.h"
#include "utilities/vec2.h"

namespace qv::ui_framework {

class UIAnimation;
using AnimationPtr = std::shared_ptr<UIAnimation>;
// The time source of animations: current milliseconds.
using Chronometer = std::function<std::int64_t()>;

// Saved animation names bound to enter() and exit().
inline constexpr std::string_view ENTER_ANIMATION = "!enter";
inline constexpr std::string_view EXIT_ANIMATION = "!exit";

// The substitute parent of a component made without one: the window.
struct RootComponent {
  int width = WINWIDTH;
  int height = WINHEIGHT;
  Sides padding{};
  engine::Size size{WINWIDTH, WINHEIGHT};
};

// A surface placed by hand: negative z levels draw under the children, the
// others over them, in ascending z (equal z in the order added).
struct ManualSurface {
  Vec2 pos;
  Surface surf;
  int z_level = 0;
  std::optional<std::string> name;
};

class UIComponent {
 public:
  using ChildPtr = std::shared_ptr<UIComponent>;

  // Without a parent the component measures against the window and is a
  // root. All cached values are computed here.
  explicit UIComponent(std::string name = "", UIComponent* parent = nullptr);
  virtual ~UIComponent();
  UIComponent(const UIComponent&) = delete;
  UIComponent& operator=(const UIComponent&) = delete;

  // An organising root of the given pixel size with no overflow, built as
  // the class T (default-constructible).
  template <class T = UIComponent>
  static std::shared_ptr<T> create_base_component(int win_width = WINWIDTH, int win_height = WINHEIGHT);
  // A root as large as the surface (size and maxima), showing it as its
  // background.
  static ChildPtr from_existing_surf(const Surface& surf);

  // --- Identity and tree ---------------------------------------------------
  const std::string& name() const { return name_; }
  void set_name(std::string name) { name_ = std::move(name); }
  // The parent component; nothing when the parent is the window.
  UIComponent* parent() const { return parent_; }
  bool is_root() const { return is_root_; }
  const std::vector<ChildPtr>& children() const { return children_; }
  const ComponentProperties& props() const { return props_; }
  const std::vector<ManualSurface>& manual_surfaces() const { return manual_surfaces_; }
  UILayoutHandler& layout_handler() { return layout_handler_; }

  // An absent child is refused with a warning. The child measures against
  // this component, takes its chronometer, is appended and marked; this
  // component is marked when its resize mode is AUTO.
  void add_child(ChildPtr child);
  bool has_child(std::string_view name) const;
  ChildPtr get_child(std::string_view name) const;
  // Removes the first child of the name; false when there is none. Marks
  // nothing for redraw.
  bool remove_child(std::string_view name);
  // Removes every child; marks this component for redraw.
  void remove_all_children();
  // This component and all its descendants take the time source and
  // restart their update clock from its reading.
  void set_chronometer(Chronometer fn);

  // --- Cached pixels ---------------------------------------------------------
  engine::Size tsize() const { return tsize_; }  // true size
  int twidth() const { return tsize_.w; }
  int theight() const { return tsize_.h; }
  engine::Size size() const { return size_; }  // visible: true size capped by the maxima
  int width() const { return size_.w; }
  int height() const { return size_.h; }
  engine::Size isize() const { return isize_; }  // inner: visible less padding
  int iwidth() const { return isize_.w; }
  int iheight() const { return isize_.h; }
  int max_width() const { return max_width_; }
  int max_height() const { return max_height_; }
  const Sides& margin() const { return margin_; }
  const Sides& padding() const { return padding_; }
  const Sides& overflow() const { return overflow_; }
  Point offset() const { return offset_; }
  Point scroll() const { return scroll_; }

  // --- Property writes -------------------------------------------------------
  // A write equal to the current value is ignored: lengths given as plain
  // numbers compare with the cached pixels (writing 100 to a width that is
  // now 100 pixels changes nothing, even over a percentage), and parsed
  // lengths with the stored metrics. Sizes, paddings and maxima recompute
  // the sizes of the subtree and mark this component; overflow recomputes
  // overflows and marks it; margin, offset and scroll recompute their own
  // values and mark only the parent (the kept picture stays valid);
  // alignments mark nobody; every other property recomputes everything and
  // marks this component.
  void set_size(MetricInput width, MetricInput height);
  void set_width(MetricInput width);
  void set_height(MetricInput height);
  void set_max_width(MetricInput max_width);
  void set_max_height(MetricInput max_height);
  void set_padding(MetricInput left, MetricInput right, MetricInput top, MetricInput bottom);
  void set_overflow(MetricInput left, MetricInput right, MetricInput top, MetricInput bottom);
  void set_margin(MetricInput left, MetricInput right, MetricInput top, MetricInput bottom);
  void set_offset(MetricInput x, MetricInput y);
  void set_scroll(MetricInput x, MetricInput y);
  void set_h_alignment(HAlignment h_alignment);
  void set_v_alignment(VAlignment v_alignment);
  void set_bg(Surface bg);
  void set_bg_color(Color4 bg_color);
  void set_bg_align(HAlignment h, VAlignment v);
  void set_layout(UILayoutType layout);
  void set_list_style(ListLayoutStyle list_style);
  void set_resize_mode(ResizeMode resize_mode);
  void set_opacity(double opacity);
  void set_grid_occupancy(Point grid_occupancy);
  void set_grid_coordinate(Point grid_coordinate);

  // --- Appearance ------------------------------------------------------------
  // A surface becomes the background image, a colour the background colour;
  // the prepared background is dropped.
  void set_background(Surface bg);
  void set_background(Color4 bg_color);
  void add_surf(Surface surf, Vec2 pos = {}, int z_level = 0, std::optional<std::string> name = std::nullopt);
  // Removes every manual surface of the name.
  void remove_surf(std::string_view name);
  // Folds the subtree into one picture, kept as the only child; the former
  // children are neither drawn nor updated until unfreeze.
  void freeze();
  // Raises UIError when another child was added since freeze (unless
  // forced) or when the component is not frozen.
  void unfreeze(bool force = false);
  bool is_frozen() const { return frozen_; }

  // --- Drawing ---------------------------------------------------------------
  // A new surface with the component's picture: the visible window of it
  // (plus overflow), or with no_cull the whole picture. With
  // should_not_cull_on_redraw false a redraw leaves out children wholly
  // outside the window. A root advances its tree's animations first; a
  // disabled component gives a transparent surface of its visible size.
  Surface to_surf(bool no_cull = false, bool should_not_cull_on_redraw = true);
  // What to_surf gives, as a view of the kept picture instead of a copy:
  // valid until the component draws again. Parents draw their children
  // through it; subclasses that prepare something before every draw
  // override it and then call this one.
  virtual Surface to_surf_view(bool no_cull = false, bool should_not_cull_on_redraw = true);
  // Marked, or an enabled child must redraw.
  virtual bool should_redraw() const;
  // Called just before each redraw with "to_surf" and the name; subclasses
  // rebuild their content here.
  virtual void _reset(const std::string& reason);
  // Called just after each redraw.
  virtual void did_redraw();
  virtual void on_parent_resize();
  // The redraw mark: set it to force a redraw on the next draw.
  bool marked_for_redraw() const { return should_redraw_; }
  void set_should_redraw(bool mark = true) { should_redraw_ = mark; }
  // Redraws of this subtree so far.
  int _total_to_surfs() const;
  // Logs each draw ("regenerating for" / "returning cached for" the name)
  // and each child drawn.
  void set_draw_diagnostics(bool on) { diagnostics_ = on; }

  // --- Showing and hiding ----------------------------------------------------
  // Queues the "!enter" animations, enters every child, then enables and
  // marks this component.
  virtual void enter();
  // Queues the "!exit" animations and exits every child (which stay
  // enabled). The top level is disabled at once when nothing animates, else
  // once its own and its descendants' animations have ended.
  virtual void exit(bool is_top_level = true);
  // Marks, enables, and enables every child.
  void enable();
  // Marks this component and its parent and disables it (children keep
  // their flag); with force, finishes the animations first.
  void disable(bool force = false);
  bool enabled() const { return enabled_; }
  // Whether the parent's last layout pass placed it.
  bool on_screen() const { return on_screen_; }

  // --- Animations ------------------------------------------------------------
  // Unless forced, nothing is queued while the queue is not empty. The
  // saved animations of the names come first, then the given ones.
  void queue_animation(std::vector<AnimationPtr> animations = {}, std::vector<std::string> names = {},
                       bool force = false);
  // Puts the animations at the front so they run now; the one that was
  // running pauses and later goes on without beginning again.
  void push_animation(std::vector<AnimationPtr> animations = {}, std::vector<std::string> names = {});
  void save_animation(AnimationPtr animation, std::string name);
  // Finish animations at once in steps of 100 ms. An animation that has not
  // halted after 10 000 steps is dropped with an error naming the component.
  void skip_next_animation();
  // Unskippable animations stay queued, in order, not having run.
  void skip_all_animations();
  bool is_animating() const { return !queued_animations_.empty(); }
  bool any_children_animating() const;
  // Sets the animation speed of this component and all its descendants.
  void speed_up_animation(double multiplier);
  // Advances the children, then the first queued animation, by
  // manual_delta_time when above 0, else by the chronometer's time since
  // the last update times the animation speed. A failing animation is
  // logged and dropped.
  void update(double manual_delta_time = 0);
  const std::deque<AnimationPtr>& queued_animations() const { return queued_animations_; }
  const std::map<std::string, std::vector<AnimationPtr>, std::less<>>& saved_animations() const {
    return saved_animations_;
  }
  double animation_speed() const { return animation_speed_; }

 protected:
  // For properties that subclasses add: recomputes every cached value of
  // the subtree and marks this component.
  void other_property_written();

 private:
  enum class Recompute { NOTHING, SIZES, MARGINS, OFFSETS, SCROLLS, OVERFLOWS, ALL };
  enum class Mark { NOBODY, SELF, PARENT };
  struct WriteRule {
    Recompute recompute;
    Mark mark;
  };
  static constexpr WriteRule kSizeWrite{Recompute::SIZES, Mark::SELF};
  static constexpr WriteRule kOverflowWrite{Recompute::OVERFLOWS, Mark::SELF};
  static constexpr WriteRule kMarginWrite{Recompute::MARGINS, Mark::PARENT};
  static constexpr WriteRule kOffsetWrite{Recompute::OFFSETS, Mark::PARENT};
  static constexpr WriteRule kScrollWrite{Recompute::SCROLLS, Mark::PARENT};
  static constexpr WriteRule kAlignmentWrite{Recompute::NOTHING, Mark::NOBODY};
  static constexpr WriteRule kOtherWrite{Recompute::ALL, Mark::SELF};

  template <class T>
  void write(T& field, T value, WriteRule rule);
  void written(WriteRule rule);

  // The parent's inner width and height: its visible size less its padding.
  engine::Size parent_inner_size() const;
  // One recompute step on this component, then on every child; the steps
  // other than offsets skip a component that is not on screen, and its
  // subtree.
  void recompute(Recompute what);
  void recompute_sizes();
  void recompute_margins();
  void recompute_offsets();
  void recompute_scrolls();
  void recompute_overflows();

  void redraw(bool should_not_cull_on_redraw);
  Surface background_surface();
  engine::Size picture_size() const;
  void draw_manual_surfaces(Surface& picture, bool over_children) const;
  void bind_and_collect(std::vector<AnimationPtr>& out, const std::vector<std::string>& names,
                        const std::vector<AnimationPtr>& animations);
  void advance_queue(double delta);
  // update(100) while keep_going() holds; the front animation gets at most
  // 10 000 steps before it is dropped.
  template <class KeepGoing>
  void run_skip_steps(KeepGoing keep_going);
  void remove_queued(const AnimationPtr& animation);

  std::string name_;
  UIComponent* parent_ = nullptr;
  bool is_root_ = true;
  std::vector<ChildPtr> children_;
  std::vector<ManualSurface> manual_surfaces_;  // kept in ascending z order
  ComponentProperties props_;
  UILayoutHandler layout_handler_;

  engine::Size tsize_, size_, isize_;
  int max_width_ = 0, max_height_ = 0;
  Sides margin_, padding_, overflow_;
  Point offset_, scroll_;

  Surface cached_background_;
  Surface picture_;  // the last picture, true size plus overflow
  // The culled view last handed out, of view_parent_ over view_area_.
  Surface view_;
  Surface view_parent_;
  engine::Rect view_area_{};
  std::vector<Surface> child_pictures_;  // reused by every redraw
  bool should_redraw_ = true;
  int redraw_count_ = 0;
  bool enabled_ = true;
  bool on_screen_ = true;
  bool frozen_ = false;
  std::vector<ChildPtr> frozen_children_;
  bool diagnostics_ = false;

  std::deque<AnimationPtr> queued_animations_;  // only the first runs
  std::map<std::string, std::vector<AnimationPtr>, std::less<>> saved_animations_;
  double animation_speed_ = 1;
  Chronometer chronometer_;
  double last_update_ = 0;
};

// Runs a component operation bound to a saved animation name: the
// animations saved under `name` on the component are queued first (not
// forced: nothing is queued while it animates). enter() is bound to
// "!enter" and exit() to "!exit".
template <class Operation>
decltype(auto) animated(UIComponent& component, std::string_view name, Operation&& operation) {
  component.queue_animation({}, {std::string(name)});
  return std::forward<Operation>(operation)();
}

template <class T>
std::shared_ptr<T> UIComponent::create_base_component(int win_width, int win_height) {
  auto base = std::make_shared<T>();
  base->set_size(win_width, win_height);
  base->set_overflow(0, 0, 0, 0);
  return base;
}

}  // namespace qv::ui_framework
