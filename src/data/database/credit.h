#pragma once
// Credit entries of the credits screen: a credited resource, or a heading
// with a list or a text of contributors.

#include <string>
#include <tuple>
#include <variant>
#include <vector>

#include "utilities/categories.h"
#include "data/database/resource_type.h"
#include "utilities/prefab.h"
#include "utilities/value.h"

namespace qv {

// A resource kind, or one of the texts "List" and "Text".
using CreditType = std::variant<ResourceType, std::string>;

struct CreditEntry : Prefab<CreditEntry> {
  std::string nid;
  // The credited resource's nid, or the heading of a "List" or "Text".
  std::string sub_nid;
  CreditType credit_type = std::string("Text");
  std::string category = "Graphics";
  std::vector<int> icon_index;  // (column, row) of a credited icon; empty otherwise
  Value contrib = Value::list();  // [[contributor, text], ...] as stored

  // The resource kind's name as a heading ("Map sprites"), or `sub_nid`.
  std::string header() const;

  static Value save_credit_type(const CreditType& type);
  static CreditType restore_credit_type(const Value& stored);

  static constexpr auto fields() {
    return std::tuple{field("nid", &CreditEntry::nid), field("sub_nid", &CreditEntry::sub_nid),
                      field("credit_type", &CreditEntry::credit_type)
                          .save_with(&CreditEntry::save_credit_type)
                          .restore_with([](const Value& stored) -> std::optional<CreditType> {
                            if (stored.is_none()) return std::nullopt;
                            return restore_credit_type(stored);
                          }),
                      field("category", &CreditEntry::category), field("icon_index", &CreditEntry::icon_index),
                      field("contrib", &CreditEntry::contrib)};
  }
};

class CreditCatalog : public CategorizedCatalog<CreditEntry> {
 public:
  // Appends an entry whose nid and sub_nid are the next free name from
  // "New Entry".
  CreditEntry& create_new();
};

}  // namespace qv
