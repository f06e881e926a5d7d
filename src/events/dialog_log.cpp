/*
 * Cleans each spoken text of its mark-up, wraps it to the screen and keeps it twice: as speaker
 * and text pairs for the save, and as laid-out entries for drawing. DialogLog::append and pop
 * change both lists together, so the two match in length and order. A speaker's chibi is looked up
 * when the entry is added, not when it is drawn. The view scrolls by a pixel offset counted from
 * the newest line, where 0 is the bottom.
 */
#include "events/dialog_log.h"

#include <algorithm>
#include <optional>

#include "data/database/database.h"
#include "data/resources/resources.h"
#include "engine/game/game_state.h"
#include "engine/graphics/sprites/icons.h"
#include "engine/graphics/text/styled_text.h"
#include "engine/graphics/text/tagged_text.h"
#include "engine/graphics/text/text_functions.h"
#include "engine/graphics/text/text_render.h"
#include "engine/objects/unit_object.h"
#include "engine/platform/surface_ops.h"
#include "events/dialog/dialog_markup.h"

namespace qv {

namespace {

constexpr int kLogWinWidth = 240;
constexpr int kLogWinHeight = 160;
constexpr engine::Color kBgColor{33, 33, 33, 192};

// Empty pieces are kept: "a{br}{br}b" gives "a", "" and "b", and a text without a marker comes
// back as one piece. The step of 4 is the marker's length.
std::vector<std::string> split_breaks(const std::string& text) {
  std::vector<std::string> pieces;
  std::size_t at = 0;
  for (std::size_t next; (next = text.find("{br}", at)) != std::string::npos; at = next + 4)
    pieces.push_back(text.substr(at, next - at));
  pieces.push_back(text.substr(at));
  return pieces;
}

}  // namespace

std::string clean_speak_text(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  std::string s(text);
  // The pairs run in this order, so "|" becomes "{br}" and then "<br>". The angle form carries the
  // breaks past without_brace_commands, which would remove them as commands; afterwards they turn
  // back into "{br}".
  for (const auto& [from, to] : {std::pair{"{semicolon}", ";"}, std::pair{"{lt}", "<"}, std::pair{"{gt}", ">"},
                                 std::pair{"{lcb}", "{"}, std::pair{"{rcb}", "}"}, std::pair{"|", "{br}"},
                                 std::pair{"{br}", "<br>"}, std::pair{"{clear}", "<br>"},
                                 std::pair{"{sub_break}", "<br>"}})
    replace_all(s, from, to);
  std::string kept = without_brace_commands(s);
  replace_all(kept, "<br>", "{br}");
  std::string out;
  for (char c : kept)
    if (c != ' ' || out.empty() || out.back() != ' ') out.push_back(c);
  return out;
}

DialogLogEntry::DialogLogEntry(std::string name, Surface chibi, std::string plain_text)
    : name_(std::move(name)), chibi_(std::move(chibi)), plain_text_(std::move(plain_text)) {
  // Lines wrap at 240 - 32 = 208 pixels, the room left beside the chibi.
  for (const std::string& piece : split_breaks(plain_text_))
    for (std::string& line : line_wrap(FONT, piece, kLogWinWidth - CHIBI_SIZE)) text_lines_.push_back(std::move(line));
  for (const std::string& line : text_lines_) laid_out_.push_back(parse_styled_text(line, FONT, "white"));
  // One row for the name and one for each line, but never less than the chibi: one line gives 32,
  // three lines give 64.
  height_ = std::max(CHIBI_SIZE, FONT_HEIGHT + FONT_HEIGHT * static_cast<int>(text_lines_.size()));
}

void DialogLogEntry::draw(Surface& surf, int x, int y) const {
  if (!name_.empty()) render_text(surf, {FONT}, {name_}, {"yellow"}, {x + CHIBI_SIZE, y});
  for (std::size_t i = 0; i < laid_out_.size(); ++i)
    laid_out_[i]->draw(surf, {x + CHIBI_SIZE, y + FONT_HEIGHT + FONT_HEIGHT * static_cast<int>(i)});
  if (chibi_) engine::blit(surf, chibi_, {x, y});
}

DialogLogUI::DialogLogUI() : veil_(engine::create_surface({kLogWinWidth, kLogWinHeight}, true)) {
  engine::fill(veil_, kBgColor);
}

void DialogLogUI::add_entry(std::string speaker, Surface chibi, std::string text) {
  entries_.emplace_back(std::move(speaker), std::move(chibi), std::move(text));
}

// The list must not be empty; DialogLog::pop checks that before it calls.
DialogLogEntry DialogLogUI::pop_entry() {
  DialogLogEntry last = std::move(entries_.back());
  entries_.pop_back();
  return last;
}

int DialogLogUI::total_height() const {
  int total = 0;
  for (const DialogLogEntry& entry : entries_) total += entry.height();
  return total;
}

int DialogLogUI::scroll_up() {
  const int before = scroll_;
  // The limit is what does not fit on the screen: with 200 pixels of entries the offset stops at
  // 40, and with 150 it stays 0. The result is the distance moved, 0 at the limit.
  scroll_ = std::min(scroll_ + SCROLL_DISTANCE, std::max(0, total_height() - kLogWinHeight));
  return scroll_ - before;
}

int DialogLogUI::scroll_down() {
  const int before = scroll_;
  scroll_ = std::max(0, scroll_ - SCROLL_DISTANCE);
  return before - scroll_;
}

int DialogLogUI::scroll_to_bottom() {
  const int before = scroll_;
  scroll_ = 0;
  return before;
}

Surface& DialogLogUI::draw(Surface& surf) {
  engine::blit(surf, veil_);
  if (total_height() < kLogWinHeight) {
    int top = 0;
    for (const DialogLogEntry& entry : entries_) {
      entry.draw(surf, 0, top);
      top += entry.height();
    }
    return surf;
  }
  // A log that fills the screen is laid out upwards from the newest entry. With an offset of 4 and
  // a newest entry 64 high, that entry starts at 160 + 4 - 64 = 100.
  int top = kLogWinHeight + scroll_;
  for (auto entry = entries_.rbegin(); entry != entries_.rend(); ++entry) {
    top -= entry->height();
    if (top > kLogWinHeight || top < -entry->height()) continue;
    entry->draw(surf, 0, top);
  }
  return surf;
}

DialogLog::DialogLog(const Services& services, const GameState* game) : services_(services), game_(game) {}

Surface DialogLog::get_chibi(const std::string& name) const {
  std::optional<std::string> portrait_nid;
  // A unit in play comes before the database's unit, and a name that is neither is tried as a
  // portrait nid itself.
  if (const auto unit = game_ ? game_->get_unit(name) : nullptr) {
    portrait_nid = unit->portrait_nid;
  } else if (const UnitPrefab* prefab = services_.database().units.get(name)) {
    portrait_nid = prefab->portrait_nid;
  } else {
    portrait_nid = name;
  }
  const PortraitPrefab* portrait = portrait_nid ? services_.resources().portraits.get(*portrait_nid) : nullptr;
  return portrait ? qv::get_chibi(*portrait) : Surface();
}

void DialogLog::append(const std::string& speaker, const std::string& text) {
  std::string cleaned = clean_speak_text(text);
  // The view gets its copy first, because the next line moves the text away.
  ui_.add_entry(speaker, get_chibi(speaker), cleaned);
  entries_.emplace_back(speaker, std::move(cleaned));
}

void DialogLog::pop() {
  if (entries_.empty()) return;
  ui_.pop_entry();
  entries_.pop_back();
}

void DialogLog::clear() {
  while (!entries_.empty()) pop();
}

Value DialogLog::save() const {
  std::vector<Value> pairs;
  for (const auto& [speaker, text] : entries_) pairs.push_back(Value::tuple({Value(speaker), Value(text)}));
  return Value::list(std::move(pairs));
}

void DialogLog::restore(const Value& saved) {
  // The old log goes even when the saved value is unusable, and malformed pairs are passed over.
  // Texts are cleaned a second time by append, which turns their "{br}" markers back into the same
  // markers.
  clear();
  if (!saved.is_sequence()) return;
  for (const Value& pair : saved.items())
    if (pair.is_sequence() && pair.items().size() == 2 && pair.items()[0].is_string() && pair.items()[1].is_string())
      append(pair.items()[0].as_string(), pair.items()[1].as_string());
}

}  // namespace qv
