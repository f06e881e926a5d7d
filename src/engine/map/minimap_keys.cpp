/*
 * Chooses the sheet cell of a map tile from its own key and its neighbours' keys. handle_key is
 * the entry: it tries the catalogue's fixed cells first, then hands the key to the rule for its
 * kind. The bridge, door, joined-shape and coast rules read neighbours through key_at, which
 * answers nullopt off the map, and each decides what that means. The keys stay as they were built;
 * lookups change just the set of unknown keys already printed.
 */
#include "engine/map/minimap_keys.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <utility>

#include "data/database/minimap_catalog.h"
#include "engine/map/cliff_manager.h"

namespace qv {

namespace {

// The order matters: complex_shape turns the position into a sheet row, so Wall is row 2, River 3,
// Sand 4 and Sea 5. Lava is moved two further, to row 8, as coast shapes use rows 6 and 7.
constexpr std::array<std::string_view, 5> kComplexKeys = {"Wall", "River", "Sand", "Sea", "Lava"};
constexpr std::array<std::string_view, 3> kCliffKeys = {"Cliff", "Desert_Cliff", "Snow_Cliff"};
constexpr std::array<std::string_view, 4> kBridgeEnds = {"Sea", "River", "Wall", "Lava"};
constexpr std::array<std::string_view, 4> kCoastSeas = {"Sea", "Pier", "River", "Bridge"};
constexpr std::array<std::string_view, 1> kLavaSeas = {"Lava"};

template <std::size_t N>
bool among(const std::array<std::string_view, N>& keys, std::string_view key) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// A set of coast shape numbers 0..13 as bits.
constexpr std::uint16_t shapes(std::initializer_list<int> numbers) {
  std::uint16_t mask = 0;
  for (const int n : numbers) mask = static_cast<std::uint16_t>(mask | (1u << n));
  return mask;
}

// The values index CoastNeighbour::allowed, so this order must match the four masks of each table
// entry.
enum NeighbourClass { kOffMap, kSea, kCoast, kLand };

struct CoastNeighbour {
  Point offset;
  std::array<std::uint16_t, 4> allowed;  // by NeighbourClass
};

// The shapes each neighbour allows, by what it is.
constexpr std::array<CoastNeighbour, 8> kCoastTable{{
    {{0, -1},
     {shapes({2, 3, 4, 8, 11, 12, 13}), shapes({0, 1, 5, 6, 7, 9, 10}), shapes({2, 3, 5, 6, 7, 9, 10, 11, 12, 13}),
      shapes({2, 3, 4, 8, 11, 12, 13})}},
    {{-1, 0},
     {shapes({1, 3, 4, 7, 10, 12, 13}), shapes({0, 2, 5, 6, 8, 9, 11}), shapes({1, 4, 5, 6, 8, 9, 10, 11, 12, 13}),
      shapes({1, 3, 4, 7, 10, 12, 13})}},
    {{1, 0},
     {shapes({1, 2, 4, 6, 9, 11, 13}), shapes({0, 3, 5, 7, 8, 10, 12}), shapes({1, 4, 5, 7, 8, 9, 10, 11, 12, 13}),
      shapes({1, 2, 4, 6, 9, 11, 13})}},
    {{0, 1},
     {shapes({1, 2, 3, 5, 9, 10, 13}), shapes({0, 4, 6, 7, 8, 11, 12}), shapes({2, 3, 6, 7, 8, 9, 10, 11, 12, 13}),
      shapes({1, 2, 3, 5, 9, 10, 13})}},
    {{-1, -1},
     {shapes({0, 1, 2, 3, 4, 7, 8, 10, 11, 12}), shapes({0, 1, 2, 5, 6, 7, 8, 9, 10, 11}),
      shapes({0, 1, 2, 5, 6, 7, 8, 9, 10, 11, 12}), shapes({0, 1, 2, 3, 4, 7, 8, 9, 10, 11, 12})}},
    {{1, -1},
     {shapes({0, 1, 2, 3, 4, 6, 8, 9, 11, 12}), shapes({0, 1, 3, 5, 6, 7, 8, 9, 10, 12}),
      shapes({0, 1, 3, 5, 6, 7, 8, 9, 10, 11, 12}), shapes({0, 1, 2, 3, 4, 6, 8, 9, 10, 11, 12})}},
    {{-1, 1},
     {shapes({0, 1, 2, 3, 4, 5, 7, 9, 10, 12}), shapes({0, 2, 4, 5, 6, 7, 8, 9, 11, 12}),
      shapes({0, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12}), shapes({0, 1, 2, 3, 4, 5, 7, 9, 10, 11, 12})}},
    {{1, 1},
     {shapes({0, 1, 2, 3, 4, 5, 6, 9, 10, 11}), shapes({0, 3, 4, 5, 6, 7, 8, 10, 11, 12}),
      shapes({0, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}), shapes({0, 1, 2, 3, 4, 5, 6, 9, 10, 11, 12})}},
}};

// The sheet cell of each coast shape number.
constexpr std::array<Point, 15> kCoastCells{{{0, 7},
                                             {1, 7},
                                             {2, 7},
                                             {3, 7},
                                             {4, 7},
                                             {4, 6},
                                             {6, 6},
                                             {2, 6},
                                             {0, 6},
                                             {5, 6},
                                             {3, 6},
                                             {7, 6},
                                             {1, 6},
                                             {0, 5},
                                             {0, 0}}};

}  // namespace

MinimapKeys::MinimapKeys(int width, int height, std::vector<std::string> keys)
    : width_(width), height_(height), keys_(std::move(keys)) {
  // Pads a short list with "Grass" and cuts a long one, so that an index from key_at, once past
  // its bounds test, lies inside keys_.
  keys_.resize(static_cast<std::size_t>(std::max(0, width_ * height_)), "Grass");
}

std::optional<std::string_view> MinimapKeys::key_at(Point pos) const {
  if (pos.x < 0 || pos.y < 0 || pos.x >= width_ || pos.y >= height_) return std::nullopt;
  return keys_[static_cast<std::size_t>(pos.x + pos.y * width_)];
}

std::vector<Point> MinimapKeys::cliff_positions() const {
  std::vector<Point> found;
  for (int x = 0; x < width_; ++x)
    for (int y = 0; y < height_; ++y)
      if (among(kCliffKeys, *key_at({x, y}))) found.push_back({x, y});
  return found;
}

Point MinimapKeys::handle_key(std::string_view key, Point pos, const CliffManager& cliffs) const {
  // A key found in the catalogue's single-cell map ends here, so an entry there takes precedence
  // over the rules below.
  if (const std::optional<Point> cell = MinimapCatalog::lookup(MinimapCatalog::single_map(), key)) return *cell;
  if (key == "Bridge") return bridge_left_right(pos) ? Point{0, 1} : Point{8, 1};
  if (key == "Door") return door_type(pos);
  if (among(kComplexKeys, key)) return complex_shape(key, pos);
  if (key == "Coast") return coast(pos, "Coast", kCoastSeas, {0, 0});
  if (key == "Lava_Coast") return coast(pos, "Lava_Coast", kLavaSeas, {0, 3});
  if (among(kCliffKeys, key)) {
    // The three cliff kinds share one orientation and differ by a shift in the sheet: an
    // orientation of (5, 2) becomes (9, 2) for Desert_Cliff and (1, 3) for Snow_Cliff.
    Point cell = cliffs.get_orientation(pos);
    if (key == "Desert_Cliff") cell.x += 4;
    if (key == "Snow_Cliff") cell = {cell.x - 4, cell.y + 1};
    return cell;
  }
  // Printed once per key: the picture is built tile by tile.
  if (reported_.insert(std::string(key)).second) std::puts(fmt::format("Error! Unrecognized Minimap Key {}", key).c_str());
  return {0, 0};
}

// Every step goes one tile left, so the walk ends at the map's edge at the latest, where key_at
// gives nullopt and the answer is false. In a row "Grass", "Bridge", "Bridge", both bridge tiles
// reach the grass and answer true.
bool MinimapKeys::bridge_left_right(Point pos) const {
  std::optional<std::string_view> key = key_at(pos);
  while (key && *key == "Bridge") {
    --pos.x;
    key = key_at(pos);
  }
  return key && !among(kBridgeEnds, *key);
}

// Of two doors side by side the left one gets (6, 1) and the right one (7, 1). The left neighbour
// is tested first, so a middle door of three also gets (7, 1).
Point MinimapKeys::door_type(Point pos) const {
  if (key_at({pos.x - 1, pos.y}) == "Door") return {7, 1};
  if (key_at({pos.x + 1, pos.y}) == "Door") return {6, 1};
  return {7, 0};
}

// The key must be one of kComplexKeys, as its position there gives the row.
Point MinimapKeys::complex_shape(std::string_view key, Point pos) const {
  const auto place = std::find(kComplexKeys.begin(), kComplexKeys.end(), key) - kComplexKeys.begin();
  const int row = static_cast<int>(place) + 2 + (key == "Lava" ? 2 : 0);
  const auto joins = [&](Point at) {
    const std::optional<std::string_view> other = key_at(at);
    // The map's edge counts as joined, so shapes run on past the border.
    if (!other) return true;
    if (key == "Sand") return *other == "Sand" || *other == "Desert" || *other == "Desert_Cliff" || *other == "Wall";
    if (key == "Sea" || key == "River")
      return among(std::array<std::string_view, 6>{"Sea", "Coast", "River", "Wall", "Pier", "Bridge"}, *other);
    return *other == key;
  };
  // Each joined side adds its own bit, which gives columns 0 to 15: a Wall joined on the left and
  // below has column 1 + 8 = 9, hence cell (9, 2).
  const int column = (joins({pos.x - 1, pos.y}) ? 1 : 0) + (joins({pos.x + 1, pos.y}) ? 2 : 0) +
                     (joins({pos.x, pos.y - 1}) ? 4 : 0) + (joins({pos.x, pos.y + 1}) ? 8 : 0);
  return {column, row};
}

// Starts with all 14 shapes and keeps those that every neighbour allows. With sea above and at
// both upper corners, coast left and right, and land along the bottom, shapes 1, 5, 9 and 10
// remain, and the lowest, 1, is taken.
int MinimapKeys::coast_shape(Point pos, bool allow_recurse, std::string_view coast_key,
                             std::span<const std::string_view> sea_keys) const {
  std::uint16_t remaining = shapes({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13});
  for (const CoastNeighbour& n : kCoastTable) {
    const std::optional<std::string_view> key = key_at({pos.x + n.offset.x, pos.y + n.offset.y});
    NeighbourClass cls = kLand;
    if (!key)
      cls = kOffMap;
    else if (std::find(sea_keys.begin(), sea_keys.end(), *key) != sea_keys.end())
      cls = kSea;
    else if (*key == coast_key)
      cls = kCoast;
    remaining &= n.allowed[cls];
  }
  // No shape suits all eight neighbours; 14 is the extra last entry of kCoastCells.
  if (remaining == 0) return 14;
  int shape = std::countr_zero(remaining);
  if (std::popcount(remaining) == 1 || !allow_recurse || shape < 9 || shape > 12) return shape;

  // A tie among the straight-edge shapes follows the coast tiles beside it.
  const Point left{pos.x - 1, pos.y}, right{pos.x + 1, pos.y};
  // The neighbour is solved with allow_recurse off, otherwise two coast tiles side by side would
  // ask each other without end. A neighbour of shape 9 makes this tile 10, so the pair alternates.
  // The right side is tested second and can override the left.
  if (key_at(left) == coast_key) {
    const int beside = coast_shape(left, false, coast_key, sea_keys);
    if (beside == 9) shape = 10;
    if (beside == 11) shape = 12;
  }
  if (key_at(right) == coast_key) {
    const int beside = coast_shape(right, false, coast_key, sea_keys);
    if (beside == 10) shape = 9;
    if (beside == 12) shape = 11;
  }
  return shape;
}

// The offset moves the whole set of cells: shape 1 is (1, 7) for Coast and (1, 10) for Lava_Coast,
// whose offset is (0, 3).
Point MinimapKeys::coast(Point pos, std::string_view coast_key, std::span<const std::string_view> sea_keys,
                         Point offset) const {
  const Point cell = kCoastCells[static_cast<std::size_t>(coast_shape(pos, true, coast_key, sea_keys))];
  return {cell.x + offset.x, cell.y + offset.y};
}

}  // namespace qv
