#include "engine/menus/keyboard_menu.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "engine/game/game_state.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/graphics/text/text_render.h"
#include "engine/menus/options/text_rows.h"
#include "engine/platform/surface_ops.h"

namespace qv::menus {

namespace {

constexpr engine::Point GRID{9, 42};
constexpr int KEY_W = 8;
constexpr int KEY_H = 16;
constexpr engine::Point NAME_AT{6, 20};
constexpr int UNDERSCORE_Y = 17;
constexpr int TRAILING_SPACES = 19;
// The widest ink a key may have and still stand two pixels clear of the
// next key (letters one pixel apart read as one word).
constexpr int KEY_INK_MOST = KEY_W - 2;
// The faces a key too wide for its cell falls back on, in order (each as
// tall as "text", so the keys keep one line): the first that draws the key
// narrow enough, else the narrowest that draws it at all.
constexpr std::array<std::string_view, 2> NARROWER_FONTS = {"narrow", "text_numbers"};

struct CharacterGroup {
  std::string_view name;
  std::string_view characters;  // UTF-8, one key per code point
};

constexpr std::array<CharacterGroup, 5> GROUPS = {{
    {"uppercase", "ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
    {"lowercase", "abcdefghijklmnopqrstuvwxyz"},
    {"uppercase_UTF8", "ÁÀÂÄÅÇÐÉÈÊËÍÌÎÏÑÓÒÔÖØÞÚÙÛÜÝŸǷÆŒ"},
    {"lowercase_UTF8", "áàâäåçðéèêëíìîïñóòôöøþúùûüýÿƿæœ"},
    {"numbers_and_punctuation", "0123456789!¡?¿&-+;:',.\""},
}};

bool continuation_byte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The text cut into its code points.
std::vector<std::string> code_points(std::string_view text) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t end = i + 1;
    while (end < text.size() && continuation_byte(text[end])) ++end;
    out.emplace_back(text.substr(i, end - i));
    i = end;
  }
  return out;
}

}  // namespace

KeyboardMenu::KeyboardMenu(GameState& game, std::string prompt, int limit, std::vector<std::string> illegal)
    : Table(game, nullptr, {}, {VISIBLE_ROWS, COLUMNS}, MenuPlacement::at(GRID.x, GRID.y)),
      header(std::move(prompt)),
      character_limit(limit),
      illegal_characters(std::move(illegal)) {
  create_options(text_values(all_legal_characters()));
}

std::vector<std::string> KeyboardMenu::all_legal_characters() const {
  std::vector<std::string> keys;
  for (const CharacterGroup& group : GROUPS) {
    if (std::find(illegal_characters.begin(), illegal_characters.end(), group.name) != illegal_characters.end())
      continue;
    for (std::string& key : code_points(group.characters)) keys.push_back(std::move(key));
    if (group.name == "numbers_and_punctuation") keys.insert(keys.end(), TRAILING_SPACES, " ");
  }
  return keys;
}

void KeyboardMenu::create_options(const MenuValues& values, const std::vector<std::string>* info) {
  if (values.empty()) {
    Table::create_options(values, info);  // the null row: nothing to type
    return;
  }
  options.clear();
  for (std::size_t i = 0; i < values.size(); ++i) {
    const std::string* key = std::get_if<std::string>(&values[i]);
    auto row = std::make_unique<menu_options::SingleCharacterOption>(static_cast<int>(i), key ? *key : "");
    // A letter too wide for its cell would touch its neighbours: like a
    // name too wide for its row, it is drawn in the narrower face.
    int ink = text_ink_width(row->font, row->display_text);
    for (const std::string_view face : NARROWER_FONTS) {
      if (ink <= KEY_INK_MOST) break;
      const int narrower = text_ink_width(face, row->display_text);
      if (narrower <= 0 || narrower >= ink) continue;
      row->font = std::string(face);
      ink = narrower;
    }
    options.push_back(std::move(row));
  }
}

void KeyboardMenu::updateName(const std::string& character) {
  if (character == "back") {
    if (name.empty()) return;
    std::size_t last = name.size() - 1;
    while (last > 0 && continuation_byte(name[last])) --last;
    name.erase(last);
  } else if (character == "space") {
    name += ' ';
  } else {
    name += character;
  }
}

int KeyboardMenu::name_length() const { return static_cast<int>(code_points(name).size()); }

Surface& KeyboardMenu::draw(Surface& surf) {
  engine::blit(surf, game_.services().sprites().get("NamingScreen", ""), {0, 0});
  if (!header.empty()) render_text(surf, {"text"}, {header}, {"blue"}, {3, 2});
  if (num_options() > VISIBLE_ROWS * COLUMNS) draw_scroll_bar(surf, get_topleft());
  int tallest = 0;
  for (const auto& row : options) tallest = std::max(tallest, row->height());
  const int first = scroll * COLUMNS;
  const int last = std::min(num_options(), (scroll + VISIBLE_ROWS) * COLUMNS);
  for (int i = first; i < last; ++i) {
    const int k = i - first;
    const int x = GRID.x + (k % COLUMNS) * KEY_W;
    const int y = GRID.y + 4 + (k / COLUMNS) * tallest;
    menu_options::MenuRow& row = option(i);
    if (i == current_index && takes_input && draw_cursor) {
      row.draw_highlight(surf, game_.services().sprites(), x, y, KEY_W);
      cursor.draw(surf, game_.services().sprites(), x, y);
    } else {
      row.draw(surf, x, y);
      if (fake_cursor_idx == i) stationary_cursor.draw(surf, game_.services().sprites(), x, y);
    }
  }
  render_text(surf, {"text"}, {name}, {""}, NAME_AT);
  if (shows_underscore())
    engine::blit(surf, game_.services().sprites().get("Underscore", ""),
                 {NAME_AT.x + text_width("text", name), UNDERSCORE_Y + font_height("text")});
  return surf;
}

void KeyboardMenu::fill_cells(std::vector<RowRect>& rects) const {
  rects.clear();
  const int first = scroll * COLUMNS;
  const int last = std::min(num_options(), (scroll + VISIBLE_ROWS) * COLUMNS);
  for (int i = first; i < last; ++i) {
    const int k = i - first;
    rects.push_back({i, {GRID.x + (k % COLUMNS) * KEY_W, GRID.y + 4 + (k / COLUMNS) * KEY_H, KEY_W, KEY_H}});
  }
}

}  // namespace qv::menus
