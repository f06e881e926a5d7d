#pragma once
// HelpDialog: a description with an optional name line. The description
// breaks at its line breaks and "{br}" marks, and each piece splits into
// lines of about equal width no wider than 200 pixels.

#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/help/help_box.h"

namespace qv {

class HelpDialog : public HelpBox {
 public:
  explicit HelpDialog(std::string desc = "", std::string name = "");

  const std::string& name() const { return name_; }
  // The description's lines as the box shows them.
  const std::vector<std::string>& lines() const { return lines_; }
  int greatest_line_len() const { return greatest_line_len_; }

 protected:
  void draw_content(Surface& box) override;
  std::unique_ptr<DialogBox> make_dialog() const override;

 private:
  std::string name_;
  std::vector<std::string> lines_;
  std::string dialog_text_;
  int greatest_line_len_ = 0;
};

// The description's lines: split at line breaks and "{br}", each piece
// into 1 + (its width / 200) lines of about equal width in "convo", tags
// closed and reopened across lines.
std::vector<std::string> help_lines(const std::string& desc);

// The text with each line break written as a "{br}" mark, as the typing
// box reads paragraph ends.
std::string with_breaks(const std::string& text);

}  // namespace qv
