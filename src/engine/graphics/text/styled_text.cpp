/*
 * Turns styled text into a TaggedText in two passes. The first rewrites each coordinated effect as
 * ordinary tags around single characters; the second walks the result with a stack of font and
 * effect states and appends each plain piece under the state on top. Both passes cut the text with
 * cut_styled_text and close the innermost open tag at a closing tag, whatever name it bears. Tags
 * the second pass cannot use stay in the text as written, with a warning.
 */
#include "engine/graphics/text/styled_text.h"

#include <memory>
#include <optional>

#include "data/resources/resources.h"
#include "engine/graphics/text/utf8.h"
#include "utilities/logging.h"

namespace qv {

namespace {

// The tag without the "<" and ">" characters at either end.
std::string_view tag_content(std::string_view tag) {
  const std::size_t first = tag.find_first_not_of("<>");
  // A tag of brackets only, "<>", has empty content.
  if (first == std::string_view::npos) return {};
  return tag.substr(first, tag.find_last_not_of("<>") - first + 1);
}

// Only the slash counts: "</>" and "</blue>" do the same.
bool is_closing(std::string_view content) { return !content.empty() && content.front() == '/'; }

// Gives at least one piece, so callers may take front() even for empty content. Spaces are not
// merged: "a  b" gives "a", "" and "b", and a trailing space adds an empty piece, which counts as
// an argument and is refused by parse_tag_args.
std::vector<std::string_view> split_spaces(std::string_view content) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = content.find(' ', start);
    pieces.push_back(content.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return pieces;
    start = at + 1;
  }
}

// The coordinated effect an opening tag builds, or null.
std::unique_ptr<CoordinatedTextEffect> coordinated_effect_of(std::string_view content) {
  const std::vector<std::string_view> pieces = split_spaces(content);
  // Tested before the arguments, so ordinary tags leave here without having them parsed.
  if (!find_coordinated_text_effect(pieces.front())) return nullptr;
  const std::optional<EffectArgs> args = parse_tag_args(pieces);
  if (!args) return nullptr;
  try {
    return make_coordinated_text_effect(pieces.front(), *args);
  } catch (const ValueError&) {
    // Arguments that do not build the effect give null as well, so the tag is passed on to the
    // parser like an ordinary one.
    return nullptr;
  }
}

// The font and effects that text after the opening tags so far gets.
struct TagState {
  std::string font;
  std::shared_ptr<const TextEffectList> effects;
};

// Copies the list instead of extending it, because the outer state and text already appended may
// share the old one.
std::shared_ptr<const TextEffectList> with_effect(const TextEffectList& effects, TextEffectPtr effect) {
  auto list = std::make_shared<TextEffectList>(effects);
  list->push_back(std::move(effect));
  return list;
}

bool has_palette(std::string_view font, std::string_view color) {
  const Font* record = resources().fonts.get(font);
  return record && record->palette(color);
}

class StyledTextParser {
 public:
  // The base state lies outside the stack, so no closing tag can remove the default font and
  // colour.
  StyledTextParser(std::string_view default_font, std::string_view default_color)
      : default_{std::string(default_font),
                 std::make_shared<const TextEffectList>(
                     TextEffectList{std::make_shared<ColorEffect>(0, std::string(default_color))})},
        text_(TaggedText::create()) {}

  std::shared_ptr<TaggedText> parse(std::string_view styled) {
    // The pieces are views into this string, so it has to outlive the loop.
    const std::string expanded = expand_coordinated_effects(styled);
    for (const StyledPiece& piece : cut_styled_text(expanded)) {
      if (!piece.is_tag) {
        append(piece.text);
      } else {
        tag(piece.text);
      }
    }
    // The text is created with the parser and only added to, so a parser serves for one parse.
    return text_;
  }

 private:
  const TagState& current() const { return stack_.empty() ? default_ : stack_.back(); }

  void append(std::string_view text) {
    const TagState& state = current();
    text_->append(std::string(text), state.font, state.effects);
  }

  // Shows the tag as plain text in the current state. Nothing is pushed, so the next closing tag
  // applies to whatever was open before.
  void refuse(std::string_view tag, std::string_view warning_format, std::string_view content) {
    QV_WARNING("{}{}", warning_format, content);
    append(tag);
  }

  void tag(std::string_view tag) {
    const std::string_view content = tag_content(tag);
    if (is_closing(content)) {
      if (stack_.empty()) {
        QV_WARNING("Ignoring orphaned closing tag");
        append(tag);
      } else {
        // Restores the font and the effects from before the tag in one step.
        stack_.pop_back();
      }
      return;
    }
    const std::vector<std::string_view> pieces = split_spaces(content);
    const std::string_view id = pieces.front();
    const bool has_args = pieces.size() > 1;
    // May refer into stack_, so it must not be used after a push; each push below builds its new
    // state from it first.
    const TagState& state = current();
    // The order of the tests settles names with several meanings: a font wins over a colour, and a
    // colour over an effect. Colours are looked up in the current font's record, so the same tag
    // can be a colour under one font and unknown under another.
    if (!id.empty() && (id == kIconFont || resources().fonts.contains(id))) {
      if (has_args) return refuse(tag, "Ignoring font tag with args: ", content);
      // A font tag keeps the effects, the current colour among them.
      stack_.push_back({std::string(id), state.effects});
    } else if (!id.empty() && has_palette(state.font, id)) {
      if (has_args) return refuse(tag, "Ignoring color tag with args: ", content);
      // The new colour goes behind the outer ones in the list, which stay in it.
      stack_.push_back({state.font, with_effect(*state.effects, std::make_shared<ColorEffect>(0, std::string(id)))});
    } else if (find_text_effect(id)) {
      const std::optional<EffectArgs> args = parse_tag_args(pieces);
      TextEffectPtr effect;
      if (args) {
        try {
          effect = make_text_effect(id, *args);
        } catch (const ValueError&) {
        }
      }
      // Reached with a null effect both for arguments that do not parse and for ones the effect
      // refuses.
      if (!effect) return refuse(tag, "Ignoring tag with malformed or nonexistent args: ", content);
      stack_.push_back({state.font, with_effect(*state.effects, std::move(effect))});
    } else {
      refuse(tag, "Ignoring unknown tag: ", content);
    }
  }

  TagState default_;
  std::vector<TagState> stack_;
  std::shared_ptr<TaggedText> text_;
};

}  // namespace

// Joined in order, the pieces give back the input exactly. In "a<b<c>d" the "<" at 1 meets another
// at 3 before any ">", so the search restarts there: the pieces are "a<b", the tag "<c>" and "d".
std::vector<StyledPiece> cut_styled_text(std::string_view text) {
  std::vector<StyledPiece> pieces;
  std::size_t plain_start = 0;
  std::size_t at = text.find('<');
  while (at != std::string_view::npos) {
    const std::size_t end = text.find_first_of("<>", at + 1);
    // No bracket follows, so this "<" and the rest of the text are plain.
    if (end == std::string_view::npos) break;
    if (text[end] == '<') {
      at = end;  // this "<" starts no tag; the next one may
      continue;
    }
    if (at > plain_start) pieces.push_back({text.substr(plain_start, at - plain_start), false});
    pieces.push_back({text.substr(at, end - at + 1), true});
    plain_start = end + 1;
    at = text.find('<', plain_start);
  }
  if (plain_start < text.size()) pieces.push_back({text.substr(plain_start), false});
  return pieces;
}

std::optional<EffectArgs> parse_tag_args(const std::vector<std::string_view>& pieces) {
  EffectArgs args;
  // Piece 0 is the tag's name. A tag without arguments therefore gives an empty list, which is
  // different from the null of a malformed one.
  for (std::size_t i = 1; i < pieces.size(); ++i) {
    const std::string_view piece = pieces[i];
    const std::size_t eq = piece.find('=');
    // Each piece needs exactly one "="; a single bad piece rejects the whole tag.
    if (eq == std::string_view::npos || piece.find('=', eq + 1) != std::string_view::npos) return std::nullopt;
    args.emplace_back(std::string(piece.substr(0, eq)), parse_effect_arg(piece.substr(eq + 1)));
  }
  return args;
}

std::string expand_coordinated_effects(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // Open tags, outermost first; null for an ordinary tag.
  std::vector<std::unique_ptr<CoordinatedTextEffect>> open;
  // Counts the non-null entries of `open`, so it must change together with them.
  std::size_t character_level = 0;
  for (const StyledPiece& piece : cut_styled_text(text)) {
    if (piece.is_tag) {
      const std::string_view content = tag_content(piece.text);
      if (is_closing(content)) {
        // Has to be read before the pop, as it tells whether the closing tag belongs to a
        // coordinated effect.
        const bool removed = !open.empty() && open.back() != nullptr;
        if (!open.empty()) {
          character_level -= removed ? 1 : 0;
          open.pop_back();
        }
        // The closing tag of a coordinated effect disappears as its opening tag did; others,
        // orphaned ones included, are left for the parser.
        if (!removed) out += piece.text;
      } else {
        auto effect = coordinated_effect_of(content);
        if (effect) {
          ++character_level;
        } else {
          // An ordinary tag inside a coordinated one is copied whole and advances no effect.
          out += piece.text;
        }
        // Null entries are pushed too, so that closing tags pair up with the right opening tag.
        open.push_back(std::move(effect));
      }
      continue;
    }
    if (character_level == 0) {
      out += piece.text;
      continue;
    }
    // Every open effect advances once per character, outermost first. With one effect open, "ab"
    // becomes start tag, "a", end tag, then the next start tag, "b" and its end tag.
    utf8::for_each_char(piece.text, [&](std::string_view c) {
      std::string ends;
      for (const auto& effect : open) {
        if (!effect) continue;
        const auto [start_tag, end_tag] = effect->next()->as_tags();
        out += start_tag;
        ends += end_tag;
      }
      out += c;
      out += ends;
    });
  }
  return out;
}

std::shared_ptr<TaggedText> parse_styled_text(std::string_view text, std::string_view default_font,
                                              std::string_view default_color) {
  return StyledTextParser(default_font, default_color).parse(text);
}

}  // namespace qv
