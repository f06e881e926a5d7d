#include "engine/rules/phase_in.h"

#include <algorithm>
#include <cmath>

#include "data/database/database.h"
#include "engine/core/engine_images.h"
#include "engine/core/settings.h"
#include "engine/game/controllers/map_cursor.h"
#include "engine/game/game_state.h"
#include "engine/platform/engine.h"
#include "engine/sound/sound_thread.h"

namespace qv {
namespace {

constexpr int kHalf = PhaseIn::t_display / 2;  // 684 ms
constexpr int kWorkWidth = 240;
constexpr int kWorkHeight = 64;  // half the screen height less 16
constexpr int kCell = 16;

// The cursor at the player's phase: where it seeks by itself when the
// setting asks, else where the player left it.
void place_player_cursor() {
  MapCursor* cursor = game().cursor.get();
  if (!cursor) return;
  if (settings().is_on(setting::autocursor)) {
    cursor->autocursor();
    return;
  }
  const Value* stored = game().memory().find("previous_cursor_position");
  if (stored && stored->is_sequence() && stored->items().size() == 2 && stored->items()[0].is_int() &&
      stored->items()[1].is_int()) {
    cursor->set_pos(Point{static_cast<int>(stored->items()[0].as_int()), static_cast<int>(stored->items()[1].as_int())});
  } else {
    cursor->autocursor();
  }
}

}  // namespace

PhaseIn::BannerPlacement PhaseIn::banner_at(std::int64_t p) {
  if (p < t_begin) {
    const double d = static_cast<double>(p) / t_begin;
    return {t_begin * (1 - d), (1 - d) * (1 - d)};
  }
  if (p < t_begin + t_main) return {0, 0};
  const double d = static_cast<double>(p - t_begin - t_main) / t_end;
  return {-t_end * d, d * d};
}

PhaseIn::Wipe PhaseIn::wipe_at(std::int64_t p) {
  if (p < kHalf) {
    const double d = static_cast<double>(p) / kHalf;
    return {static_cast<int>(kWorkHeight * d), static_cast<int>(118 * std::sqrt(d)), static_cast<int>(2 + 16 * d)};
  }
  const double d = static_cast<double>(p - kHalf) / kHalf;
  return {static_cast<int>(kWorkHeight * (1 - d)), static_cast<int>(118 - 118 * d * d), static_cast<int>(16 * d)};
}

PhaseIn::PhaseIn(NID name_) : name(std::move(name_)) {}

void PhaseIn::begin() {
  starting_time = game().get_time();
  const Team* team = db().teams.get(name);
  const std::string sound =
      team && team->phase_change_sound_effect ? *team->phase_change_sound_effect : std::string("Next Turn");
  get_sound_thread().play_sfx(sound);
  if (name == "player") place_player_cursor();

  const std::string plain = "turnbanner_" + name;
  banner_ = Surface();
  const auto* held = game().teams.find(name);
  if (held && *held && (*held)->combat_color_diverged())
    banner_ = engine_images().get(plain + "_" + (*held)->combat_color);
  if (!banner_) banner_ = engine_images().get(plain);
  transition_ = engine_images().get("phase_transition");
}

bool PhaseIn::update() const {
  return starting_time && game().get_time() - *starting_time >= t_display;
}

void PhaseIn::fill_cells(Surface& work, int step, bool first_half, bool first_copy) const {
  engine::fill(work, engine::Color{0, 0, 0, 0});
  if (!transition_) return;
  const int shift = first_copy ? 4 : 1;
  for (int i = 0; i < kWorkWidth / kCell; ++i) {
    for (int j = 0; j < kWorkHeight / kCell; ++j) {
      const int k = static_cast<int>(1.5 * step - (i - (j % 2)) / 2.0 + j / 2.0 - shift);
      int frame;
      if (first_half)
        frame = k <= 8 ? 8 : (k < 16 ? 16 - k : 0);
      else
        frame = std::clamp(k, 0, 8);
      engine::blit(work, transition_, {kCell * i, kCell * j}, engine::Rect{kCell * frame, 0, kCell, kCell});
    }
  }
}

Surface& PhaseIn::draw(Surface& surf) {
  if (!starting_time) return surf;
  const std::int64_t p = std::min<std::int64_t>(game().get_time() - *starting_time, t_display);

  if (banner_) {
    const BannerPlacement placement = banner_at(p);
    const Surface shown = engine_images().make_translucent(banner_, placement.translucence);
    const int x = static_cast<int>(placement.offset) + 120 - banner_.get_width() / 2;
    const int y = 80 - banner_.get_height() / 2;
    engine::blit(surf, shown, {x, y});
  }

  const Wipe wipe = wipe_at(p);
  if (wipe.height <= 0) return surf;
  if (!top_work_) top_work_ = engine::create_surface({kWorkWidth, kWorkHeight}, true);
  if (!bottom_work_) bottom_work_ = engine::create_surface({kWorkWidth, kWorkHeight}, true);
  const bool first_half = p < kHalf;
  fill_cells(top_work_, wipe.step, first_half, true);
  fill_cells(bottom_work_, wipe.step, first_half, false);
  const engine::Color fade{255, 255, 255, static_cast<std::uint8_t>(std::clamp(wipe.alpha, 0, 255))};
  engine::fill(top_work_, fade, std::nullopt, engine::BLEND_RGBA_MULT);
  engine::fill(bottom_work_, fade, std::nullopt, engine::BLEND_RGBA_MULT);
  engine::blit(surf, top_work_, {0, 0}, engine::Rect{0, 0, kWorkWidth, wipe.height});
  engine::blit(surf, bottom_work_, {0, 160 - wipe.height},
               engine::Rect{0, kWorkHeight - wipe.height, kWorkWidth, wipe.height});
  return surf;
}

}  // namespace qv
