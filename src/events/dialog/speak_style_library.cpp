/*
 * Builds the stock speak styles and keeps the table of named styles that events extend and saves
 * carry. Entries sit in a vector in order of insertion and are found by a linear search on the
 * name. The two ways of writing differ: define() merges into an entry that exists, while restore()
 * first resets the table to the stock styles and then replaces entries whole.
 */
#include "events/dialog/speak_style_library.h"

#include <algorithm>

namespace qv {

namespace {

SpeakStyle style(const char* nid) {
  SpeakStyle s;
  s.nid = nid;
  return s;
}

SpeakStyle boss_convo(const char* nid, Point position) {
  SpeakStyle s = style(nid);
  s.speed = 1.0;
  s.font_type = "convo";
  s.background = "message_bg_base";
  s.num_lines = 2;
  s.draw_cursor = true;
  s.message_tail = "message_bg_tail";
  s.transparency = 0.0;
  s.position = position;
  s.width = 160;
  return s;
}

}  // namespace

std::vector<SpeakStyle> built_in_speak_styles() {
  std::vector<SpeakStyle> out;
  SpeakStyle s = style("__default");
  s.speed = 1.0, s.font_type = "convo", s.background = "message_bg_base", s.num_lines = 2, s.draw_cursor = true;
  s.message_tail = "message_bg_tail", s.name_tag_bg = "name_tag", s.transparency = 0.05, s.boop_sound = "Talk_Boop";
  out.push_back(s);
  // Each style() assignment starts from a fresh SpeakStyle, so fields set for the previous entry
  // do not carry over. What a block leaves out stays at the SpeakStyle default.
  s = style("__default_text");
  s.speed = 0.5, s.font_type = "text", s.background = "menu_bg_base", s.num_lines = 0;
  s.name_tag_bg = "menu_bg_base", s.transparency = 0.05, s.boop_sound = "Talk_Boop";
  out.push_back(s);
  out.push_back(default_help_style());
  s = style("noir");
  s.background = "menu_bg_dark", s.font_color = "white", s.message_tail = "None";
  out.push_back(s);
  s = style("hint");
  s.background = "menu_bg_parchment", s.position = std::string("center"), s.width = 128, s.num_lines = 4;
  s.message_tail = "None";
  out.push_back(s);
  s = style("cinematic");
  s.background = "None", s.position = std::string("center"), s.font_color = "grey", s.num_lines = 5;
  s.font_type = "chapter", s.draw_cursor = false, s.message_tail = "None";
  out.push_back(s);
  // The two narration styles share all but their name and height, y 110 and y 2.
  for (const auto& [nid, y] : {std::pair{"narration", 110}, std::pair{"narration_top", 2}}) {
    s = style(nid);
    s.background = "menu_bg_base", s.position = Point{4, y}, s.width = 232, s.font_color = "white";
    s.message_tail = "None";
    out.push_back(s);
  }
  s = style("clear");
  s.background = "None", s.font_color = "white", s.draw_cursor = false, s.message_tail = "None";
  out.push_back(s);
  s = style("thought_bubble");
  s.message_tail = "message_bg_thought_tail", s.flags = {"no_talk"};
  out.push_back(s);
  out.push_back(boss_convo("boss_convo_left", {72, 112}));
  out.push_back(boss_convo("boss_convo_right", {8, 112}));
  // No tail: a merge keeps the tail of the style beneath.
  s = style("overworld_narration");
  s.background = "None", s.position = Point{4, 110}, s.width = 232, s.font_color = "white", s.num_lines = 2;
  s.speed = 2.0;
  out.push_back(s);
  return out;
}

SpeakStyleLibrary::SpeakStyleLibrary() {
  // The pair builds its key before its style, so the name is copied from `s` before `s` is moved
  // from.
  for (SpeakStyle& s : built_in_speak_styles()) styles_.emplace_back(s.nid, std::move(s));
}

const SpeakStyle* SpeakStyleLibrary::get(std::string_view nid) const {
  const auto found = std::find_if(styles_.begin(), styles_.end(), [&](const auto& entry) { return entry.first == nid; });
  // Points into the vector, so adding a style or restoring a save can leave the pointer dangling;
  // use it before either happens.
  return found == styles_.end() ? nullptr : &found->second;
}

void SpeakStyleLibrary::define(const std::string& nid, const SpeakStyle& style) {
  for (auto& [key, stored] : styles_) {
    if (key != nid) continue;
    // The stored style is the base and the argument is laid over it, so redefining a built-in
    // changes just the fields that are set.
    stored = stored.update(style);
    return;
  }
  styles_.emplace_back(nid, style);
}

Value SpeakStyleLibrary::save() const {
  Value out = Value::dict();
  for (const auto& [key, stored] : styles_) out.set_item(Value(key), stored.save());
  return out;
}

void SpeakStyleLibrary::restore(const Value& saved) {
  // Starting from a fresh set drops styles that events added before loading. If the saved value is
  // not a dict, the built-ins alone remain.
  styles_ = SpeakStyleLibrary().styles_;
  if (!saved.is_dict()) return;
  for (const auto& [key, fields] : saved.as_dict().entries) {
    if (!key.is_string()) continue;
    SpeakStyle restored = SpeakStyle::restore(fields);
    auto found = std::find_if(styles_.begin(), styles_.end(), [&](const auto& e) { return e.first == key.as_string(); });
    // Replaces instead of merging, since the saved fields already hold the outcome of earlier
    // merges.
    if (found != styles_.end())
      found->second = std::move(restored);
    else
      styles_.emplace_back(key.as_string(), std::move(restored));
  }
}

Value SpeakStyleLibrary::saved_style(const std::string& nid) const {
  const SpeakStyle* found = get(nid);
  // An unknown name gives a default Value in place of saved fields.
  return found ? found->save() : Value();
}

}  // namespace qv
