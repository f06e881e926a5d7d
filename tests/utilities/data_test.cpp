/*
 * Checks the keyed list, which holds shared records in order and finds them by nid through an
 * index. List and index can disagree, since duplicates may stay in the list while the index holds
 * one record per nid, and many tests pin down what happens then. Fixed cases cover each operation
 * with its log messages; the last test runs random operations on the list and on a simple model
 * side by side and compares the two.
 */
#include "utilities/data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "harness/log_capture.h"

namespace qv {
namespace {

// Equality compares both fields, but ordering looks at the rank alone, so records of equal rank
// tie in a sort whatever their nids.
struct Rec {
  std::string nid;
  int rank = 0;
  bool operator==(const Rec&) const = default;
  auto operator<=>(const Rec& other) const { return rank <=> other.rank; }
};

using RecPtr = std::shared_ptr<Rec>;

// Records are shared pointers, so a test can keep one and check by address that the list holds
// that very object.
RecPtr rec(std::string nid, int rank = 0) { return std::make_shared<Rec>(Rec{std::move(nid), rank}); }

// The nids in list order, with duplicates and unindexed records included.
std::vector<std::string> order(const Data<Rec>& data) { return data.keys(); }

Data<Rec> abc() { return Data<Rec>({rec("a"), rec("b"), rec("c")}); }

TEST(Data, AppendKeepsTheFirstRecordOfANidAndWarns) {
  test::LogCapture log;
  Data<Rec> data;
  RecPtr first = rec("a", 1);
  data.append(first);
  data.append(rec("a", 2));
  ASSERT_EQ(data.size(), 1u);
  // Compared by address: a copy of the first record would not do.
  EXPECT_EQ(data.get("a"), first.get());
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
  EXPECT_EQ(log.lines()[0].message, "a already present in data");
}

TEST(Data, AppendWithOverwriteMovesTheNidToTheEnd) {
  Data<Rec> data = abc();
  RecPtr replacement = rec("a", 9);
  data.append(replacement, /*overwrite=*/true);
  EXPECT_EQ(order(data), (std::vector<std::string>{"b", "c", "a"}));
  EXPECT_EQ(data.get("a"), replacement.get());
  // List and index must both have moved on to the new record.
  EXPECT_EQ(&data[2], replacement.get());
}

TEST(Data, ListAndIndexHoldTheSameObjects) {
  Data<Rec> data = abc();
  data.get("b")->rank = 7;
  EXPECT_EQ(data[1].rank, 7);
  EXPECT_EQ(data.get_shared("b").get(), &data[1]);
  EXPECT_EQ(data.get("zzz"), nullptr);
  Rec fallback{"x"};
  // The fallback comes back as the same pointer, not as a copy.
  EXPECT_EQ(data.get("zzz", &fallback), &fallback);
  int total = 0;
  for (Rec& r : data) total += r.rank;
  EXPECT_EQ(total, 7);
}

TEST(Data, PopRemovesByPositionAndGivesNothingBack) {
  Data<Rec> data({rec("a"), rec("b")});
  // Without a position, the last record goes.
  data.pop();
  EXPECT_EQ(order(data), (std::vector<std::string>{"a"}));
  EXPECT_FALSE(data.contains("b"));

  Data<Rec> other({rec("a"), rec("b")});
  other.pop(0);
  EXPECT_EQ(order(other), (std::vector<std::string>{"b"}));
  EXPECT_FALSE(other.contains("a"));
  EXPECT_THROW(other.pop(5), std::out_of_range);
}

TEST(Data, PopOfARecordWhoseNidIsNotIndexedLogsAndKeepsIt) {
  test::LogCapture log;
  Data<Rec> data = abc();
  data[1].nid = "renamed";  // changed behind the index's back
  // The pop looks up the record's present nid, "renamed", which the index does not know, so the
  // list keeps all three records.
  data.pop(1);
  EXPECT_EQ(data.size(), 3u);
  EXPECT_EQ(log.count(LogLevel::Error), 1u);
  EXPECT_TRUE(log.contains("Tried to delete renamed which wasn't present in data"));
}

TEST(Data, DuplicatesFromConstructionAndInsertBothStayIndexPointsToTheLater) {
  RecPtr early = rec("a", 1), late = rec("a", 2);
  Data<Rec> built({early, rec("b"), late});
  EXPECT_EQ(built.size(), 3u);
  // The index was overwritten by the later "a", while index() below gives the place of the earlier
  // one: the two can name different records.
  EXPECT_EQ(built.get("a"), late.get());
  EXPECT_EQ(built.index("a"), 0u);  // position of the first record of the nid

  Data<Rec> data = abc();
  RecPtr inserted = rec("c", 5);
  // Inserting does not refuse a known nid as a plain append does: the old "c" stays in the list
  // and the index turns to the new one.
  data.insert(0, inserted);
  EXPECT_EQ(order(data), (std::vector<std::string>{"c", "a", "b", "c"}));
  EXPECT_EQ(data.get("c"), inserted.get());
  data.insert(99, rec("d"));  // past the end: appended
  EXPECT_EQ(data.keys().back(), "d");

  // Popping the earlier duplicate drops the nid from the index; the later
  // record stays in the list unindexed.
  built.pop(0);
  EXPECT_EQ(order(built), (std::vector<std::string>{"b", "a"}));
  EXPECT_FALSE(built.contains("a"));
}

TEST(Data, MoveIndexShiftsOnlyTheList) {
  Data<Rec> data = abc();
  Rec* a = data.get("a");
  // The second number is the place the record has afterwards: "a" ends at 2, and the two behind it
  // move up.
  data.move_index(0, 2);
  EXPECT_EQ(order(data), (std::vector<std::string>{"b", "c", "a"}));
  EXPECT_EQ(data.get("a"), a);
  data.move_index(1, 1);
  EXPECT_EQ(order(data), (std::vector<std::string>{"b", "c", "a"}));
  data.move_index(2, 0);
  EXPECT_EQ(order(data), (std::vector<std::string>{"a", "b", "c"}));
}

TEST(Data, SortIsStableAndReindexes) {
  Data<Rec> data({rec("x", 2), rec("y", 1), rec("z", 2), rec("w", 1)});
  // By rank: y and w (1) come before x and z (2), each pair in its old order.
  data.sort();
  EXPECT_EQ(order(data), (std::vector<std::string>{"y", "w", "x", "z"}));
  data.sort([](const Rec& r) { return r.nid; });
  EXPECT_EQ(order(data), (std::vector<std::string>{"w", "x", "y", "z"}));
  // The lookup must still lead to the record at its new place.
  EXPECT_EQ(data.get("y"), &data[2]);
}

TEST(Data, ChangeKeyAndUpdateNidReKeyTheIndex) {
  test::LogCapture log;
  Data<Rec> data = abc();
  Rec* b = data.get("b");
  // Renames the record as well as its index entry, and leaves its place in the list alone.
  data.change_key("b", "beta");
  EXPECT_EQ(b->nid, "beta");
  EXPECT_EQ(data.get("beta"), b);
  EXPECT_FALSE(data.contains("b"));
  EXPECT_EQ(order(data), (std::vector<std::string>{"a", "beta", "c"}));

  data.change_key("missing", "other");
  EXPECT_EQ(log.count(LogLevel::Error), 1u);
  EXPECT_TRUE(log.contains("missing"));
  EXPECT_EQ(order(data), (std::vector<std::string>{"a", "beta", "c"}));
  EXPECT_EQ(data.as_dict().size(), 3u);

  Rec* c = data.get("c");
  data.update_nid(*c, "gamma");
  EXPECT_EQ(c->nid, "gamma");
  EXPECT_EQ(data.get("gamma"), c);
  // The key is found by the record's address, not by reading its nid.
  EXPECT_EQ(data.find_key(*c), "gamma");
  // Without set_nid only the index changes (the editor renamed it already).
  data.update_nid(*c, "delta", /*set_nid=*/false);
  EXPECT_EQ(c->nid, "gamma");
  EXPECT_EQ(data.get("delta"), c);
  Rec stranger{"a"};
  EXPECT_EQ(data.find_key(stranger), std::nullopt);  // same nid, different object
}

TEST(Data, RemoveAndRemoveKey) {
  test::LogCapture log;
  Data<Rec> data = abc();
  data.remove(*data.get("b"));
  EXPECT_EQ(order(data), (std::vector<std::string>{"a", "c"}));
  Rec stranger{"zzz"};
  data.remove(stranger);  // nid not indexed: nothing
  EXPECT_EQ(data.size(), 2u);
  EXPECT_EQ(log.count(LogLevel::Error), 0u);
  Rec impostor{"a"};  // nid indexed, but another object: logged, nothing removed
  data.remove(impostor);
  EXPECT_EQ(log.count(LogLevel::Error), 1u);
  EXPECT_TRUE(data.contains("a"));
  // Starts the error count again, so the counts below belong to remove_key alone.
  log.clear();
  data.remove_key("a");
  EXPECT_EQ(order(data), (std::vector<std::string>{"c"}));
  EXPECT_EQ(log.count(LogLevel::Error), 0u);
  // A missing key is an error here, whereas remove() above passed over an unknown nid in silence.
  data.remove_key("a");
  EXPECT_EQ(log.count(LogLevel::Error), 1u);
  EXPECT_EQ(data.size(), 1u);
}

TEST(Data, MembershipIsByNidAndAccessByPosition) {
  Data<Rec> data = abc();
  EXPECT_TRUE(data.contains("c"));
  // A position written as text is not a key.
  EXPECT_FALSE(data.contains("0"));
  EXPECT_EQ(data[0].nid, "a");
  EXPECT_THROW(data.index("q"), std::out_of_range);
  EXPECT_EQ(data.repr(), "['a', 'b', 'c']");
  data.clear();
  EXPECT_TRUE(data.empty());
  EXPECT_FALSE(data.contains("a"));
}

TEST(Data, SaveAndRestoreOfPlainRecordsShareTheRecords) {
  test::LogCapture log;
  Data<Rec> data = abc();
  std::vector<RecPtr> saved = data.save();
  // A second "a" in the saved list, to show that restoring keeps the first record of a nid and
  // warns, as append does.
  saved.push_back(rec("a", 5));
  Data<Rec> copy;
  copy.restore(saved);
  EXPECT_EQ(order(copy), (std::vector<std::string>{"a", "b", "c"}));
  // The saved list holds the same pointers, so both lists now share their records.
  EXPECT_EQ(copy.get("b"), data.get("b"));
  EXPECT_EQ(log.count(LogLevel::Warning), 1u);
}

// A plain model of the keyed list: the list, and for each indexed nid its
// record and when the nid was first indexed.
struct DataModel {
  std::vector<RecPtr> list;
  std::map<std::string, std::pair<RecPtr, std::uint64_t>> index;
  std::uint64_t next_order = 0;

  // A known nid gets the new record but keeps its order number; a nid that was erased before gets
  // a fresh one.
  void put(const std::string& nid, const RecPtr& record) {
    if (auto it = index.find(nid); it != index.end())
      it->second.first = record;
    else
      index.emplace(nid, std::pair{record, next_order++});
  }
  // Goes by address, so another record with the same nid stays.
  void erase_from_list(const Rec* record) {
    auto it = std::find_if(list.begin(), list.end(), [&](const RecPtr& held) { return held.get() == record; });
    if (it != list.end()) list.erase(it);
  }
  // The nid of the first indexed entry that holds the record.
  std::optional<std::string> key_of(const Rec* record) const {
    std::optional<std::string> best;
    std::uint64_t best_order = 0;
    // The map runs in order of nid, so the earliest entry has to be picked by its order number.
    for (const auto& [nid, entry] : index)
      if (entry.first.get() == record && (!best || entry.second < best_order)) {
        best = nid;
        best_order = entry.second;
      }
    return best;
  }
};

// Random appends, inserts, removals, pops and re-keyings, checked against
// the model after every step: few records (looked up by scanning) and
// many (looked up through the hashed slots, with entries erased from the
// middle of probe runs).
TEST(Data, IndexAgreesWithAPlainModelThroughRandomChanges) {
  struct Case {
    const char* name;
    int nids;
    int steps;
  };
  for (const Case& c : {Case{"few records", 12, 3000}, Case{"many records", 300, 12000}}) {
    SCOPED_TRACE(c.name);
    test::LogCapture log;
    // A fixed seed, so a failing step can be reproduced.
    std::mt19937 random(75);
    // Gives 0 to n - 1; n must not be zero, which is why the branches that pick from the list
    // first check that it is not empty.
    const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    const auto some_nid = [&] { return "record-" + std::to_string(pick(static_cast<std::size_t>(c.nids))); };
    Data<Rec> data;
    DataModel model;
    for (int step = 0; step < c.steps; ++step) {
      const std::size_t op = pick(100);
      // The number from 0 to 99 sets how often each operation comes up: 40 in 100 are appends, one
      // is a clear. With an empty list, the pop and update_nid shares fall through to change_key.
      if (op < 40) {
        const RecPtr record = rec(some_nid());
        const bool overwrite = pick(2) == 0;
        data.append(record, overwrite);
        if (model.index.contains(record->nid)) {
          // A refused append changes nothing in the model; the loop goes on to the next step
          // without comparing.
          if (!overwrite) continue;
          model.erase_from_list(model.index.at(record->nid).first.get());
          model.index.erase(record->nid);
        }
        model.list.push_back(record);
        model.put(record->nid, record);
      } else if (op < 50) {
        const RecPtr record = rec(some_nid());
        // Reaches one beyond the end: with three records it gives 0 to 4, and the model brings 4
        // back to 3, an append.
        const std::size_t position = pick(model.list.size() + 2);
        data.insert(position, record);
        model.list.insert(model.list.begin() + static_cast<std::ptrdiff_t>(std::min(position, model.list.size())),
                          record);
        model.put(record->nid, record);
      } else if (op < 70) {
        const std::string nid = some_nid();
        data.remove_key(nid);
        if (auto it = model.index.find(nid); it != model.index.end()) {
          // The indexed record goes; other records of that nid stay in the list without an entry.
          model.erase_from_list(it->second.first.get());
          model.index.erase(it);
        }
      } else if (op < 80 && !model.list.empty()) {
        const std::size_t position = pick(model.list.size());
        const std::string nid = model.list[position]->nid;
        data.pop(position);
        // A nid without an entry means the pop was refused, so the model keeps its record too.
        // Otherwise the entry goes even if it pointed to another record of the same nid.
        if (auto it = model.index.find(nid); it != model.index.end()) {
          model.index.erase(it);
          model.list.erase(model.list.begin() + static_cast<std::ptrdiff_t>(position));
        }
      } else if (op < 90 && !model.list.empty()) {
        const RecPtr record = model.list[pick(model.list.size())];
        const std::string nid = some_nid();
        data.update_nid(*record, nid);
        // Looked up by record, because its nid may by now lead to a different one. A record
        // without an entry is left unchanged.
        if (const std::optional<std::string> key = model.key_of(record.get())) {
          // Erased before the put, so the new entry counts as the latest even when the nid is the
          // same. If the nid belonged to another record, that one stays in the list unindexed.
          model.index.erase(*key);
          record->nid = nid;
          model.put(nid, record);
        }
      } else if (op < 99) {
        const std::string old_nid = some_nid();
        const std::string new_nid = some_nid();
        data.change_key(old_nid, new_nid);
        if (auto it = model.index.find(old_nid); it != model.index.end()) {
          // Copied first, since erasing the entry destroys the pointer it holds.
          const RecPtr record = it->second.first;
          model.index.erase(it);
          record->nid = new_nid;
          model.put(new_nid, record);
        }
      } else {
        data.clear();
        model = DataModel{};
      }
      ASSERT_EQ(data.size(), model.list.size()) << "step " << step;
      for (std::size_t i = 0; i < model.list.size(); ++i) ASSERT_EQ(&data[i], model.list[i].get()) << "step " << step;
      ASSERT_EQ(data.as_dict().size(), model.index.size()) << "step " << step;
      // Asks for each nid the run can produce, absent ones included, so an entry that outlived its
      // removal would show.
      for (int n = 0; n < c.nids; ++n) {
        const std::string nid = "record-" + std::to_string(n);
        const auto it = model.index.find(nid);
        ASSERT_EQ(data.get(nid), it == model.index.end() ? nullptr : it->second.first.get())
            << "step " << step << ", " << nid;
      }
      // Unindexed duplicates are asked too, and must give no key.
      for (const RecPtr& record : model.list)
        ASSERT_EQ(data.find_key(*record), model.key_of(record.get())) << "step " << step;
    }
  }
}

}  // namespace
}  // namespace qv
