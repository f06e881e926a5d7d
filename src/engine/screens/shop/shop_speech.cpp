/*
 * Turns a shop's flavour into the full set of speech keys, one per ShopLine. The screen computes
 * the set once at its start and then looks lines up by enum value, so the order of the table here
 * decides which line is spoken.
 */
#include "engine/screens/shop/shop_speech.h"

#include "data/database/translation.h"

namespace qv {

namespace {

struct LineKeys {
  std::string_view suffix;    // after the flavour
  std::string_view unflavored;  // the key without a flavour
};

// In ShopLine order.
constexpr std::array<LineKeys, kShopLineCount> kLines = {{
    {"_opener", "armory_opener"},
    {"_preview", "shop_preview"},
    {"_buy", "armory_buy"},
    {"_buy_again", "shop_buy_again"},
    {"_convoy", "shop_convoy"},
    {"_no_stock", "shop_no_stock"},
    {"_no_money", "shop_no_money"},
    {"_max_inventory", "shop_max_inventory"},
    {"_sell_again", "shop_sell_again"},
    {"_no_value", "shop_no_value"},
    {"_again", "shop_again"},
    {"_leave", "armory_leave"},
}};

}  // namespace

// With flavour "vendor" and suffix "_buy" this gives "vendor_buy" if the catalog has it, else
// "shop_buy", not the "armory_buy" of an unflavoured shop. The fallback key itself is not looked
// up.
std::string flavored_key(std::string_view flavor, std::string_view suffix, const TranslationCatalog& catalog) {
  std::string key = std::string(flavor) + std::string(suffix);
  if (catalog.contains(key)) return key;
  return "shop" + std::string(suffix);
}

ShopSpeech shop_speech_keys(std::string_view flavor, const TranslationCatalog& catalog) {
  ShopSpeech keys;
  for (std::size_t i = 0; i < kShopLineCount; ++i)
    keys[i] = flavor.empty() ? std::string(kLines[i].unflavored) : flavored_key(flavor, kLines[i].suffix, catalog);
  return keys;
}

}  // namespace qv
