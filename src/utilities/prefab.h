#pragma once
// Prefab<Record>: the base of records that save to a dict and restore from
// one, tolerant of fields that older files lack.
//
// A record declares its fields once, in saved order, each with its name and
// member; its defaults are its member initialisers:
//
//   struct Part : Prefab<Part> {
//     std::string nid;
//     int count = 1;
//     std::optional<std::string> icon_nid;
//     static constexpr auto fields() {
//       return std::tuple{field("nid", &Part::nid), field("count", &Part::count),
//                         field("icon_nid", &Part::icon_nid)};
//     }
//   };
//
// `save()` gives a dict of every field in that order, each through its
// codec (FieldCodec) or the field's own save function. `Part::restore(saved)`
// starts from `Part::make_default()` and, for each field, looks its name up
// in the saved dict and sets the field when the stored value is present and
// not null; keys that name no field are ignored, a stored false, 0 or ""
// replaces the default.
//
// Per-field variations (older stored forms, derived fields):
//   field(...).restore_with(fn)  fn(const Value& stored) -> F or std::optional<F>.
//       Called for every restore, with nothing (null) when the key is absent;
//       an empty optional keeps the default (for a field that is itself an
//       optional, the result is set as it is). The function may read the
//       stored value through FieldCodec<...>::restore for the usual forms.
//   field(...).save_with(fn)     fn(const F& value) -> Value.
//   field(...).required()        the key must be present: `field "x": missing`.
//
// Records nest: a field may be another record, a vector of records, or a
// Data<record> (saved as the list of the records' dicts).
//
// A record with a different default (a unit's defaults are those of a unit
// of nid "0") defines its own `static Part make_default()`.
//
// A field that cannot be read throws RecordError naming it:
//   field "components": expected a list

#include <fmt/format.h>

#include <cstddef>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "utilities/field_codec.h"
#include "utilities/record_error.h"
#include "utilities/value.h"

namespace qv {

namespace detail {
struct CodecSave {};
struct CodecRestore {};

template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};

// The stored value of `name` in a saved dict, or null. `cursor` remembers
// where the last field was found: saved dicts usually list the fields in
// declaration order, which makes a whole record's look-ups linear.
const Value* find_saved_field(const ValueDict& saved, std::string_view name, std::size_t& cursor);

[[noreturn]] void rethrow_in_field(std::string_view name);
}  // namespace detail

template <typename Owner, typename F, typename SaveFn = detail::CodecSave,
          typename RestoreFn = detail::CodecRestore>
struct Field {
  std::string_view name;
  F Owner::*member;
  bool is_required = false;
  SaveFn save_fn{};
  RestoreFn restore_fn{};

  constexpr Field required() const {
    Field copy = *this;
    copy.is_required = true;
    return copy;
  }
  template <typename Fn>
  constexpr Field<Owner, F, Fn, RestoreFn> save_with(Fn fn) const {
    return {name, member, is_required, fn, restore_fn};
  }
  template <typename Fn>
  constexpr Field<Owner, F, SaveFn, Fn> restore_with(Fn fn) const {
    return {name, member, is_required, save_fn, fn};
  }

  Value save(const Owner& record) const {
    try {
      if constexpr (std::is_same_v<SaveFn, detail::CodecSave>)
        return FieldCodec<F>::save(record.*member);
      else
        return Value(save_fn(record.*member));
    } catch (...) {
      detail::rethrow_in_field(name);
    }
  }

  // `stored` is the field's saved value, or null when the key is absent.
  void restore(Owner& record, const Value* stored) const {
    try {
      if (!stored && is_required) throw RecordError("missing");
      static const Value nothing;
      const Value& value = stored ? *stored : nothing;
      if constexpr (std::is_same_v<RestoreFn, detail::CodecRestore>) {
        if (!value.is_none()) record.*member = FieldCodec<F>::restore(value);
      } else {
        using Result = std::invoke_result_t<const RestoreFn&, const Value&>;
        if constexpr (detail::IsOptional<Result>::value && !detail::IsOptional<F>::value) {
          if (auto restored = restore_fn(value)) record.*member = std::move(*restored);
        } else {
          record.*member = restore_fn(value);
        }
      }
    } catch (...) {
      detail::rethrow_in_field(name);
    }
  }
};

template <typename Owner, typename F>
constexpr Field<Owner, F> field(std::string_view name, F Owner::*member) {
  return {name, member};
}

// The saved dict of a record's declared fields, in declaration order.
template <typename Record>
Value save_fields(const Record& record) {
  ValueDict saved;
  std::apply(
      [&](const auto&... fields) {
        saved.entries.reserve(sizeof...(fields));
        (saved.entries.emplace_back(Value(fields.name), fields.save(record)), ...);
      },
      Record::fields());
  return Value(std::move(saved));
}

// Lays every stored, non-null declared field of a saved dict over `record`.
template <typename Record>
void restore_fields(Record& record, const Value& saved) {
  if (!saved.is_dict()) throw RecordError("expected a dict");
  const ValueDict& dict = saved.as_dict();
  std::size_t cursor = 0;
  std::apply(
      [&](const auto&... fields) {
        (fields.restore(record, detail::find_saved_field(dict, fields.name, cursor)), ...);
      },
      Record::fields());
}

// The base of saveable records. A record derived from another record
// (`struct Boss : Enemy`) combines the field lists with std::tuple_cat and
// defines its own `save` and `restore` through save_fields and
// restore_fields, since the inherited ones speak for the base type.
template <typename Derived>
class Prefab {
 public:
  Value save() const { return save_fields(static_cast<const Derived&>(*this)); }

  // The default record with every stored, non-null field laid over it.
  static Derived restore(const Value& saved) {
    if (!saved.is_dict()) throw RecordError("expected a dict");
    Derived record = Derived::make_default();
    restore_fields(record, saved);
    return record;
  }

  // A new record made with no arguments.
  static Derived make_default() { return Derived{}; }
};

}  // namespace qv
