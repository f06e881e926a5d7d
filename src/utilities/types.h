#pragma once
// The common value shapes of the engine: identifiers, tile positions,
// segments, colours and the bounds of a rectangle of tiles.
//
// Plain nested values (whole numbers, fractions, text, flags, nothing and
// lists or text-keyed mappings of them) are carried by qv::Value.

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace qv {

// Text identifier of a database record or a run-time object.
using NID = std::string;
// Whole-number identifier of a run-time item or skill.
using UID = std::int64_t;

// (x, y) in whole numbers; as a tile position x runs right and y down from
// the map's top-left tile.
struct Point {
  int x = 0;
  int y = 0;

  friend bool operator==(const Point&, const Point&) = default;
  // x first, then y.
  friend auto operator<=>(const Point&, const Point&) = default;
};

using Pos = Point;

struct Segment {
  Point start;
  Point end;

  friend bool operator==(const Segment&, const Segment&) = default;
};

// Colour channels, each 0..255.
struct Color3 {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;

  friend bool operator==(const Color3&, const Color3&) = default;
};

struct Color4 {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  std::uint8_t a = 255;

  friend bool operator==(const Color4&, const Color4&) = default;
};

// An inclusive rectangle of tiles: leftmost x, topmost y, rightmost x,
// bottommost y.
struct Bounds {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  bool contains(Point p) const { return left <= p.x && p.x <= right && top <= p.y && p.y <= bottom; }

  friend bool operator==(const Bounds&, const Bounds&) = default;
};

}  // namespace qv

template <>
struct std::hash<qv::Point> {
  std::size_t operator()(const qv::Point& p) const noexcept {
    const auto ux = static_cast<std::uint32_t>(p.x);
    const auto uy = static_cast<std::uint32_t>(p.y);
    return std::hash<std::uint64_t>{}((static_cast<std::uint64_t>(ux) << 32) | uy);
  }
};
