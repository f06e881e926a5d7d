/*
 * Converts chronicle entries to and from a pair of class name and fields. Saving visits the
 * variant to learn the entry's kind; restoring looks the name up in a table built from the
 * variant's alternatives, so a kind added to AnyRecord becomes readable with no change here.
 */
#include "engine/rules/record_kinds.h"

#include <fmt/format.h>

#include <array>
#include <functional>

#include "utilities/record_error.h"

namespace qv::chronicle {
namespace {

template <typename Kind>
AnyRecord restore_kind(const Value& fields) {
  Kind record;
  restore_fields(record, fields);
  return record;
}

using Restorer = AnyRecord (*)(const Value&);

// Expands to one row per index of the variant. Each kind must declare its own name: one inherited
// from Record would match the plain Record row first and lose its extra fields.
template <std::size_t... I>
constexpr auto make_restorers(std::index_sequence<I...>) {
  return std::array<std::pair<std::string_view, Restorer>, sizeof...(I)>{
      std::pair{std::variant_alternative_t<I, AnyRecord>::name,
                &restore_kind<std::variant_alternative_t<I, AnyRecord>>}...};
}

// Class name to restorer, one row per alternative of AnyRecord.
constexpr auto kRestorers = make_restorers(std::make_index_sequence<std::variant_size_v<AnyRecord>>{});

}  // namespace

const Record& common(const AnyRecord& record) {
  return std::visit([](const auto& kind) -> const Record& { return kind; }, record);
}

Value save_record(const AnyRecord& record) {
  return std::visit(
      [](const auto& kind) {
        using Kind = std::decay_t<decltype(kind)>;
        return Value::tuple({Value(Kind::name), save_fields(kind)});
      },
      record);
}

AnyRecord restore_record(const Value& saved) {
  // The shape is checked before the items are indexed, so malformed input throws RecordError.
  if (!saved.is_sequence() || saved.items().size() != 2 || !saved.items()[0].is_string())
    throw RecordError("expected a pair of class name and fields");
  const std::string& class_name = saved.items()[0].as_string();
  for (const auto& [name, restore] : kRestorers)
    if (name == class_name) return restore(saved.items()[1]);
  throw RecordError(fmt::format("unknown record class {}", class_name));
}

}  // namespace qv::chronicle
