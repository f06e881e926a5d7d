#pragma once
// Reading the keys of a save dictionary with the field codecs
// (field_codec.h), for objects that write their save dictionaries by hand.
// Every error names the key:  key "level": expected an integer

#include <string_view>
#include <type_traits>

#include "utilities/field_codec.h"
#include "utilities/prefab.h"
#include "utilities/record_error.h"
#include "utilities/value.h"

namespace qv {

namespace detail {
inline const Value* find_saved_key(const Value& dict, std::string_view key) {
  if (!dict.is_dict()) throw RecordError("expected a dict");
  return dict.find(Value(key));
}

template <typename T>
T restore_saved_key(const Value& stored, std::string_view key) {
  try {
    return FieldCodec<T>::restore(stored);
  } catch (const RecordError& error) {
    throw error.within(fmt::format("key \"{}\"", key));
  }
}
}  // namespace detail

// The value of a key the dictionary must hold.
template <typename T>
T saved_value(const Value& dict, std::string_view key) {
  const Value* stored = detail::find_saved_key(dict, key);
  if (!stored) throw RecordError(fmt::format("key \"{}\": missing", key));
  return detail::restore_saved_key<T>(*stored, key);
}

// The value of a key that older saves may lack: the fallback when it is
// missing (or null, for a type that cannot hold nothing).
template <typename T>
T saved_value_or(const Value& dict, std::string_view key, T fallback) {
  const Value* stored = detail::find_saved_key(dict, key);
  if (!stored || (stored->is_none() && !detail::IsOptional<T>::value)) return fallback;
  return detail::restore_saved_key<T>(*stored, key);
}

}  // namespace qv
