#pragma once
// UnitSpriteContext: what the unit map sprites ask of the rest of the game:
// the team objects' colours, the skill and item hooks that change how a
// unit is drawn, the cursor, free roam, the threat overlay, the action
// log's hovered unit, the current map combat and the talk options. The
// team colours and the hooks come from the game object and the hook
// dispatchers. The game installs its own answers to the rest as the pieces
// that give them arrive; until then those questions get the neutral answer
// written beside them (no cursor, no combat), and sounds go to the
// program's sound controller.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/graphics/sprites/image_effects.h"
#include "utilities/types.h"

namespace qv {

class ItemObject;
class UnitObject;

class UnitSpriteContext {
 public:
  virtual ~UnitSpriteContext() = default;

  // --- Team objects of the running game ---
  // False before the game has made its team objects.
  virtual bool has_teams() const;
  // Nothing for a team the game does not hold.
  virtual std::optional<NID> team_map_sprite_palette(std::string_view team) const;
  virtual std::optional<std::string> team_combat_color(std::string_view team) const;

  // --- Hooks ---
  // The skill and item hooks, asked of the unit's skills and items through
  // the hook dispatchers.
  // The sprite variant the skills give; the unit's own without an answer.
  virtual std::optional<std::string> change_variant(const UnitObject& unit) const;
  virtual std::optional<NID> change_map_palette(const UnitObject& unit) const;
  // Each answer (colour, period, width, add) as a tint; a malformed answer
  // is left out with one warning.
  virtual std::vector<FlickerTint> unit_sprite_flicker_tint(const UnitObject& unit) const;
  // Product of the answers; 0 draws the sprite opaque.
  virtual double unit_sprite_alpha_tint(const UnitObject& unit) const;
  // Nids of the contingent animations to draw.
  virtual std::vector<NID> should_draw_anim(const UnitObject& unit) const;
  // The item hook target_icon(unit, item, current).
  virtual std::vector<std::string> item_target_icon(const UnitObject& unit, const ItemObject& item,
                                                    const UnitObject& current) const;
  // The skill hook target_icon(current, unit).
  virtual std::vector<std::string> skill_target_icon(const UnitObject& current, const UnitObject& unit) const;

  // --- Screens, cursor and board ---
  // The name of the top state of the game's stack.
  virtual std::string top_state() const;
  virtual bool free_roam() const { return false; }
  // The unit free roam moves, or null.
  virtual const UnitObject* roam_unit() const { return nullptr; }
  // Whether the free-roam screen found a closest unit with a talk option.
  virtual bool roam_talk_found() const { return false; }
  // Whether the free-roam screen has a region to visit.
  virtual bool roam_region_found() const { return false; }
  // The initiative tracker's current unit, or null.
  virtual const UnitObject* initiative_current_unit() const { return nullptr; }
  // The cursor: whether it is drawn, where it stands, its chosen unit and
  // the unit under it.
  virtual bool cursor_shown() const { return false; }
  virtual std::optional<Point> cursor_position() const { return std::nullopt; }
  virtual const UnitObject* cursor_unit() const { return nullptr; }
  virtual const UnitObject* unit_under_cursor() const { return nullptr; }
  // Whether the threat overlay shows and displays this unit by itself.
  virtual bool threat_shown_for(const UnitObject& /*unit*/) const { return false; }
  // The action log's hovered unit, or null.
  virtual const UnitObject* hovered_unit() const { return nullptr; }
  // The current map combat's fighters, or null.
  virtual const UnitObject* combat_attacker() const { return nullptr; }
  virtual const UnitObject* combat_defender() const { return nullptr; }
  // (speaker, listener) is a talk option and not a hidden one.
  virtual bool talk_option(std::string_view /*speaker*/, std::string_view /*listener*/) const { return false; }
  // The unit of that nid, or null.
  virtual UnitObject* get_unit(std::string_view nid) const;

  // --- Sound ---
  virtual void play_sfx(std::string_view name) const;
};

// The installed context; a null pointer puts back the neutral one.
void install_unit_sprite_context(std::shared_ptr<UnitSpriteContext> context);
const UnitSpriteContext& unit_sprite_context();

}  // namespace qv
