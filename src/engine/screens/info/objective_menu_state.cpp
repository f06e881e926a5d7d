/*
 * Shows the chapter's state: its name, turn, money, team counts, leader and the win and loss
 * conditions. start has prepare_pieces turn the PIECES table into finished pictures with positions
 * and put the conditions into a scrolling table; it must run before the other hooks, which use
 * that table unchecked. take_input scrolls the table or leaves the screen. draw lays the stored
 * pieces over the table each frame, so their figures stay as they were at start, while the
 * leader's map sprite and the play time are read afresh.
 */
#include "engine/screens/info/objective_menu_state.h"

#include <algorithm>
#include <array>

#include "engine/core/state_machine.h"
#include "engine/game/game_context.h"
#include "engine/game/game_state.h"
#include "engine/graphics/sprites/icons.h"
#include "engine/graphics/sprites/panorama_background.h"
#include "engine/graphics/sprites/sprite_dict.h"
#include "engine/graphics/sprites/window_frame.h"
#include "engine/graphics/text/text_evaluator.h"
#include "engine/graphics/text/text_render.h"
#include "engine/menus/menu_seams.h"
#include "engine/menus/table_menu.h"
#include "engine/objects/level_object.h"
#include "engine/objects/party_object.h"
#include "engine/objects/unit_object.h"
#include "engine/platform/surface_ops.h"
#include "engine/sound/sound_thread.h"

namespace qv {

namespace {

constexpr engine::Point TABLE_AT{4, 60};
constexpr engine::Point LEADER_SPRITE_AT{116, 82};
constexpr engine::Point PLAY_TIME_AT{232, 38};
constexpr std::string_view SEED_LABEL_FONT = "small";

// What a piece of the screen shows.
enum class PieceKind {
  PLATE,   // the chapter name centred on a sprite
  WINDOW,  // a framed box, with a shimmer at its lower right when named
  WORDS,   // a cut of "golden_words"
  FIGURE,  // a text right-aligned to at.x
  SEED,    // the random seed centred on a 28 x 16 box
  CHIBI,   // the leader's chibi
  HP,      // current / maximum HP, right-aligned to at.x
};

// What a figure shows.
enum class Figure { NONE, TURN, MONEY, PLAYER, OTHER, ENEMY, ENEMY2, LEADER_NAME, LEADER_LEVEL };

// One row of the layout. Which fields count depends on the kind, and prepare_pieces is the only
// reader, so a new kind needs a case there.
struct PieceRow {
  PieceKind kind;
  std::string_view source;  // sprite, window background or font
  // A plate gives the preferred font of its title here instead.
  std::string_view extra;   // a window's shimmer
  // The seed and chibi rows also take the size of their box from w and h.
  engine::Rect rect;        // a cut, or a window's size (x, y unused)
  engine::Point at;         // the top-left, or (right edge, top)
  Figure figure = Figure::NONE;
};

// The pieces in drawing order.
constexpr std::array<PieceRow, 27> PIECES = {{
    {PieceKind::PLATE, "chapter_select_green", "chapter-green", {}, {24, 2}},
    {PieceKind::WINDOW, "menu_bg_white", "", {0, 0, 232, 24}, {4, 34}},
    {PieceKind::WORDS, "golden_words", "", {0, 17, 26, 10}, {10, 42}},
    {PieceKind::WORDS, "golden_words", "", {0, 33, 32, 10}, {72, 42}},
    {PieceKind::WORDS, "golden_words", "", {32, 15, 17, 13}, {166, 39}},
    {PieceKind::WORDS, "golden_words", "", {40, 47, 9, 12}, {151, 40}},
    {PieceKind::FIGURE, "text-blue", "", {}, {64, 38}, Figure::TURN},
    {PieceKind::FIGURE, "text-blue", "", {}, {148, 38}, Figure::MONEY},
    {PieceKind::SEED, "text_numbers", "", {0, 0, 28, 16}, {212, 4}},
    {PieceKind::WINDOW, "menu_bg_base", "menu_shimmer1", {0, 0, 48, 24}, {132, 60}},
    {PieceKind::WORDS, "golden_words", "", {56, 12, 40, 8}, {136, 57}},
    {PieceKind::FIGURE, "text-blue", "", {}, {165, 62}, Figure::PLAYER},
    {PieceKind::WINDOW, "menu_bg_green", "menu_shimmer_green", {0, 0, 48, 24}, {132, 80}},
    {PieceKind::WORDS, "golden_words", "", {56, 36, 40, 8}, {136, 77}},
    {PieceKind::FIGURE, "text-blue", "", {}, {165, 82}, Figure::OTHER},
    {PieceKind::WINDOW, "menu_bg_red", "menu_shimmer_red", {0, 0, 48, 24}, {188, 60}},
    {PieceKind::WORDS, "golden_words", "", {56, 20, 40, 8}, {192, 57}},
    {PieceKind::FIGURE, "text-blue", "", {}, {224, 62}, Figure::ENEMY},
    {PieceKind::WINDOW, "menu_bg_purple", "menu_shimmer_purple", {0, 0, 48, 24}, {188, 80}},
    {PieceKind::FIGURE, "text-blue", "", {}, {224, 82}, Figure::ENEMY2},
    {PieceKind::WINDOW, "menu_bg_white", "", {0, 0, 104, 62}, {132, 100}},
    {PieceKind::CHIBI, "", "", {0, 0, 96, 184}, {196, 111}},
    {PieceKind::FIGURE, "text-white", "", {}, {200, 104}, Figure::LEADER_NAME},
    {PieceKind::WORDS, "golden_words", "", {0, 48, 16, 24}, {140, 122}},
    {PieceKind::FIGURE, "text-blue", "", {}, {198, 120}, Figure::LEADER_LEVEL},
    {PieceKind::WORDS, "golden_words", "", {16, 48, 20, 24}, {140, 136}},
    {PieceKind::HP, "text-blue", "", {}, {198, 134}},
}};

// The team's units on the field (on the map, not dead, not dying, not
// tiles), or "--" for none.
std::string team_count(const GameState& game, std::string_view team) {
  // Zero becomes "--", so an absent team still fills its window.
  const std::size_t count = game.get_team_units(team).size();
  return count > 0 ? std::to_string(count) : "--";
}

// The ink of some fonts' glyphs runs a pixel or two past their advance (a
// shadow): a text's picture keeps that much room after it.
constexpr int INK_SPILL = 2;
// Room kept between a chapter's name and its plate's ends.
constexpr int PLATE_MARGIN = 8;
// The plate's name in a smaller font when the plate's own is too wide.
constexpr std::string_view PLATE_NARROW_FONT = "text-white";

// Draws the text on a transparent picture of its own. The lower bounds of 1 keep either side from
// being zero.
Surface text_surface(std::string_view font, const std::string& text) {
  Surface image = engine::create_surface(
      {std::max(1, text_width(font, text) + INK_SPILL), std::max(1, font_height(font))}, true);
  render_text(image, {std::string(font)}, {text}, {}, {0, 0});
  return image;
}

Surface window_with_shimmer(SpriteDict& sprites, const PieceRow& row) {
  Surface box = create_base_surf(row.rect.w, row.rect.h, row.source);
  if (!row.extra.empty()) {
    const Surface glint = sprites.get(row.extra);
    // The glint ends one pixel short of the right edge and five above the bottom: in a 48 x 24 box
    // its right edge is at x 47 and its bottom at y 19.
    engine::blit(box, glint, {row.rect.w - 1 - glint.get_width(), row.rect.h - glint.get_height() - 5});
  }
  return box;
}

// The search resumes after the inserted text, so a replacement containing `what` is not replaced
// again. `what` must not be empty, since an empty string is found at every position.
std::string replace_all(std::string text, std::string_view what, std::string_view with) {
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
  return text;
}

}  // namespace

// Splits the conditions at commas, one line each. The comma put in front makes the first line
// empty, so "Seize,Survive" gives "", "Seize", "Survive", and an empty text gives two empty lines.
std::vector<std::string> condition_lines(std::string_view text) {
  // Evaluated before the split, so a comma that comes out of the evaluation also starts a new
  // line.
  const std::string evaluated = text_evaluate("," + std::string(text));
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (true) {
    const std::size_t comma = evaluated.find(',', at);
    // {comma} is replaced only after the split, which lets a condition hold a literal comma
    // without being cut there.
    lines.push_back(replace_all(evaluated.substr(at, comma == std::string::npos ? std::string::npos : comma - at),
                                "{comma}", ","));
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  return fix_tags(lines);
}

// 3723000 ms gives "1:02:03". Only the hours are capped: 100 hours and 5 minutes show as
// "99:05:00".
std::string play_time_text(std::int64_t ms) {
  const std::int64_t seconds = ms / 1000;
  const std::int64_t hours = std::min<std::int64_t>(99, seconds / 3600);
  return fmt::format("{}:{:02}:{:02}", hours, (seconds / 60) % 60, seconds % 60);
}

// Tries the roaming unit, then the party's named leader, then the first living party member tagged
// "Lord", then the first living one. Only the search through the party looks at `dead`. The answer
// is null when none of these is found, and callers must allow for that.
std::shared_ptr<UnitObject> objective_leader(GameState& game) {
  if (game.is_roam())
    if (std::shared_ptr<UnitObject> roamer = game.get_roam_unit()) return roamer;
  const PartyObject& party = game.get_party();
  if (party.leader_nid)
    if (std::shared_ptr<UnitObject> leader = game.get_unit(*party.leader_nid)) return leader;
  std::shared_ptr<UnitObject> first;
  for (const auto& unit : game.get_units_in_party()) {
    if (unit->dead) continue;
    if (unit->has_tag("Lord")) return unit;
    // Remembered but not returned yet, as a Lord may still come later in the party.
    if (!first) first = unit;
  }
  return first;
}

ObjectiveMenuState::ObjectiveMenuState(std::string name, GameContext& context)
    : State(std::move(name), context), context_(context) {}

// Defined here, where menus::Table is a complete type, as deleting it through table_ requires.
ObjectiveMenuState::~ObjectiveMenuState() = default;

// Builds the pictures in table order, which is also the order draw uses, so a window must come
// before the words and figures lying on it. Without a level the title and conditions are blank;
// without a leader the leader's pieces are left out.
void ObjectiveMenuState::prepare_pieces() {
  GameState& game = context_.game_state();
  const LevelObject* level = game.level();
  const std::shared_ptr<UnitObject> leader = objective_leader(game);
  // Gives the text of a figure, or nothing when there is no leader to describe; the FIGURE case
  // then adds no piece.
  const auto figure = [&](Figure which) -> std::optional<std::string> {
    switch (which) {
      case Figure::TURN: return std::to_string(game.turncount);
      case Figure::MONEY: return std::to_string(game.get_money());
      case Figure::PLAYER: return team_count(game, "player");
      case Figure::OTHER: return team_count(game, "other");
      case Figure::ENEMY: return team_count(game, "enemy");
      case Figure::ENEMY2: return team_count(game, "enemy2");
      // A unit without a name shows its nid.
      case Figure::LEADER_NAME: return leader ? std::optional(leader->name.value_or(leader->nid)) : std::nullopt;
      case Figure::LEADER_LEVEL: return leader ? std::optional(std::to_string(leader->level)) : std::nullopt;
      case Figure::NONE: return std::nullopt;
    }
    return std::nullopt;
  };
  // Cleared first, so running this again replaces the pictures instead of stacking a second set on
  // them.
  pieces_.clear();
  for (const PieceRow& row : PIECES) {
    switch (row.kind) {
      case PieceKind::PLATE: {
        // The title is drawn on a copy, which keeps it off the surface held by the sprite
        // dictionary.
        Surface plate = engine::copy_surface(context_.services().sprites().get(row.source));
        const std::string title = level ? level->name : std::string();
        // A long name ("Chapter 1: Into the Hills") takes the smaller font
        // rather than run past the plate's ends.
        const std::string_view font =
            text_width(row.extra, title) <= plate.get_width() - 2 * PLATE_MARGIN ? row.extra : PLATE_NARROW_FONT;
        // The margin counts at both ends: a 100-pixel plate keeps its own font for names up to 84
        // pixels wide. Half the font's height is taken off the middle to centre the line
        // vertically.
        render_text(plate, {std::string(font)}, {title}, {},
                    {plate.get_width() / 2, plate.get_height() / 2 - font_height(font) / 2}, HAlignment::CENTER);
        pieces_.push_back({plate, row.at});
        break;
      }
      case PieceKind::WINDOW:
        pieces_.push_back({window_with_shimmer(context_.services().sprites(), row), row.at});
        break;
      case PieceKind::WORDS:
        // The cut is copied, giving the piece its own pixels rather than a part of the whole
        // sheet.
        pieces_.push_back({engine::copy_surface(engine::subsurface(context_.services().sprites().get(row.source), row.rect)), row.at});
        break;
      case PieceKind::FIGURE:
        if (const std::optional<std::string> text = figure(row.figure)) {
          Surface image = text_surface(row.source, *text);
          // Placed by the text's width without the spill room, so the digits and not their shadow
          // end at at.x. A 20-pixel text for x 64 starts at 44, and its 22-pixel picture runs to
          // 66.
          pieces_.push_back({image, {row.at.x - text_width(row.source, *text), row.at.y}});
        }
        break;
      case PieceKind::SEED: {
        Surface box = engine::create_surface({row.rect.w, row.rect.h}, true);
        const Value seed_value = game.game_vars.get("_random_seed");
        // An unset seed leaves the box blank and also drops the label below.
        const std::string seed = seed_value.is_none() ? std::string() : seed_value.str();
        render_text(box, {std::string(row.source)}, {seed}, {}, {row.rect.w / 2, (row.rect.h - font_height(row.source)) / 2},
                    HAlignment::CENTER);
        pieces_.push_back({box, row.at});
        // A bare number at the corner says nothing: the word goes under it.
        if (!seed.empty()) {
          Surface label = text_surface(SEED_LABEL_FONT, "Seed");
          // Centred under the box: a 20-pixel word below the 28-pixel box at (212, 4) starts at
          // (216, 20).
          pieces_.push_back(
              {label, {row.at.x + (row.rect.w - text_width(SEED_LABEL_FONT, "Seed")) / 2, row.at.y + row.rect.h}});
        }
        break;
      }
      case PieceKind::CHIBI:
        if (leader && leader->portrait_nid) {
          Surface chibi = engine::create_surface({row.rect.w, row.rect.h}, true);
          // The offset lies inside the box, so with the box at (196, 111) the chibi is drawn from
          // (203, 119) on the screen.
          draw_chibi(chibi, *leader->portrait_nid, engine::Point{7, 8});
          pieces_.push_back({chibi, row.at});
        }
        break;
      case PieceKind::HP:
        // Only the current HP is measured, so the text's start doesn't depend on the maximum. If
        // "18" is 14 pixels wide, the box is 34 wide and starts at 164 to end at 198; the slash
        // and the maximum have to fit in the remaining 20 pixels.
        if (leader) {
          const std::string current = std::to_string(leader->get_hp());
          // The box is as wide as the current figure plus 20 pixels.
          const int width = text_width(row.source, current) + 20;
          Surface box = engine::create_surface({width, std::max(1, font_height(row.source))}, true);
          render_text(box, {std::string(row.source)}, {current + "/" + std::to_string(leader->get_max_hp())}, {},
                      {0, 0});
          pieces_.push_back({box, {row.at.x - width, row.at.y}});
        }
        break;
    }
  }

  // Win conditions come first. The empty line that opens the loss conditions then separates the
  // two groups.
  std::vector<std::string> lines = condition_lines(level ? level->objective.win : std::string());
  const std::vector<std::string> loss = condition_lines(level ? level->objective.loss : std::string());
  lines.insert(lines.end(), loss.begin(), loss.end());
  table_ = std::make_unique<menus::Table>(game, nullptr, text_values(lines), std::pair{6, 1},
                                          menus::MenuPlacement::at(TABLE_AT.x, TABLE_AT.y));
}

// prepare_pieces must come before set_mode, because it creates the table.
HookResult ObjectiveMenuState::start() {
  bg_ = create_background("settings_background");
  prepare_pieces();
  fluid_ = FluidScroll();
  table_->set_mode("objective_menu");
  context().state().change("transition_in");
  return HookResult::Repeat;
}

HookResult ObjectiveMenuState::begin() {
  fluid_.reset_on_change_state();
  return HookResult::None;
}

// Moves the table by at most one direction per call, with down winning if both are due. BACK is
// handled in the same call, whether or not the table moved.
HookResult ObjectiveMenuState::take_input(std::string_view event) {
  const bool first_push = fluid_.update();
  const std::vector<std::string> directions = fluid_.get_directions();
  const int old_scroll = table_->get_scroll();
  const auto due = [&](std::string_view d) { return std::find(directions.begin(), directions.end(), d) != directions.end(); };
  if (due("DOWN")) table_->move_down(first_push);
  else if (due("UP")) table_->move_up(first_push);
  // The scroll position is compared with the one before the move, so pushing against either end of
  // the list makes no sound.
  if (table_->get_scroll() != old_scroll) context_.services().sound().play_sfx("Select 6");
  if (event == "BACK") {
    context_.services().sound().play_sfx("Select 4");
    context().state().change("transition_pop");
  }
  return HookResult::None;
}

HookResult ObjectiveMenuState::update() {
  table_->update();
  return HookResult::None;
}

// The table comes right after the background, so the pieces cover it where they overlap. The play
// time must follow the pieces, since the white window at the top would hide it.
Surface ObjectiveMenuState::draw(Surface surface) {
  if (bg_) bg_->draw(surface);
  table_->draw(surface);
  for (const Piece& piece : pieces_) engine::blit(surface, piece.image, piece.at);
  // The leader is looked up anew each frame: a death or a swap shows at once.
  GameState& game = context_.game_state();
  // Without a leader, or without a sprite drawer set in the menu seams, the sprite is simply left
  // out.
  if (const std::shared_ptr<UnitObject> leader = objective_leader(game))
    if (const UnitRowSprites* row_sprites = menu_seams().unit_row_sprites.get())
      row_sprites->draw_unit(surface, *leader, "passive", LEADER_SPRITE_AT);
  render_text(surface, {"text-blue"}, {play_time_text(game.playtime)}, {}, PLAY_TIME_AT, HAlignment::RIGHT);
  return surface;
}

}  // namespace qv
