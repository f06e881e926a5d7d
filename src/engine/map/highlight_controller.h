#pragma once
// HighlightController: the coloured, animated squares on map tiles: where a
// unit moves, attacks, casts and reaches with its auras, the preparation
// formation tiles, and the regions the level marks. The game's `highlight`,
// made anew with the per-level controllers. The battle states fill and
// empty its kinds; the map screen advances its animation once a frame and
// the compositor draws it above the fog.
//
// Every kind keeps a grow-in cut-off: a newly filled kind is drawn from a
// 10 x 10 corner of its frame the first time and reaches the full tile
// after seven draws.

#include <array>
#include <cstddef>
#include <optional>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/map_view_interfaces.h"
#include "engine/core/reach_painter.h"
#include "engine/platform/surface.h"
#include "utilities/types.h"

namespace qv {

class GameState;
class UnitObject;

// In drawing order.
enum class HighlightKind { spell, attack, splash, possible_move, move, possible_xcom_move, xcom_move, aura, spell_splash };

struct HighlightKindInfo {
  HighlightKind kind;
  std::string_view name;
  std::string_view image;
};

inline constexpr std::array<HighlightKindInfo, 9> HIGHLIGHT_KINDS{{
    {HighlightKind::spell, "spell", "highlight_green"},
    {HighlightKind::attack, "attack", "highlight_red"},
    {HighlightKind::splash, "splash", "highlight_lightred"},
    {HighlightKind::possible_move, "possible_move", "highlight_lightblue"},
    {HighlightKind::move, "move", "highlight_blue"},
    {HighlightKind::possible_xcom_move, "possible_xcom_move", "highlight_lightyellow"},
    {HighlightKind::xcom_move, "xcom_move", "highlight_yellow"},
    {HighlightKind::aura, "aura", "highlight_lightpurple"},
    {HighlightKind::spell_splash, "spell_splash", "highlight_lightgreen"},
}};

class HighlightController final : public MapHighlights, public ReachPainter {
 public:
  using Tiles = std::set<Point>;
  static constexpr int starting_cutoff = 7;
  static constexpr int ANIMATION_STEPS = 64;

  explicit HighlightController(GameState& game);
  HighlightController(const HighlightController&) = delete;
  HighlightController& operator=(const HighlightController&) = delete;

  // Unless overlap is allowed the tiles first leave every kind; the kind's
  // grow-in restarts.
  void add_highlight(Point position, HighlightKind name, bool allow_overlap = false);
  void add_highlights(const Tiles& positions, HighlightKind name, bool allow_overlap = false);
  // One kind, or every kind; either way the hovered unit is forgotten.
  void remove_highlights(std::optional<HighlightKind> name = std::nullopt);
  void remove_aura_highlights();

  bool check_in_move(Point position) const override;
  bool check_in_xcom_move(Point position) const override;
  ReachPainter* reach_painter() override { return this; }
  void remove_all_highlights() override { remove_highlights(); }
  bool check_in_all_move(Point position) const { return check_in_move(position) || check_in_xcom_move(position); }

  void display_moves(const Tiles& valid_moves, bool light = false);
  void display_xcom_moves(const Tiles& valid_xcom_moves, bool light = false);
  void display_possible_attacks(const Tiles& valid_attacks, bool light = false) override;
  void display_possible_spell_attacks(const Tiles& valid_attacks, bool light = false) override;
  // Shows the unit's spell, weapon, movement and extra-movement tiles;
  // answers (movement tiles, extra-movement tiles).
  std::pair<Tiles, Tiles> display_highlights(UnitObject& unit, bool light = false);
  void display_aura_highlights(UnitObject& unit);
  // Each frame of the free state: the unit under the cursor shows its
  // ranges in the light colours while it stays there.
  void handle_hover();

  void show_formation(const std::vector<Point>& positions);
  void hide_formation();

  void update() override;
  void draw(Surface& surf, Point cull) override;

  const Tiles& highlights(HighlightKind name) const { return highlights_[index(name)]; }
  int cutoff(HighlightKind name) const { return transitions_[index(name)]; }
  int update_idx() const { return update_idx_; }
  const std::optional<NID>& current_hover() const { return current_hover_; }
  const std::vector<Point>& formation_highlights() const { return formation_highlights_; }

 private:
  static constexpr std::size_t index(HighlightKind name) { return static_cast<std::size_t>(name); }
  void draw_regions(Surface& surf, Point cull, int frame);
  void draw_frame(Surface& surf, Point cull, std::string_view image, const std::vector<Point>& tiles, int frame);

  GameState& game_;
  std::array<Tiles, HIGHLIGHT_KINDS.size()> highlights_;
  std::array<int, HIGHLIGHT_KINDS.size()> transitions_;
  int update_idx_ = 0;
  std::optional<NID> current_hover_;
  std::vector<Point> formation_highlights_;
};

}  // namespace qv
