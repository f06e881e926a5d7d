#include "engine/game/restore_rules.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <map>

#include "data/database/database.h"
#include "data/database/region.h"

namespace qv {

std::optional<Point> nearest_free_tile(Point wanted, int width, int height,
                                       const std::function<bool(Point)>& taken) {
  if (width <= 0 || height <= 0) return std::nullopt;
  const Point from{std::clamp(wanted.x, 0, width - 1), std::clamp(wanted.y, 0, height - 1)};
  const auto on_map = [&](Point pos) { return pos.x >= 0 && pos.x < width && pos.y >= 0 && pos.y < height; };
  // Every tile lies within width + height of every other.
  for (int r = 0; r <= width + height; ++r)
    for (int x = -r; x <= r; ++x) {
      const int rest = r - std::abs(x);
      for (const int y : {-rest, rest}) {
        const Point pos{from.x + x, from.y + y};
        if (on_map(pos) && !taken(pos)) return pos;
        if (rest == 0) break;
      }
    }
  return std::nullopt;
}

std::optional<std::string> fit_region_to_map(Region& region, int width, int height) {
  std::string changes;
  const auto note = [&](const std::string& change) { changes += (changes.empty() ? "" : "; ") + change; };
  if (region.size.x < 1 || region.size.y < 1) {
    note(fmt::format("size ({}, {}) made at least one tile", region.size.x, region.size.y));
    region.size = {std::max(region.size.x, 1), std::max(region.size.y, 1)};
  }
  if (region.position) {
    const Point pos = *region.position;
    const std::int64_t right = std::int64_t{pos.x} + region.size.x - 1;
    const std::int64_t bottom = std::int64_t{pos.y} + region.size.y - 1;
    if (right < 0 || bottom < 0 || pos.x >= width || pos.y >= height) {
      note(fmt::format("({}, {}) is outside the {}x{} map; the region leaves the map", pos.x, pos.y, width, height));
      region.position.reset();
    } else {
      const Point top_left{std::max(pos.x, 0), std::max(pos.y, 0)};
      const Point size{static_cast<int>(std::min<std::int64_t>(right, width - 1)) - top_left.x + 1,
                       static_cast<int>(std::min<std::int64_t>(bottom, height - 1)) - top_left.y + 1};
      if (top_left != pos || size != region.size) {
        note(fmt::format("({}, {}) size ({}, {}) clipped to the {}x{} map: ({}, {}) size ({}, {})", pos.x, pos.y,
                         region.size.x, region.size.y, width, height, top_left.x, top_left.y, size.x, size.y));
        region.position = top_left;
        region.size = size;
      }
    }
  }
  if ((region.region_type == RegionType::FOG || region.region_type == RegionType::VISION) && region.sub_nid) {
    const std::string& text = *region.sub_nid;
    long long radius = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), radius);
    const long long limit = std::int64_t{width} + height;
    if ((error == std::errc() && end == text.data() + text.size() && radius > limit) ||
        (error == std::errc::result_out_of_range && text.front() != '-')) {
      note(fmt::format("radius {} bounded by the {}x{} map to {}", text, width, height, limit));
      region.sub_nid = std::to_string(limit);
    }
  }
  if (changes.empty()) return std::nullopt;
  return changes;
}

std::vector<std::pair<std::size_t, std::string>> impossible_carries(const std::vector<Carry>& carries,
                                                                    const std::set<std::string>& present,
                                                                    const std::set<std::string>& gone) {
  std::map<std::string, std::string> carried_by;
  for (const Carry& carry : carries)
    if (carry.carried) carried_by.emplace(carry.carrier, *carry.carried);
  std::vector<std::pair<std::size_t, std::string>> out;
  std::set<std::string> taken;
  for (std::size_t i = 0; i < carries.size(); ++i) {
    if (!carries[i].carried) continue;
    const std::string& carrier = carries[i].carrier;
    const std::string& other = *carries[i].carried;
    const auto back = carried_by.find(other);
    if (other == carrier) out.emplace_back(i, "carries itself");
    else if (gone.contains(other)) out.emplace_back(i, "");
    else if (!present.contains(other)) out.emplace_back(i, fmt::format("carries unit \"{}\", which is not there", other));
    else if (back != carried_by.end() && back->second == carrier)
      out.emplace_back(i, fmt::format("carries unit \"{}\", which carries it", other));
    else if (!taken.insert(other).second)
      out.emplace_back(i, fmt::format("carries unit \"{}\", which an earlier unit carries", other));
  }
  return out;
}

std::optional<std::string> lost_project_reference(std::string_view field, const std::string& nid) {
  const bool faction = field == "faction";
  if (faction ? db().factions.get(nid) != nullptr : db().ai.get(nid) != nullptr) return std::nullopt;
  return fmt::format("names {} \"{}\", which the project does not have", faction ? "faction" : "AI", nid);
}

}  // namespace qv
