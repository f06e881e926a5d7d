#pragma once
// FieldCodec<T>: how a field of type T of a saveable record is turned into a
// Value and read back. Specialise it for a type of your own (positions,
// colours, text enumerations, pair lists, ...):
//
//   template <> struct qv::FieldCodec<Pos> {
//     static Value save(const Pos& pos);
//     static Pos restore(const Value& stored);  // throws RecordError
//   };
//
// `restore` throws RecordError with a short reason ("expected a list");
// the record adds the field's name in front. It may receive nothing (null)
// only inside containers: a record skips a stored null field itself.
//
// Built in: bool, every integer type, float and double, std::string,
// Value (taken as stored), std::optional<T> (null is empty), std::vector<T>
// (a list; a tuple is read too), std::array<T, N> (a tuple of N), records with `save()` and a static
// `restore()` (Prefab records), Data<record>, text enumerations (their
// text), Point/Pos ([x, y]) and Color3 ([r, g, b]). Other enumerations have
// no default; IntEnumCodec stores one as its underlying number.

#include <fmt/format.h>

#include <array>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "utilities/data.h"
#include "utilities/record_error.h"
#include "utilities/text_enum.h"
#include "utilities/types.h"
#include "utilities/value.h"

namespace qv {

template <typename T>
struct FieldCodec;  // no default: a field type without a codec does not compile

template <>
struct FieldCodec<bool> {
  static Value save(bool value) { return Value(value); }
  static bool restore(const Value& stored) {
    if (stored.is_bool()) return stored.as_bool();
    // Older files wrote flags as 0 and 1.
    if (stored.is_int()) return stored.as_int() != 0;
    throw RecordError("expected true or false");
  }
};

template <std::integral T>
  requires(!std::same_as<T, bool>)
struct FieldCodec<T> {
  static Value save(T value) { return Value(static_cast<std::int64_t>(value)); }
  static T restore(const Value& stored) {
    std::int64_t whole = 0;
    if (stored.is_int()) {
      whole = stored.as_int();
    } else if (stored.is_float() && is_whole(stored.as_float())) {
      // A fraction with nothing after the point (30.0) is read as the whole number.
      whole = static_cast<std::int64_t>(stored.as_float());
    } else {
      throw RecordError("expected an integer");
    }
    if (!std::in_range<T>(whole)) throw RecordError("integer " + std::to_string(whole) + " out of range");
    return static_cast<T>(whole);
  }

 private:
  static bool is_whole(double d) {
    return std::isfinite(d) && std::trunc(d) == d && d >= -9.2e18 && d <= 9.2e18;
  }
};

template <std::floating_point T>
struct FieldCodec<T> {
  static Value save(T value) { return Value(static_cast<double>(value)); }
  static T restore(const Value& stored) {
    if (stored.is_number()) return static_cast<T>(stored.as_number());
    throw RecordError("expected a number");
  }
};

template <>
struct FieldCodec<std::string> {
  static Value save(const std::string& value) { return Value(value); }
  static std::string restore(const Value& stored) {
    if (stored.is_string()) return stored.as_string();
    throw RecordError("expected a text");
  }
};

template <>
struct FieldCodec<Value> {
  static Value save(const Value& value) { return value; }
  static Value restore(const Value& stored) { return stored; }
};

template <typename T>
struct FieldCodec<std::optional<T>> {
  static Value save(const std::optional<T>& value) {
    return value ? FieldCodec<T>::save(*value) : Value();
  }
  static std::optional<T> restore(const Value& stored) {
    if (stored.is_none()) return std::nullopt;
    return FieldCodec<T>::restore(stored);
  }
};

template <typename T>
struct FieldCodec<std::vector<T>> {
  static Value save(const std::vector<T>& values) {
    std::vector<Value> saved;
    saved.reserve(values.size());
    for (const T& value : values) saved.push_back(FieldCodec<T>::save(value));
    return Value::list(std::move(saved));
  }
  static std::vector<T> restore(const Value& stored) {
    if (!stored.is_list() && !stored.is_tuple()) throw RecordError("expected a list");
    const std::vector<Value>& items = stored.items();
    std::vector<T> out;
    out.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
      try {
        out.push_back(FieldCodec<T>::restore(items[i]));
      } catch (const RecordError& error) {
        throw error.within("element " + std::to_string(i));
      }
    }
    return out;
  }
};

// A fixed-size array: a tuple of its elements; reading needs exactly N.
template <typename T, std::size_t N>
struct FieldCodec<std::array<T, N>> {
  static Value save(const std::array<T, N>& values) {
    std::vector<Value> saved;
    saved.reserve(N);
    for (const T& value : values) saved.push_back(FieldCodec<T>::save(value));
    return Value::tuple(std::move(saved));
  }
  static std::array<T, N> restore(const Value& stored) {
    if ((!stored.is_list() && !stored.is_tuple()) || stored.items().size() != N)
      throw RecordError(fmt::format("expected a sequence of {} elements", N));
    std::array<T, N> out{};
    for (std::size_t i = 0; i < N; ++i) {
      try {
        out[i] = FieldCodec<T>::restore(stored.items()[i]);
      } catch (const RecordError& error) {
        throw error.within("element " + std::to_string(i));
      }
    }
    return out;
  }
};

namespace detail {
template <typename T>
struct IsData : std::false_type {};
template <typename T>
struct IsData<Data<T>> : std::true_type {};
}  // namespace detail

// A nested record: its own saved form. A record type without a static
// `restore` (a component class restored through its registry) saves this
// way; its field then needs its own restore function.
template <typename T>
  requires SavesToValue<T> && (!detail::IsData<T>::value)
struct FieldCodec<T> {
  static Value save(const T& record) { return record.save(); }
  static T restore(const Value& stored)
    requires RestoresFromValue<T>
  {
    return T::restore(stored);
  }
};

// A keyed list of records: the list of their saved forms.
template <typename T>
  requires SavesToValue<T>
struct FieldCodec<Data<T>> {
  static Value save(const Data<T>& data) { return data.save(); }
  static Data<T> restore(const Value& stored)
    requires RestoresFromValue<T>
  {
    Data<T> data;
    data.restore(stored);
    return data;
  }
};

// A text enumeration: stored as the member's text; read from the text or
// from an enumeration member of its type (as a save writes it).
template <TextEnum E>
struct FieldCodec<E> {
  static Value save(E value) { return Value(std::string(to_text(value))); }
  static E restore(const Value& stored) {
    if (const std::optional<E> member = enum_from_value<E>(stored)) return *member;
    std::string texts;
    for (const auto& entry : enum_entries<E>()) {
      if (!texts.empty()) texts += ", ";
      texts += '"';
      texts += entry.text;
      texts += '"';
    }
    throw RecordError(fmt::format("expected one of {} (got {})", texts, stored.repr()));
  }
};

// A position or pair of whole numbers: [x, y].
template <>
struct FieldCodec<Point> {
  static Value save(const Point& point) { return Value::list({point.x, point.y}); }
  static Point restore(const Value& stored) {
    if ((!stored.is_list() && !stored.is_tuple()) || stored.items().size() != 2)
      throw RecordError("expected a list of two integers");
    try {
      return Point{FieldCodec<int>::restore(stored.items()[0]), FieldCodec<int>::restore(stored.items()[1])};
    } catch (const RecordError&) {
      throw RecordError("expected a list of two integers");
    }
  }
};

// A colour: [r, g, b], each 0..255.
template <>
struct FieldCodec<Color3> {
  static Value save(const Color3& color) { return Value::list({color.r, color.g, color.b}); }
  static Color3 restore(const Value& stored) {
    if ((!stored.is_list() && !stored.is_tuple()) || stored.items().size() != 3)
      throw RecordError("expected a colour [r, g, b]");
    try {
      const auto& c = stored.items();
      return Color3{FieldCodec<std::uint8_t>::restore(c[0]), FieldCodec<std::uint8_t>::restore(c[1]),
                    FieldCodec<std::uint8_t>::restore(c[2])};
    } catch (const RecordError&) {
      throw RecordError("expected a colour [r, g, b]");
    }
  }
};

// Stores an enumeration as its underlying number. Opt in per type:
//   template <> struct qv::FieldCodec<Mode> : qv::IntEnumCodec<Mode> {};
template <typename E>
  requires std::is_enum_v<E>
struct IntEnumCodec {
  using Underlying = std::underlying_type_t<E>;
  static Value save(E value) { return FieldCodec<Underlying>::save(static_cast<Underlying>(value)); }
  static E restore(const Value& stored) { return static_cast<E>(FieldCodec<Underlying>::restore(stored)); }
};

}  // namespace qv
