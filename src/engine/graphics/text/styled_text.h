#pragma once
// Styled text: dialog text whose tags set a font, a palette colour, an
// inline icon or animated effects, parsed once into a TaggedText.
//
// A tag is "<", the shortest run of characters holding no "<", then ">";
// a "<" that starts no tag is plain text. A tag whose content starts with
// "/" closes the most recent open tag. An opening tag's content is split
// at single spaces into an id and arguments "name=value" (exactly one "="
// each, no spaces around it). Ids are tried in order: a font of the
// project's font catalog or "icon" (no arguments), a palette of the
// current font (no arguments), a text effect, a coordinated effect (these
// become one effect per character before parsing); anything else is an
// unknown tag. Tags that are not accepted are logged and shown as text.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/graphics/text/effect_args.h"
#include "engine/graphics/text/tagged_text.h"

namespace qv {

// One piece of styled text: a tag (with its "<" and ">") or a run of
// plain text.
struct StyledPiece {
  std::string_view text;
  bool is_tag = false;
};
// The text cut into tags and plain runs, in order, empty runs dropped.
std::vector<StyledPiece> cut_styled_text(std::string_view text);

// The arguments of an opening tag's pieces after the id; nothing when one
// of them is not "name=value" with exactly one "=".
std::optional<EffectArgs> parse_tag_args(const std::vector<std::string_view>& pieces);

// The text with each character inside a coordinated effect tag ("wave",
// "wave2", "jitter2" with arguments that build it) wrapped in the tags of
// its own effect, and those coordinated tags removed:
// "<wave>ab</>" -> "<sin idx=0 x_amplitude=0 y_amplitude=3.5>a</>" + "<sin idx=1 ...>b</>".
std::string expand_coordinated_effects(std::string_view text);

// The tagged text of styled text. Text outside all tags gets default_font
// and the colour effect of default_color (empty: the font's own default).
// Warnings: "Ignoring orphaned closing tag", "Ignoring font tag with args:
// %s", "Ignoring color tag with args: %s", "Ignoring tag with malformed or
// nonexistent args: %s", "Ignoring unknown tag: %s" (the tag's content).
std::shared_ptr<TaggedText> parse_styled_text(std::string_view text, std::string_view default_font,
                                              std::string_view default_color = {});

}  // namespace qv
