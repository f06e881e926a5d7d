#pragma once
// The support panel at the right of the support screens: the partners of
// one unit, a row each with the partner's map sprite, name, affinity icon
// and rank letters, 8 rows at a time around the cursor.
//
// SupportDisplay (the base): a rank is green while its conversation waits,
// white once viewed, grey before it is reached. Choosing a waiting rank
// plays its conversation and unlocks it; choosing a viewed one replays it.
//
// ExtrasSupportDisplay (the support room): every rank unlocked in any
// playthrough is white and replays as a mock event, without a game;
// partners never met show nothing to choose.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/graphics/widgets/scroll_bar.h"
#include "engine/menus/menu_cursor.h"
#include "engine/platform/surface.h"
#include "engine/screens/base/support_replays.h"

namespace qv {

class GameContext;
class PanoramaBackground;
struct Affinity;
struct SupportPairPrefab;

// One row of the panel.
struct SupportPartner {
  std::string name;
  const Affinity* affinity = nullptr;
  Surface map_sprite;
  // Rank to font colour ("" the default colour), in rank order.
  std::vector<std::pair<std::string, std::string>> rank_colors;

  // Whether both draw the same (the same sprite picture).
  bool looks_like(const SupportPartner& other) const;
};

class SupportDisplay {
 public:
  static constexpr int LIMIT = 8;
  static constexpr Point TOPLEFT{100, 4};
  static constexpr int WIDTH = 140;
  static constexpr int HEIGHT = 152;

  explicit SupportDisplay(GameContext& context);
  virtual ~SupportDisplay();
  SupportDisplay(const SupportDisplay&) = delete;
  SupportDisplay& operator=(const SupportDisplay&) = delete;

  // Shows the unit's partners with both cursors on the first; nothing when
  // the unit is already shown.
  void update_entry(const std::string& unit_nid);
  // The other unit of every support pair of the shown unit, in catalog
  // order.
  std::vector<std::string> get_other_unit_nids() const;
  virtual int get_num_ranks(const std::string& partner) const;

  // Each gives whether the cursor moved; a held repeat never wraps.
  bool move_down(bool first_push);
  bool move_up(bool first_push);
  bool move_right(bool first_push);
  // At the first rank a fresh press reports no move (the screen gives the
  // focus back to the unit table); a held one stays in the panel.
  bool move_left(bool first_push);

  // Plays the conversation of the rank under the cursor; false when it may
  // not be seen.
  virtual bool click_selection();

  // Each visible rank letter's rectangle with its (row, rank).
  struct RankRect {
    int row;
    int rank;
    engine::Rect rect;
  };
  std::vector<RankRect> get_rects() const;
  // The mouse over a rank letter moves the cursors there, at most once
  // every 50 ms.
  void handle_mouse();
  void mouse_move(int row, int rank);

  void draw(Surface& surf);

  const std::optional<std::string>& unit_nid() const { return unit_nid_; }
  const std::vector<std::string>& options() const { return options_; }
  int char_idx() const { return char_idx_; }
  int rank_idx() const { return rank_idx_; }
  // The first partner of the 8 shown.
  int first_visible() const;

  bool draw_cursor = false;

  // The row of a partner; `hover`: the panel cursor is on it.
  SupportPartner _process_support_partner(const std::string& partner, bool hover) const;

 protected:
  // Makes `row` the partner's row, reusing its storage.
  virtual void fill_partner_row(SupportPartner& row, const std::string& partner, bool hover) const;
  // The nid of a database pair, spelt once per pair.
  const std::string& pair_nid(const SupportPairPrefab& prefab) const;
  // The first support pair joining the shown unit and the partner.
  const SupportPairPrefab* pair_with(const std::string& partner) const;
  std::optional<std::string> rank_under_cursor(const SupportPairPrefab& prefab) const;

  GameContext& context_;

 private:
  void clamp_rank();
  // Paints the background and the painted rows onto the canvas.
  void paint_rows();

  std::optional<std::string> unit_nid_;
  std::vector<std::string> options_;
  int char_idx_ = 0;
  int rank_idx_ = 0;
  std::int64_t next_scroll_time_ = 0;
  menus::Cursor cursor_;
  widgets::ScrollBar scroll_bar_;
  Surface bg_;
  Surface canvas_;  // the panel as last painted
  // The rows on the canvas; a frame makes its rows in `next_rows_`, whose
  // storage is reused from frame to frame.
  std::vector<SupportPartner> painted_rows_;
  std::vector<SupportPartner> next_rows_;
  struct PairNid {
    std::optional<std::string> unit1, unit2;
    std::string nid;
  };
  mutable std::vector<PairNid> pair_nids_;
};

class ExtrasSupportDisplay final : public SupportDisplay {
 public:
  ExtrasSupportDisplay(GameContext& context, bool fully_unlocked, SupportReplays replays);

  int get_num_ranks(const std::string& partner) const override;
  bool click_selection() override;

  // The replays' backdrop: the panorama "support_room_bg", else the
  // default panorama scrolling; null without either.
  std::unique_ptr<PanoramaBackground> get_background() const;

  bool fully_unlocked;

 protected:
  void fill_partner_row(SupportPartner& row, const std::string& partner, bool hover) const override;

 private:
  bool met(const std::string& unit_nid) const;

  SupportReplays replays_;
  // Replays every global support conversation whose condition holds for
  // the pair and rank, the largest priority first.
  void trigger(const std::string& unit1, const std::string& unit2, const std::string& rank) const;
};

}  // namespace qv
