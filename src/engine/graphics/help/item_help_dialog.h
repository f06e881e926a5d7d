#pragma once
// ItemHelpDialog: an item's weapon rank and figures (range, weight, might,
// hit, critical) above its description, 160 pixels wide, for the unit
// shown (the given one, else the item's owner, else none). A name line
// shows on later pages or when the item asks for it.

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "engine/graphics/help/help_box.h"
#include "engine/graphics/help/help_queries.h"

namespace qv {

class ItemHelpDialog final : public HelpBox {
 public:
  enum Figure { RANK, RANGE, WEIGHT, MIGHT, HIT, CRIT };

  ItemHelpDialog(const HelpSubject& item, bool first = true, const HelpUnit* unit_override = nullptr);

  const std::string& name() const { return name_; }
  int v_offset() const { return v_offset_; }
  const std::array<std::optional<std::string>, 6>& vals() const { return vals_; }
  int num_present() const { return num_present_; }
  const std::string& desc() const { return desc_; }

 protected:
  void draw_content(Surface& box) override;
  std::unique_ptr<DialogBox> make_dialog() const override;

 private:
  std::string name_;
  int v_offset_ = 0;
  std::array<std::optional<std::string>, 6> vals_;
  int num_present_ = 0;
  std::optional<std::string> weapon_type_;
  std::string desc_;
};

}  // namespace qv
