#pragma once
// SpeakStyleLibrary: the game's speak styles by name, thirteen built in,
// extended and changed by events for the rest of the playthrough. It
// travels in the save; a save that lacks a built-in style still gets it.

#include <string>
#include <string_view>
#include <vector>

#include "engine/game/controllers/speak_style_table.h"
#include "engine/graphics/help/speak_style.h"

namespace qv {

class SpeakStyleLibrary final : public SpeakStyleTable {
 public:
  // The built-in styles.
  SpeakStyleLibrary();

  // The style stored under that name, or null.
  const SpeakStyle* get(std::string_view nid) const;
  // Stores the style under the name; a style already there is merged with
  // it instead (the new set fields win, flags accumulate).
  void define(const std::string& nid, const SpeakStyle& style);

  // Style name to that style's saved fields.
  Value save() const override;
  // The built-ins, then every saved style stored under its name.
  void restore(const Value& saved) override;
  Value saved_style(const std::string& nid) const override;
  void define_saved(const std::string& nid, const Value& fields) override { define(nid, SpeakStyle::restore(fields)); }

 private:
  std::vector<std::pair<std::string, SpeakStyle>> styles_;
};

// The thirteen built-in styles, "__default" first.
std::vector<SpeakStyle> built_in_speak_styles();

}  // namespace qv
