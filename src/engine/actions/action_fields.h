#pragma once
// The field list of an action class, declared once:
//
//   QV_ACTION_FIELDS(QV_FIELD(unit), QV_FIELD(old_pos), QV_FIELD_AS("new", new_state))
//
// lists the members in their saved order (a saved name may differ from the
// member's, where the saved name is a C++ keyword). ActionClass turns the
// list into the saved form, the restore, the debug text and the field-wise
// equality, choosing a codec by the member's type:
//
//   shared_ptr to a unit, item, skill, region  ("unit", nid), ("item", uid),
//                                              ("skill", uid), ("region", nid)
//   vector<T>                                  ("list", [tagged elements])
//   shared_ptr to an action class              ("action", (class, fields))
//   tuple or pair                              ("tuple", [tagged elements]), or
//                                              ("generic", tuple) when no element
//                                              holds an object
//   Value                                      Action::save_obj
//   anything with a FieldCodec                 ("generic", FieldCodec<T>::save)
//
// A null pointer saves as ("generic", None) and reads back as null.

#include <fmt/format.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/actions/action.h"
#include "engine/actions/action_codec.h"
#include "utilities/field_codec.h"
#include "utilities/record_error.h"
#include "utilities/value.h"

namespace qv {

// One declared field: its saved name and the member it stands for.
template <typename T>
struct ActionField {
  std::string_view name;
  T* member;
};

template <typename T>
ActionField<T> action_field(std::string_view name, T& member) {
  return {name, &member};
}

#define QV_FIELD(member) ::qv::action_field(#member, member)
#define QV_FIELD_AS(saved_name, member) ::qv::action_field(saved_name, member)
#define QV_ACTION_FIELDS(...)                                     \
  auto fields() { return std::make_tuple(__VA_ARGS__); }         \
  auto fields() const { return std::make_tuple(__VA_ARGS__); }

template <typename T>
struct ActionFieldCodec;

namespace action_codec_detail {

template <typename Object>
struct ObjectCodec {
  static std::string text(const std::shared_ptr<Object>& object) {
    return object ? action_codec::printable(*object) : "None";
  }
};

template <typename T>
concept ActionType = std::is_base_of_v<Action, T>;

template <typename T>
struct IsTuple : std::false_type {};
template <typename... Ts>
struct IsTuple<std::tuple<Ts...>> : std::true_type {};
template <typename A, typename B>
struct IsTuple<std::pair<A, B>> : std::true_type {};

// Types with a codec of their own here rather than a record codec.
template <typename T>
struct HasOwnCodec : IsTuple<T> {};
template <typename T>
struct HasOwnCodec<std::vector<T>> : std::true_type {};
template <typename T>
struct HasOwnCodec<std::shared_ptr<T>> : std::true_type {};
template <>
struct HasOwnCodec<Value> : std::true_type {};

}  // namespace action_codec_detail

template <>
struct ActionFieldCodec<std::shared_ptr<UnitObject>> : action_codec_detail::ObjectCodec<UnitObject> {
  static Value save(const std::shared_ptr<UnitObject>& unit);
  static std::shared_ptr<UnitObject> restore(const Value& tagged);
};
template <>
struct ActionFieldCodec<std::shared_ptr<ItemObject>> : action_codec_detail::ObjectCodec<ItemObject> {
  static Value save(const std::shared_ptr<ItemObject>& item);
  static std::shared_ptr<ItemObject> restore(const Value& tagged);
};
template <>
struct ActionFieldCodec<std::shared_ptr<SkillObject>> : action_codec_detail::ObjectCodec<SkillObject> {
  static Value save(const std::shared_ptr<SkillObject>& skill);
  static std::shared_ptr<SkillObject> restore(const Value& tagged);
};
template <>
struct ActionFieldCodec<std::shared_ptr<RegionObject>> : action_codec_detail::ObjectCodec<RegionObject> {
  static Value save(const std::shared_ptr<RegionObject>& region);
  static std::shared_ptr<RegionObject> restore(const Value& tagged);
};

template <>
struct ActionFieldCodec<Value> {
  static Value save(const Value& value) { return Action::save_obj(value); }
  static Value restore(const Value& tagged) { return Action::restore_obj(tagged); }
  static std::string text(const Value& value) { return action_codec::printable(value); }
};

// A nested action of any class, or of one class and its subclasses.
template <action_codec_detail::ActionType A>
struct ActionFieldCodec<std::shared_ptr<A>> {
  static Value save(const std::shared_ptr<A>& action) {
    return action ? action_codec::tagged("action", action->save()) : action_codec::tagged("generic", Value());
  }
  static std::shared_ptr<A> restore(const Value& tagged) {
    const auto [tag, payload] = action_codec::split(tagged);
    if (tag != "action") {
      if (payload.is_none()) return nullptr;
      throw RecordError("expected an action");
    }
    std::shared_ptr<A> action = std::dynamic_pointer_cast<A>(action_codec::restore_action(payload));
    if (!action) throw RecordError("the saved action is of another class");
    return action;
  }
  static std::string text(const std::shared_ptr<A>& action) { return action ? action->text() : "None"; }
};

template <typename T>
struct ActionFieldCodec<std::vector<T>> {
  static Value save(const std::vector<T>& values) {
    std::vector<Value> tagged;
    tagged.reserve(values.size());
    for (const T& value : values) tagged.push_back(ActionFieldCodec<T>::save(value));
    return action_codec::tagged("list", Value::list(std::move(tagged)));
  }
  static std::vector<T> restore(const Value& tagged) {
    const auto [tag, payload] = action_codec::split(tagged);
    if (tag != "list" || !payload.is_sequence()) throw RecordError("expected a tagged list");
    std::vector<T> out;
    out.reserve(payload.items().size());
    for (std::size_t i = 0; i < payload.items().size(); ++i) {
      try {
        out.push_back(ActionFieldCodec<T>::restore(payload.items()[i]));
      } catch (const RecordError& error) {
        throw error.within("element " + std::to_string(i));
      }
    }
    return out;
  }
  static std::string text(const std::vector<T>& values) {
    std::string out = "[";
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (i) out += ", ";
      out += ActionFieldCodec<T>::text(values[i]);
    }
    return out + "]";
  }
};

// Tuples and pairs: each element tagged; a tuple with no object inside is
// kept whole as one generic value.
template <typename T>
  requires action_codec_detail::IsTuple<T>::value
struct ActionFieldCodec<T> {
  static constexpr std::size_t size = std::tuple_size_v<T>;

  static Value save(const T& value) {
    std::vector<Value> tagged;
    std::apply([&](const auto&... parts) { (tagged.push_back(codec_of(parts).save(parts)), ...); }, value);
    bool plain = true;
    for (const Value& part : tagged) plain = plain && action_codec::is_generic(part);
    if (!plain) return action_codec::tagged("tuple", Value::tuple(std::move(tagged)));
    std::vector<Value> payloads;
    for (const Value& part : tagged) payloads.push_back(part.items()[1]);
    return action_codec::tagged("generic", Value::tuple(std::move(payloads)));
  }
  static T restore(const Value& tagged) {
    const auto [tag, payload] = action_codec::split(tagged);
    if (!payload.is_sequence() || payload.items().size() != size)
      throw RecordError(fmt::format("expected a tuple of {} elements", size));
    const bool whole = tag != "tuple";
    return restore_parts(payload.items(), whole, std::make_index_sequence<size>{});
  }
  static std::string text(const T& value) {
    std::string out = "(";
    std::size_t i = 0;
    std::apply([&](const auto&... parts) { ((out += (i++ ? ", " : "") + codec_of(parts).text(parts)), ...); },
               value);
    return out + (size == 1 ? ",)" : ")");
  }

 private:
  template <typename P>
  static ActionFieldCodec<std::remove_cvref_t<P>> codec_of(const P&) {
    return {};
  }
  template <std::size_t... I>
  static T restore_parts(const std::vector<Value>& parts, bool whole, std::index_sequence<I...>) {
    return T{restore_part<std::tuple_element_t<I, T>>(parts[I], whole, I)...};
  }
  template <typename P>
  static P restore_part(const Value& part, bool whole, std::size_t index) {
    try {
      return ActionFieldCodec<P>::restore(whole ? action_codec::tagged("generic", part) : part);
    } catch (const RecordError& error) {
      throw error.within("element " + std::to_string(index));
    }
  }
};

// Anything the record codecs read and write: kept whole.
template <typename T>
  requires(!action_codec_detail::HasOwnCodec<T>::value) && requires(const T& t, const Value& v) {
    FieldCodec<T>::save(t);
    FieldCodec<T>::restore(v);
  }
struct ActionFieldCodec<T> {
  static Value save(const T& value) { return action_codec::generic(FieldCodec<T>::save(value)); }
  static T restore(const Value& tagged) {
    // Tags other than the named ones restore their payload as stored.
    return FieldCodec<T>::restore(action_codec::split(tagged).second);
  }
  static std::string text(const T& value) {
    if constexpr (std::is_same_v<T, std::string>) return value;
    else return action_codec::printable(FieldCodec<T>::save(value));
  }
};

// Implements the field-list part of Action for `Derived`, which declares
// its fields with QV_ACTION_FIELDS and its bare `name`. `Base` is Action or
// another action class whose constructors and operations it inherits.
template <typename Derived, typename Base = Action>
class ActionClass : public Base {
 public:
  using Base::Base;

  std::string_view class_name() const override { return Derived::name; }
  bool persists_through_menu_cancel() const override { return Derived::persist_through_menu_cancel; }

  Value save_fields() const override {
    Value dict = Value::dict();
    for_each_field([&](std::string_view name, const auto& member) {
      dict.set_item(Value(name), ActionFieldCodec<std::remove_cvref_t<decltype(member)>>::save(member));
    });
    return dict;
  }

  // Every declared field must be stored and nothing else: an action is
  // never built half-filled, nor from another class's fields.
  void restore_fields(const Value& saved) override {
    if (!saved.is_dict()) throw ActionRestoreError(fmt::format("{}: expected a dict of fields", Derived::name));
    auto fields = static_cast<Derived&>(*this).fields();
    for (const auto& [key, _] : saved.as_dict().entries) {
      bool declared = false;
      std::apply([&](const auto&... field) { declared = ((key == Value(field.name)) || ...); }, fields);
      if (!declared)
        throw ActionRestoreError(fmt::format("Cannot restore {} action: field {}: not a field of {}", Derived::name,
                                             key.repr(), Derived::name));
    }
    std::apply([&](auto&... field) { (restore_field(saved, field), ...); }, fields);
  }

  std::string field_text() const override {
    std::string out;
    for_each_field([&](std::string_view name, const auto& member) {
      if (!out.empty()) out += ", ";
      out += fmt::format("{}: {}", name, ActionFieldCodec<std::remove_cvref_t<decltype(member)>>::text(member));
    });
    return out;
  }

  std::shared_ptr<UnitObject> unit_field(std::string_view field = "unit") const override {
    std::shared_ptr<UnitObject> found;
    for_each_field([&](std::string_view name, const auto& member) {
      if constexpr (std::is_same_v<std::remove_cvref_t<decltype(member)>, std::shared_ptr<UnitObject>>)
        if (name == field) found = member;
    });
    return found;
  }

  std::optional<Point> position_field(std::string_view field) const override {
    std::optional<Point> found;
    for_each_field([&](std::string_view name, const auto& member) {
      using M = std::remove_cvref_t<decltype(member)>;
      if constexpr (std::is_same_v<M, Point> || std::is_same_v<M, std::optional<Point>>)
        if (name == field) found = member;
    });
    return found;
  }

 private:
  ActionOperations recalculated_operations() const override { return Derived::recalculates_unit; }
  ActionOperations sprite_rebuilt_operations() const override { return Derived::rebuilds_unit_sprite; }

  template <typename Visit>
  void for_each_field(Visit&& visit) const {
    const auto fields = static_cast<const Derived&>(*this).fields();
    std::apply([&](const auto&... field) { (visit(field.name, *field.member), ...); }, fields);
  }

  template <typename T>
  static void restore_field(const Value& saved, const ActionField<T>& field) {
    const Value* stored = saved.find(field.name);
    if (!stored)
      throw ActionRestoreError(fmt::format("Cannot restore {} action: field \"{}\": missing", Derived::name, field.name));
    try {
      *field.member = ActionFieldCodec<T>::restore(*stored);
    } catch (const action_codec::UnresolvedObjectError& error) {
      throw ActionUnresolvedError(
          fmt::format("Cannot restore {} action: field \"{}\": {}", Derived::name, field.name, error.what()));
    } catch (const ActionUnresolvedError& error) {
      throw ActionUnresolvedError(
          fmt::format("Cannot restore {} action: field \"{}\": {}", Derived::name, field.name, error.what()));
    } catch (const RecordError& error) {
      throw ActionRestoreError(
          fmt::format("Cannot restore {} action: field \"{}\": {}", Derived::name, field.name, error.what()));
    } catch (const ActionRestoreError& error) {
      throw ActionRestoreError(
          fmt::format("Cannot restore {} action: field \"{}\": {}", Derived::name, field.name, error.what()));
    }
  }
};

}  // namespace qv
