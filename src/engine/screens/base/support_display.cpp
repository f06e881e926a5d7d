/*
 * Keeps a two-part cursor, partner row and rank column, over the support partners of one unit and
 * draws the panel around it. update_entry fills the partner list that moving, clicking and drawing
 * all index, so nothing shows before it has run. Each frame describes its visible rows afresh, and
 * the cached canvas is repainted only when they differ from the rows last painted or no canvas
 * exists yet. The support room's variant overrides the rank count, the row contents and the click,
 * reading unlocks from the persistent records instead of a running game.
 */
#include "engine/screens/base/support_display.h"

#include <algorithm>
#include <cstring>

#include "data/database/database.h"
#include "data/resources/panorama.h"
#include "data/resources/resources.h"
#include "engine/actions/action_runner.h"
#include "engine/actions/record_actions.h"
#include "engine/core/memory_objects.h"
#include "engine/core/state_machine.h"
#include "engine/game/controllers/event_queue.h"
#include "engine/game/game_context.h"
#include "engine/game/game_state.h"
#include "engine/game/persistent_records.h"
#include "engine/graphics/sprites/icons.h"
#include "engine/graphics/sprites/panorama_background.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/graphics/text/text_render.h"
#include "engine/core/input_manager.h"
#include "engine/map/map_sprite.h"
#include "engine/map/map_sprite_registry.h"
#include "engine/objects/unit_object.h"
#include "engine/platform/frame_time.h"
#include "engine/platform/surface_ops.h"
#include "engine/rules/conditions.h"
#include "engine/rules/support_controller.h"
#include "engine/rules/support_pair.h"
#include "engine/screens/base/side_panel.h"
#include "utilities/logging.h"

namespace qv {

namespace {

constexpr int kRowHeight = 16;
constexpr int kNameX = 25;
constexpr int kAffinityX = 72;
constexpr int kRankX = 90;
constexpr int kRankStep = 10;
constexpr Point kWordsAt{120, 11};
constexpr Point kScrollBarAt{240, 4};
constexpr int kCursorX = 182;
constexpr int kCursorY = 24;
constexpr std::int64_t kMouseDelay = 50;
constexpr int kScrollRow = 4;  // the cursor's row while the list scrolls

// The two units are unordered: a pair stored as (A, B) also matches a query for (B, A). A slot
// without a value equals no name, so a half-filled pair joins nobody.
bool joins(const SupportPairPrefab& prefab, std::string_view a, std::string_view b) {
  return (prefab.unit1 == a && prefab.unit2 == b) || (prefab.unit1 == b && prefab.unit2 == a);
}

// Catalog order decides when several pairs join the same two units. The pointer refers to the
// database's own entry.
const SupportPairPrefab* first_pair(const Database& database, std::string_view a, std::string_view b) {
  for (const SupportPairPrefab& prefab : database.support_pairs)
    if (joins(prefab, a, b)) return &prefab;
  return nullptr;
}

// A null sprite becomes an empty surface, which paint_rows tests for before blitting.
Surface sprite_image(MapSprite* sprite, std::string_view state) {
  return sprite ? sprite->create_image(state) : Surface();
}

// The black "passive" silhouette of a database unit.
Surface silhouette(const Database& database, const std::string& unit_nid) {
  const UnitPrefab* prefab = database.units.get(unit_nid);
  return prefab ? sprite_image(load_map_sprite(*prefab, "black"), "passive") : Surface();
}

const Affinity* affinity_of(const Database& database, const std::optional<std::string>& nid) {
  return nid ? database.affinities.get(*nid) : nullptr;
}

}  // namespace

SupportDisplay::SupportDisplay(GameContext& context)
    : context_(context), bg_(side_panel(context.services().sprites(), WIDTH, HEIGHT, "menu_bg_base", "menu_shimmer2")) {}

SupportDisplay::~SupportDisplay() = default;

void SupportDisplay::update_entry(const std::string& unit_nid) {
  // Reporting the same unit again must not send the cursors back to the first partner and rank.
  if (unit_nid_ == unit_nid) return;
  unit_nid_ = unit_nid;
  options_ = get_other_unit_nids();
  char_idx_ = 0;
  rank_idx_ = 0;
}

std::vector<std::string> SupportDisplay::get_other_unit_nids() const {
  std::vector<std::string> partners;
  if (!unit_nid_) return partners;
  for (const SupportPairPrefab& prefab : context_.services().database().support_pairs) {
    // A pair whose other slot has no value adds no row.
    if (prefab.unit1 == *unit_nid_ && prefab.unit2) partners.push_back(*prefab.unit2);
    else if (prefab.unit2 == *unit_nid_ && prefab.unit1) partners.push_back(*prefab.unit1);
  }
  return partners;
}

// One rank per requirement, and zero when no pair joins the two units. The call is virtual, so
// clamp_rank, move_right and get_rects also follow the support room's different count.
int SupportDisplay::get_num_ranks(const std::string& partner) const {
  const SupportPairPrefab* prefab = pair_with(partner);
  return prefab ? static_cast<int>(prefab->requirements.size()) : 0;
}

const SupportPairPrefab* SupportDisplay::pair_with(const std::string& partner) const {
  return unit_nid_ ? first_pair(context_.services().database(), *unit_nid_, partner) : nullptr;
}

std::optional<std::string> SupportDisplay::rank_under_cursor(const SupportPairPrefab& prefab) const {
  // The index can be out of range even after clamp_rank: a pair without requirements leaves it at
  // 0, and 0 >= 0 gives no rank. A requirement may also carry no rank itself, so callers have to
  // test the result either way.
  if (rank_idx_ < 0 || static_cast<std::size_t>(rank_idx_) >= prefab.requirements.size()) return std::nullopt;
  return prefab.requirements[static_cast<std::size_t>(rank_idx_)].support_rank;
}

// Partners can have different numbers of ranks, so each change of partner has to pull the rank
// cursor back into range. Going from index 3 to a partner with two ranks gives 1; a partner
// without ranks, or an empty list, gives 0.
void SupportDisplay::clamp_rank() {
  const int ranks = options_.empty() ? 0 : get_num_ranks(options_[static_cast<std::size_t>(char_idx_)]);
  rank_idx_ = std::clamp(rank_idx_, 0, std::max(0, ranks - 1));
}

bool SupportDisplay::move_down(bool first_push) {
  const int count = static_cast<int>(options_.size());
  bool moved = true;
  // With an empty list 0 + 1 < 0 fails and the wrap needs more than one partner, so the index
  // stays 0 and no move is reported.
  if (char_idx_ + 1 < count) ++char_idx_;
  else if (first_push && count > 1) char_idx_ = 0;
  else moved = false;
  clamp_rank();
  return moved;
}

bool SupportDisplay::move_up(bool first_push) {
  const int count = static_cast<int>(options_.size());
  bool moved = true;
  if (char_idx_ > 0) --char_idx_;
  else if (first_push && count > 1) char_idx_ = count - 1;
  else moved = false;
  clamp_rank();
  return moved;
}

bool SupportDisplay::move_right(bool first_push) {
  if (options_.empty()) return false;
  // The virtual count is taken afresh, so an unmet partner in the support room has zero ranks and
  // the cursor can neither step nor wrap.
  const int ranks = get_num_ranks(options_[static_cast<std::size_t>(char_idx_)]);
  if (rank_idx_ + 1 < ranks) {
    ++rank_idx_;
    return true;
  }
  if (first_push && ranks > 1) {
    rank_idx_ = 0;
    return true;
  }
  return false;
}

// This direction does not wrap to the last rank. A held press at rank 0 reports true although the
// index stays where it is.
bool SupportDisplay::move_left(bool first_push) {
  if (rank_idx_ > 0) {
    --rank_idx_;
    return true;
  }
  return !first_push;
}

// Resolves the cursor to a pair and a rank, then fires "on_support" either as a replay of an
// unlocked rank or as the first viewing of a locked one. A rank in neither list returns false and
// fires nothing.
bool SupportDisplay::click_selection() {
  if (options_.empty() || !unit_nid_) return false;
  const std::string& partner = options_[static_cast<std::size_t>(char_idx_)];
  const SupportPairPrefab* prefab = pair_with(partner);
  if (!prefab) return false;
  GameState& g = context_.game_state();
  SupportPair* pair = g.supports ? g.supports->create_pair(prefab->nid()) : nullptr;
  const std::optional<std::string> rank = rank_under_cursor(*prefab);
  if (!pair || !rank) return false;
  // The lambda captures locals by reference, which is sound because it is called only within this
  // function.
  const auto fire = [&](bool is_replay) {
    EventTrigger trigger{"on_support"};
    trigger.unit1 = g.get_unit(*unit_nid_);
    trigger.unit2 = g.get_unit(partner);
    trigger.extra = Value::dict({{"support_rank_nid", Value(*rank)}, {"is_replay", Value(is_replay)}});
    g.events->trigger(trigger);
  };
  if (std::ranges::count(pair->unlocked_ranks, *rank) > 0) {
    fire(true);
    return true;
  }
  // can_support gates only the first viewing; a rank already unlocked was replayed above without
  // asking it.
  if (pair->can_support(*g.supports) && std::ranges::count(pair->locked_ranks, *rank) > 0) {
    // The event is triggered while the rank is still locked, and the action that unlocks it is
    // applied afterwards.
    fire(false);
    action::apply(std::make_shared<UnlockSupportRank>(g, pair->nid, *rank));
    return true;
  }
  return false;
}

bool SupportPartner::looks_like(const SupportPartner& other) const {
  // Affinities are compared by address, which is enough for rows that point at entries of the same
  // database.
  return name == other.name && affinity == other.affinity && map_sprite.same_as(other.map_sprite) &&
         rank_colors == other.rank_colors;
}

SupportPartner SupportDisplay::_process_support_partner(const std::string& partner, bool hover) const {
  SupportPartner row;
  fill_partner_row(row, partner, hover);
  return row;
}

// Looks the pair up by its two unit slots in stored order and builds the nid only on a miss. The
// reference points into a vector that can grow, so use it before another call adds a pair.
const std::string& SupportDisplay::pair_nid(const SupportPairPrefab& prefab) const {
  for (const PairNid& known : pair_nids_)
    if (known.unit1 == prefab.unit1 && known.unit2 == prefab.unit2) return known.nid;
  pair_nids_.push_back({prefab.unit1, prefab.unit2, prefab.nid()});
  return pair_nids_.back().nid;
}

void SupportDisplay::fill_partner_row(SupportPartner& row, const std::string& partner, bool hover) const {
  GameState& g = context_.game_state();
  // The row may still hold an earlier frame's contents. Name and sprite are assigned on both
  // branches below, but affinity and ranks are filled only under conditions, so they have to be
  // reset here.
  row.affinity = nullptr;
  row.rank_colors.clear();
  const std::shared_ptr<UnitObject> shown = unit_nid_ ? g.get_unit(*unit_nid_) : nullptr;
  const std::shared_ptr<UnitObject> other = g.get_unit(partner);
  // The partner appears as itself only when both units exist in the game and share a party.
  // Otherwise the name is hidden and the sprite is a silhouette, while the affinity from the
  // database and the rank letters still show.
  if (other && shown && other->party == shown->party) {
    row.map_sprite = sprite_image(load_map_sprite(*other, other->team),
                                  other->dead ? "gray" : hover ? "active" : "passive");
    row.name.assign(other->name ? *other->name : other->nid);
    row.affinity = affinity_of(context_.services().database(), other->affinity);
  } else {
    row.name.assign("---");
    row.map_sprite = silhouette(context_.services().database(), partner);
    if (const UnitPrefab* prefab = context_.services().database().units.get(partner)) row.affinity = affinity_of(context_.services().database(), prefab->affinity);
  }
  if (const SupportPairPrefab* prefab = pair_with(partner)) {
    const SupportPair* pair = g.supports ? g.supports->create_pair(pair_nid(*prefab)) : nullptr;
    for (const SupportRankRequirement& requirement : prefab->requirements) {
      // A requirement without a rank still takes an entry, an empty one, so that positions in
      // rank_colors match rank_idx_, which indexes the requirements.
      const std::string rank = requirement.support_rank.value_or("");
      std::string_view colour = "grey";
      // Locked ranks are the reached ones whose conversation waits. Without a pair object every
      // rank stays grey.
      if (pair && std::ranges::count(pair->locked_ranks, rank) > 0) colour = "green";
      else if (pair && std::ranges::count(pair->unlocked_ranks, rank) > 0) colour = "";
      row.rank_colors.emplace_back(rank, colour);
    }
  }
}

int SupportDisplay::first_visible() const {
  const int count = static_cast<int>(options_.size());
  // Keeps the cursor on the fifth visible row except near the ends. With 20 partners, cursor 2
  // gives 0, cursor 10 gives 6, and cursor 19 gives 15, cut to 12 so that the last page stays
  // full. With 8 or fewer the result is 0.
  return std::clamp(char_idx_ - kScrollRow, 0, std::max(0, count - LIMIT));
}

std::vector<SupportDisplay::RankRect> SupportDisplay::get_rects() const {
  std::vector<RankRect> rects;
  const int first = first_visible();
  const int shown = std::min(LIMIT, static_cast<int>(options_.size()) - first);
  for (int i = 0; i < shown; ++i) {
    const int ranks = get_num_ranks(options_[static_cast<std::size_t>(first + i)]);
    // Rectangles are in screen coordinates. The third letter of the second row (r = 2, i = 1)
    // starts at x 100 + 90 + 20 = 210 and y 16 + 24 = 40. kCursorY already includes the panel's
    // top: 4 plus the text's offset of 20.
    for (int r = 0; r < ranks; ++r)
      rects.push_back({i, r, {TOPLEFT.x + kRankX + kRankStep * r, kRowHeight * i + kCursorY, kRankStep, kRowHeight}});
  }
  return rects;
}

void SupportDisplay::handle_mouse() {
  const std::optional<engine::Point> mouse = context_.services().input().get_mouse_position();
  if (!mouse) return;
  for (const RankRect& rank : get_rects()) {
    const engine::Rect& r = rank.rect;
    // The right and bottom edges are excluded so that neighbours never both match: x 199 belongs
    // to the first letter and x 200 to the second.
    if (r.x <= mouse->x && mouse->x < r.x + r.w && r.y <= mouse->y && mouse->y < r.y + r.h) {
      mouse_move(rank.row, rank.rank);
      return;
    }
  }
}

void SupportDisplay::mouse_move(int row, int rank) {
  const std::int64_t now = engine::get_time();
  if (now < next_scroll_time_) return;
  next_scroll_time_ = now + kMouseDelay;
  // The row counts from the top of the visible list, and moving the cursor can scroll that list
  // under a still mouse. With 20 partners and the list at its top, resting on row 7 selects 7,
  // then 10, 13, 16 and 19, one step per delay.
  char_idx_ = std::clamp(first_visible() + row, 0, std::max(0, static_cast<int>(options_.size()) - 1));
  rank_idx_ = rank;
  clamp_rank();
}

void SupportDisplay::paint_rows() {
  // The background's pixels are copied over the last panel (the same as
  // blending them over a cleared one, at a fraction of the cost).
  if (!canvas_) canvas_ = engine::create_surface({WIDTH, HEIGHT}, true);
  // The row copy moves WIDTH four-byte pixels for HEIGHT rows, so it needs surfaces of equal size.
  // Any other background is blended instead, and then the canvas must be cleared first or the old
  // rows would show through.
  if (bg_.get_size() == canvas_.get_size()) {
    for (int y = 0; y < HEIGHT; ++y)
      std::memcpy(canvas_.row(y), bg_.row(y), static_cast<std::size_t>(WIDTH) * sizeof(std::uint32_t));
  } else {
    engine::fill(canvas_, {0, 0, 0, 0});
    engine::blit(canvas_, bg_, {0, 0});
  }
  for (std::size_t i = 0; i < painted_rows_.size(); ++i) {
    const SupportPartner& row = painted_rows_[i];
    const int y = kRowHeight * static_cast<int>(i);
    render_text(canvas_, {"text"}, {row.name}, {""}, {kNameX, y + 20});
    if (row.affinity) draw_item(canvas_, icon_ref(*row.affinity), {kAffinityX, y + 19});
    for (std::size_t r = 0; r < row.rank_colors.size(); ++r)
      render_text(canvas_, {"text"}, {row.rank_colors[r].first}, {row.rank_colors[r].second},
                  {kRankX + kRankStep * static_cast<int>(r), y + 20});
  }
  // Sprites get a second pass so that no later row's text or icon covers a sprite reaching into
  // it. The offset of -20 cuts the picture's left 20 columns off at the canvas edge.
  for (std::size_t i = 0; i < painted_rows_.size(); ++i)
    if (painted_rows_[i].map_sprite)
      engine::blit(canvas_, painted_rows_[i].map_sprite, {-20, kRowHeight * static_cast<int>(i) - 4});
}

void SupportDisplay::draw(Surface& surf) {
  if (!unit_nid_) return;
  const int first = first_visible();
  const int shown = std::max(0, std::min(LIMIT, static_cast<int>(options_.size()) - first));
  // Resizing keeps the strings and vectors of the surviving rows for reuse, which is why
  // fill_partner_row must overwrite every field.
  next_rows_.resize(static_cast<std::size_t>(shown));
  for (int i = 0; i < shown; ++i) {
    const int index = first + i;
    fill_partner_row(next_rows_[static_cast<std::size_t>(i)], options_[static_cast<std::size_t>(index)],
                     draw_cursor && index == char_idx_);
  }
  // The canvas is painted again only when a row looks different (a sprite
  // animates, the list scrolls, a rank is reached).
  if (!canvas_ || !std::ranges::equal(next_rows_, painted_rows_, [](const SupportPartner& a, const SupportPartner& b) {
        return a.looks_like(b);
      })) {
    // The swap makes the new rows the painted ones, which paint_rows reads, and leaves the old
    // ones as storage for the next frame.
    std::swap(painted_rows_, next_rows_);
    paint_rows();
  }
  engine::blit(surf, canvas_, TOPLEFT);
  engine::blit(surf, context_.services().sprites().get("support_words", ""), kWordsAt);
  if (static_cast<int>(options_.size()) > LIMIT)
    scroll_bar_.draw(surf, kScrollBarAt, first, LIMIT, static_cast<int>(options_.size()));
  // The cursor goes straight onto the target, so its animation never forces a repaint of the
  // canvas. At rank 0 it starts at x 182, 8 pixels left of the letter at 190.
  if (draw_cursor) {
    cursor_.update();
    cursor_.draw(surf, context_.services().sprites(), kCursorX + kRankStep * rank_idx_, kCursorY + kRowHeight * (char_idx_ - first));
  }
}

// --- the support room -------------------------------------------------------

ExtrasSupportDisplay::ExtrasSupportDisplay(GameContext& context, bool fully_unlocked, SupportReplays replays)
    : SupportDisplay(context), fully_unlocked(fully_unlocked), replays_(std::move(replays)) {}

bool ExtrasSupportDisplay::met(const std::string& unit_nid) const {
  return fully_unlocked || RECORDS().check_unit_loaded(unit_nid);
}

int ExtrasSupportDisplay::get_num_ranks(const std::string& partner) const {
  // Zero ranks for an unmet partner hold the rank cursor at 0 and give the row no rectangles for
  // the mouse to hit.
  return met(partner) ? SupportDisplay::get_num_ranks(partner) : 0;
}

void ExtrasSupportDisplay::fill_partner_row(SupportPartner& row, const std::string& partner, bool hover) const {
  // All four fields are cleared because a partner missing from the database sets no name, sprite
  // or affinity below.
  row.name.clear();
  row.affinity = nullptr;
  row.map_sprite = Surface();
  row.rank_colors.clear();
  if (!met(partner)) {
    row.name.assign("---");
    row.map_sprite = silhouette(context_.services().database(), partner);
    return;
  }
  if (const UnitPrefab* prefab = context_.services().database().units.get(partner)) {
    row.name.assign(prefab->name ? *prefab->name : partner);
    row.map_sprite = sprite_image(load_map_sprite(*prefab, "player"), hover ? "active" : "passive");
    row.affinity = affinity_of(context_.services().database(), prefab->affinity);
  }
  if (const SupportPairPrefab* pair = pair_with(partner)) {
    for (const SupportRankRequirement& requirement : pair->requirements) {
      const std::string rank = requirement.support_rank.value_or("");
      // There is no green here: a rank is either unlocked or grey, since no conversation waits in
      // this room.
      const bool unlocked = fully_unlocked || RECORDS().check_support_unlocked(pair_nid(*pair), rank);
      row.rank_colors.emplace_back(rank, unlocked ? "" : "grey");
    }
  }
}

bool ExtrasSupportDisplay::click_selection() {
  if (options().empty() || !unit_nid()) return false;
  const std::string& partner = options()[static_cast<std::size_t>(char_idx())];
  const SupportPairPrefab* prefab = pair_with(partner);
  // rank_under_cursor reads the pair's requirements, not get_num_ranks, so index 0 could still
  // name a rank of an unmet partner; met() has to be asked separately.
  if (!prefab || !met(partner)) return false;
  const std::optional<std::string> rank = rank_under_cursor(*prefab);
  if (!rank || !(fully_unlocked || RECORDS().check_support_unlocked(prefab->nid(), *rank))) return false;
  trigger(*unit_nid(), partner, *rank);
  return true;
}

std::unique_ptr<PanoramaBackground> ExtrasSupportDisplay::get_background() const {
  if (std::shared_ptr<Panorama> panorama = context_.services().resources().panoramas.get_shared("support_room_bg"))
    return std::make_unique<PanoramaBackground>(std::move(panorama));
  if (std::shared_ptr<Panorama> fallback = context_.services().resources().panoramas.get_shared("default_background")) {
    auto scrolling = std::make_unique<ScrollingBackground>(std::move(fallback));
    scrolling->scroll_speed = 50;
    return scrolling;
  }
  return nullptr;
}

void ExtrasSupportDisplay::trigger(const std::string& unit1, const std::string& unit2, const std::string& rank) const {
  EventTrigger record{"on_support"};
  // Uses the same keys as the base panel's replay, so conditions can read the rank and is_replay
  // the same way in both places.
  record.extra = Value::dict({{"support_rank_nid", Value(rank)}, {"is_replay", Value(true)}});
  // The conversation's conditions see the two database units as units
  // of the player's; no game holds them.
  const auto stand_in = [this](const std::string& nid) {
    // Only the nid and the name are set; everything else stays as the constructor leaves it.
    auto unit = std::make_shared<UnitObject>(nid);
    if (const UnitPrefab* prefab = context_.services().database().units.get(nid)) unit->name = prefab->name;
    return unit;
  };
  record.unit1 = stand_in(unit1);
  record.unit2 = stand_in(unit2);
  ConditionArgs args{record.unit1, record.unit2, std::nullopt, record.to_args()};
  std::vector<const EventPrefab*> events;
  for (const EventPrefab& prefab : context_.services().database().events) {
    if (prefab.trigger != "on_support" || !prefab.level_nid.empty()) continue;
    // A condition that throws is logged and drops only its own event; the remaining ones are still
    // tried.
    try {
      if (conditions::evaluate(prefab.condition, args).truthy()) events.push_back(&prefab);
    } catch (const std::exception&) {
      QV_ERROR("Condition {{{}}} could not be evaluated", prefab.condition);
    }
  }
  // Sorts by ascending priority and keeps catalog order among equals: priorities 5, 1, 5 become 1,
  // 5, 5. A priority that is neither an integer nor a float counts as 0.
  std::ranges::stable_sort(events, {}, [](const EventPrefab* prefab) {
    const Value& priority = prefab->priority;
    return priority.is_int() ? static_cast<double>(priority.as_int()) : priority.is_float() ? priority.as_float() : 0.0;
  });
  // Calling an empty std::function would throw, so the missing replay maker is reported and
  // nothing is pushed.
  if (!replays_) {
    QV_WARNING("Support conversations of {} and {} cannot be replayed here", unit1, unit2);
    return;
  }
  // The background maker captures this display, so it may be called only while the display exists.
  replays_(context_.memory_objects(), "extra_support", events, [this] { return get_background(); });
  // One state is pushed per stored replay, so the two counts must stay equal.
  for (std::size_t i = 0; i < events.size(); ++i) context_.state().change("mock_event");
}

}  // namespace qv
