#pragma once
// StatDialog: a stat's description followed by one line per contribution
// to its value: "Base Value" first, then each bonus in the order given,
// each line the value (the base plainly, a positive bonus "+n" in green, a
// negative one in red) and its source's name, the names in one column.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/graphics/help/help_box.h"

namespace qv {

class StatDialog final : public HelpBox {
 public:
  static constexpr const char* kBaseValue = "Base Value";
  static constexpr int kDialogWidth = 160;
  static constexpr int kWrapWidth = 144;
  static constexpr int kValueColumn = 24;  // where the names start
  static constexpr const char* kFiller = "\xEF\xB9\x98";  // U+FE58, one pixel in "convo"

  using Bonuses = std::vector<std::pair<std::string, std::int64_t>>;

  StatDialog(std::string desc, Bonuses bonuses);

  const std::vector<std::string>& lines() const { return lines_; }
  const Bonuses& bonuses() const { return bonuses_; }
  // What the dialog types.
  const std::string& dialog_text() const { return dialog_text_; }

 protected:
  std::unique_ptr<DialogBox> make_dialog() const override;

 private:
  std::string bonus_line(const std::string& source, std::int64_t value, bool first) const;

  Bonuses bonuses_;
  std::vector<std::string> lines_;
  std::string dialog_text_;
};

}  // namespace qv
