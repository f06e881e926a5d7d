/*
 * Keeps the game's records, support pairs, talk options, lore and dialog backlog in step with the
 * action log. The support actions make their pair in the constructor, and three of them also copy
 * its old state there; apply and reverse then look the pair up again by nid and do nothing without
 * it. Removals from the talk and lore collections remember whether they found something, so an
 * undo adds back only what was taken. Several undos name no exact entry, so actions must be undone
 * in the reverse order of their application.
 */
#include "engine/actions/record_actions.h"

#include <algorithm>

#include "engine/game/controllers/dialog_backlog.h"
#include "engine/game/game_state.h"
#include "engine/game/persistent_records.h"
#include "engine/rules/recordkeeper.h"
#include "engine/rules/support_controller.h"
#include "utilities/logging.h"
#include "utilities/record_error.h"

namespace qv {

namespace {

// The game's pair of that nid, made when missing (null without supports or
// without such a database pair).
SupportPair* made_pair(GameState& game, const std::string& nid) {
  return game.supports ? game.supports->create_pair(nid) : nullptr;
}

// For apply and reverse, which leave the making of a pair to the constructors.
SupportPair* pair_of(GameState& game, const std::string& nid) { return game.supports ? game.supports->get_pair(nid) : nullptr; }

template <typename List, typename T>
bool holds(const List& list, const T& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

// Removes the first occurrence; true when there was one.
template <typename List, typename T>
bool remove_first(List& list, const T& item) {
  const auto found = std::find(list.begin(), list.end(), item);
  if (found == list.end()) return false;
  list.erase(found);
  return true;
}

}  // namespace

// --- Records ---

void UpdateRecords::on_apply(GameState& game) {
  if (game.records) game.records->append(record_type, data);
}
// Only the type is given to pop, not the data, so later records of the same type must already have
// been undone.
void UpdateRecords::on_reverse(GameState& game) {
  if (game.records) game.records->pop(record_type);
}

void ReverseRecords::on_apply(GameState& game) {
  if (game.records) game.records->pop(record_type);
}
// Puts back the data held by the action, not what pop took out, so data has to match that record.
void ReverseRecords::on_reverse(GameState& game) {
  if (game.records) game.records->append(record_type, data);
}

// --- Support pairs ---

IncrementSupportPoints::IncrementSupportPoints(GameState& game, std::string nid_in, int inc)
    : nid(std::move(nid_in)), inc(inc) {
  // Without a pair saved_data stays none, which on_reverse takes as nothing to restore.
  if (SupportPair* pair = made_pair(game, nid)) saved_data = pair->save();
}

void IncrementSupportPoints::on_apply(GameState& game) {
  if (SupportPair* pair = pair_of(game, nid)) pair->increment_points(inc);
}

void IncrementSupportPoints::on_reverse(GameState& game) {
  SupportPair* pair = pair_of(game, nid);
  if (!pair || saved_data.is_none()) return;
  try {
    // The kept form is read completely before the first field is written, so a failed read leaves
    // the pair as it was. Only the points, locked ranks and chapter counters are copied; the
    // unlocked ranks are not touched.
    const SupportPair saved = SupportPair::restore(saved_data);
    pair->points = saved.points;
    pair->locked_ranks = saved.locked_ranks;
    pair->points_gained_this_chapter = saved.points_gained_this_chapter;
    pair->ranks_gained_this_chapter = saved.ranks_gained_this_chapter;
  } catch (const RecordError& error) {
    QV_ERROR("IncrementSupportPoints: the kept form of pair {} does not read: {}", nid, error.what());
  }
}

UnlockSupportRank::UnlockSupportRank(GameState& game, std::string nid_in, std::string rank_in)
    : nid(std::move(nid_in)), rank(std::move(rank_in)) {
  made_pair(game, nid);
}

void UnlockSupportRank::on_apply(GameState& game) {
  // The persistent records get the rank even when the game has no such pair, and on_reverse
  // changes only the pair.
  RECORDS().unlock_support_rank(nid, rank);
  SupportPair* pair = pair_of(game, nid);
  if (!pair) return;
  // Remembered so that the undo locks the rank again only if it was locked before; a rank found in
  // neither list ends up in neither.
  was_locked = remove_first(pair->locked_ranks, rank);
  if (!holds(pair->unlocked_ranks, rank)) pair->unlocked_ranks.push_back(rank);
}

void UnlockSupportRank::on_reverse(GameState& game) {
  SupportPair* pair = pair_of(game, nid);
  if (!pair) return;
  remove_first(pair->unlocked_ranks, rank);
  if (was_locked && !holds(pair->locked_ranks, rank)) pair->locked_ranks.push_back(rank);
}

DisableSupportRank::DisableSupportRank(GameState& game, std::string nid_in, std::string rank_in)
    : nid(std::move(nid_in)), rank(std::move(rank_in)) {
  if (SupportPair* pair = made_pair(game, nid)) {
    // Both lists are copied whole because the erasing drops every occurrence of the rank, and the
    // undo has to bring back their number and places.
    locked_ranks = pair->locked_ranks;
    unlocked_ranks = pair->unlocked_ranks;
  }
}

void DisableSupportRank::on_apply(GameState& game) {
  SupportPair* pair = pair_of(game, nid);
  if (!pair) return;
  std::erase(pair->unlocked_ranks, rank);
  std::erase(pair->locked_ranks, rank);
}

void DisableSupportRank::on_reverse(GameState& game) {
  SupportPair* pair = pair_of(game, nid);
  if (!pair) return;
  pair->locked_ranks = locked_ranks;
  pair->unlocked_ranks = unlocked_ranks;
}

LockAllSupportRanks::LockAllSupportRanks(GameState& game, std::string nid_in) : nid(std::move(nid_in)) {
  if (SupportPair* pair = made_pair(game, nid)) unlocked_ranks = pair->unlocked_ranks;
}

void LockAllSupportRanks::on_apply(GameState& game) {
  SupportPair* pair = pair_of(game, nid);
  if (!pair) return;
  // The ranks are copied over before the clear, which would otherwise lose them: locked [A] and
  // unlocked [C, B] become locked [A, C, B] and unlocked [].
  pair->locked_ranks.insert(pair->locked_ranks.end(), pair->unlocked_ranks.begin(), pair->unlocked_ranks.end());
  pair->unlocked_ranks.clear();
}

void LockAllSupportRanks::on_reverse(GameState& game) {
  SupportPair* pair = pair_of(game, nid);
  if (!pair) return;
  // One occurrence is removed for each rank that was moved, so a rank that was also locked before
  // stays locked: [C] grows to [C, C] and returns to [C].
  for (const std::string& rank : unlocked_ranks) remove_first(pair->locked_ranks, rank);
  pair->unlocked_ranks = unlocked_ranks;
}

// --- Talk options and lore ---

void AddTalk::on_apply(GameState& game) { game.talk_options.emplace_back(unit1, unit2); }
// Removes a single entry, so the same talk added twice is still there after one undo.
void AddTalk::on_reverse(GameState& game) { remove_first(game.talk_options, std::pair(unit1, unit2)); }

void RemoveTalk::on_apply(GameState& game) { did_remove = remove_first(game.talk_options, std::pair(unit1, unit2)); }
void RemoveTalk::on_reverse(GameState& game) {
  // The pair returns at the end of the list, not at its old place.
  if (did_remove) game.talk_options.emplace_back(unit1, unit2);
}

void HideTalk::on_apply(GameState& game) { game.talk_hidden.emplace(unit1, unit2); }
void HideTalk::on_reverse(GameState& game) { game.talk_hidden.erase({unit1, unit2}); }

// erase answers how many entries went, so a talk that was not hidden gives false and the undo does
// not hide it.
void UnhideTalk::on_apply(GameState& game) { did_remove = game.talk_hidden.erase({unit1, unit2}) > 0; }
void UnhideTalk::on_reverse(GameState& game) {
  if (did_remove) game.talk_hidden.emplace(unit1, unit2);
}

// Added without a check for duplicates; the undo takes out one entry, so lore that was already
// unlocked stays unlocked.
void AddLore::on_apply(GameState& game) { game.unlocked_lore.push_back(lore_nid); }
void AddLore::on_reverse(GameState& game) { remove_first(game.unlocked_lore, lore_nid); }

void RemoveLore::on_apply(GameState& game) { did_remove = remove_first(game.unlocked_lore, lore_nid); }
void RemoveLore::on_reverse(GameState& game) {
  if (did_remove) game.unlocked_lore.push_back(lore_nid);
}

// --- Dialog backlog ---

void LogDialog::on_apply(GameState& game) {
  if (game.dialog_log) game.dialog_log->append(speaker, plain_text);
}
// pop is given no entry, so lines logged later must have been undone first.
void LogDialog::on_reverse(GameState& game) {
  if (game.dialog_log) game.dialog_log->pop();
}

}  // namespace qv
