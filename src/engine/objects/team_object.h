#pragma once
// TeamObject: a team's current palettes in play, which events may change.

#include <memory>
#include <optional>
#include <string>

#include "utilities/types.h"
#include "utilities/value.h"

namespace qv {

struct Team;

struct TeamObject {
  NID nid;
  std::optional<std::string> map_sprite_palette;
  std::optional<std::string> combat_variant_palette;
  std::string combat_color = "red";

  // The database team's nid and three palette members.
  static std::shared_ptr<TeamObject> from_prefab(const Team& prefab);

  // Replaces each member given a non-empty value and keeps the others.
  void change_palettes(const std::optional<std::string>& map_sprite = std::nullopt,
                       const std::optional<std::string>& combat_variant = std::nullopt,
                       const std::optional<std::string>& color = std::nullopt);
  // Whether the combat colour differs from the database team's (true when
  // the database has no such team).
  bool combat_color_diverged() const;

  // nid, map_sprite_palette, combat_variant_palette, combat_color.
  Value save() const;
  // `nid` is required; palettes nothing and `combat_color` "red" when
  // missing.
  static std::shared_ptr<TeamObject> restore(const Value& s_dict);
};

}  // namespace qv
