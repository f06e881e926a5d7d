#pragma once
// The shopkeeper's speech lines: each line is a key of the translation
// catalog chosen by the shop's flavour. With a flavour F the line's format
// is filled with F when the catalog has that key, else with "shop"; each
// line falls back on its own. Without a flavour fixed keys are used.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace qv {

class TranslationCatalog;

enum class ShopLine : std::size_t {
  opener,
  preview,
  buy,
  buy_again,
  convoy,
  no_stock,
  no_money,
  max_inventory,
  sell_again,
  no_value,
  again,
  leave,
};
inline constexpr std::size_t kShopLineCount = 12;

using ShopSpeech = std::array<std::string, kShopLineCount>;

// The key of every line for the flavour ("" for none).
ShopSpeech shop_speech_keys(std::string_view flavor, const TranslationCatalog& catalog);

// The key "<filler><suffix>" where `suffix` is the line's format without
// its "%s" ("_opener", ...), with `flavor` when the catalog has that key,
// else with "shop".
std::string flavored_key(std::string_view flavor, std::string_view suffix, const TranslationCatalog& catalog);

}  // namespace qv
