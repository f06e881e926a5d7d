#include "gallery/known_layout_failures.h"

namespace qv::gallery {

namespace {

using test::LayoutFault;
constexpr LayoutFault OVERLAP = LayoutFault::overlap;
constexpr LayoutFault EDGE = LayoutFault::off_canvas;
constexpr LayoutFault RAW_KEY = LayoutFault::raw_key;
constexpr LayoutFault UNLABELLED = LayoutFault::unlabelled_figure;
constexpr LayoutFault COVERED = LayoutFault::covered;

}  // namespace

const std::vector<KnownLayoutFailure>& known_layout_failures() {
  static const std::vector<KnownLayoutFailure> known = {
      {"title_start", {EDGE},
       "the attribution line's picture is as wide as the text's advance: its last column of ink is cut"},
      {"title_main", {EDGE}, "the outlined menu rows (\"New Game\", \"Extras\") are cut at their picture's right edge"},
      {"permadeath", {EDGE}, "the typed description's picture cuts its last letter's ink"},
      {"new_game_slots", {EDGE}, "the slot rows' outlined \"--NO DATA--\" is cut at its picture's right edge"},
      {"difficulty", {EDGE}, "the menu hand is cut by the screen's left edge"},
      {"difficulty_last", {EDGE}, "the menu hand is cut by the screen's left edge"},
      {"achievements", {EDGE}, "the menu hand is cut by the screen's left edge"},
      {"credits", {EDGE}, "the menu hand is cut by the screen's left edge"},
      {"armory_buy", {OVERLAP, COVERED}, "the shopkeeper's portrait covers the first letters of her lines"},
      {"map_combat", {COVERED}, "the name \"Bandit\" is partly under a picture drawn after it"},
      {"base_supports", {COVERED}, "the menu hand is partly under a picture drawn after it"},
      {"extras", {EDGE}, "the outlined rows (\"Achievements\", \"Sound Room\", ...) are cut by up to 8 pixels"},
      {"unit_info", {OVERLAP, UNLABELLED},
       "the small figures of Lv and HP sit over their labels; a region's turn figure on the map has no label"},
      {"unit_info_full_inventory", {OVERLAP, EDGE, UNLABELLED},
       "a long item name runs into its uses; the fourth and fifth items fall off the screen's bottom"},
      {"unit_info_enemy_boss", {OVERLAP, UNLABELLED}, "the small figures of Lv and HP sit over their labels"},
      {"armory_sell_full", {OVERLAP, COVERED}, "\"Practice Sword\" runs into its uses"},
      {"load_full", {EDGE}, "the slot rows' outlined level name is cut at its picture's right edge"},
      {"load_full_last", {EDGE}, "the slot rows' outlined level name is cut at its picture's right edge"},
      {"save_screen", {EDGE}, "the slot rows' outlined \"--NO DATA--\" is cut at its picture's right edge"},
      {"forecast", {UNLABELLED}, "a region's turn figure on the map has no label"},
      {"level_up", {UNLABELLED}, "the combat bars' and the experience bar's figures have pictures, not text, for labels"},
      {"dialog", {EDGE}, "a dialog line's picture cuts its last letter's ink"},
      {"name_entry", {OVERLAP, EDGE, COVERED}, "wide letters of the keyboard (\"W\", \"m\") touch their neighbours"},
      {"chapter_title", {EDGE}, "a long chapter title runs past the banner's ends"},
      {"base_codex", {OVERLAP, COVERED}, "the codex menu is drawn over the base menu's rows"},
      {"prep_pick_units", {OVERLAP, COVERED}, "the count and its \"/\" touch"},
      // Crowded states of the trade, manage, market and Bonus EXP screens.
      {"trade_full_last", {OVERLAP, COVERED},
       "\"Practice Sword\" runs into its uses, which the list's scroll bar covers"},
      {"prep_trade_full_last", {OVERLAP, COVERED},
       "\"Practice Sword\" runs into its uses, which the list's scroll bar covers"},
      {"prep_manage_full", {OVERLAP, COVERED}, "\"Practice Sword\" runs into its uses"},
      {"base_manage_full", {OVERLAP, COVERED}, "\"Practice Sword\" runs into its uses"},
      {"base_bonus_exp_full", {OVERLAP, COVERED}, "\"Practice Sword\" runs into its uses"},
      {"unit_list", {COVERED}, "the page count \"1 / 5\" is partly under a picture drawn after it"},
      {"unit_list_character", {COVERED}, "the page count \"1 / 5\" is partly under a picture drawn after it"},
      {"base_records", {EDGE}, "the records' menu hand is cut by the screen's left edge"},
      {"base_records_unit", {EDGE}, "the records' menu hand is cut by the screen's left edge"},
      {"debug_new_game_slots", {EDGE}, "the menu hand and the outlined slot names are cut at the edges"},
      {"debug_load_full", {EDGE}, "the menu hand is cut by the screen's left edge"},
      {"debug_load_full_last", {EDGE}, "the menu hand is cut by the screen's left edge"},
      {"debug_save_screen", {EDGE}, "the menu hand and the outlined slot names are cut at the edges"},
  };
  return known;
}

}  // namespace qv::gallery
