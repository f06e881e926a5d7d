/*
 * Implements how a Value stores, copies, finds, hashes, prints and orders its content. Short texts
 * sit in the raw bytes; a long text, a container or another large payload lives on the heap with
 * its pointer in those bytes, so the constructors, copy_box and release_box must agree on each
 * kind. Containers are copied in full, while enum, record and object boxes are shared by count.
 * Dicts and sets scan a short run and use a lazily built index of positions for a longer one,
 * which works only while equal values hash alike. Comparison sorts sets and dicts first, so
 * insertion order has no effect.
 */
#include "utilities/value.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <ctime>
#include <functional>
#include <stdexcept>

namespace qv {

namespace {

const std::vector<Value> kNoItems;

// The seed and the new hash enter differently, so the order of calls counts. Sets and dicts, which
// need the opposite, add up their members' hashes before they come here.
std::size_t hash_combine(std::size_t seed, std::size_t h) {
  return seed ^ (h + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

std::string repr_float(double d) {
  if (std::isnan(d)) return "nan";
  if (std::isinf(d)) return d > 0 ? "inf" : "-inf";
  // Shortest text that reads back to the same double, always with a point
  // or exponent so it cannot be mistaken for a whole number.
  std::string s = fmt::format("{}", d);
  // A bare "3" becomes "3.0", while "2.5" and "1e+30" already show that they are fractions. NaN
  // and the infinities have returned above and never get a suffix.
  if (s.find_first_of(".en") == std::string::npos) s += ".0";
  return s;
}

std::string repr_string(std::string_view s) {
  const bool has_single = s.find('\'') != std::string_view::npos;
  const bool has_double = s.find('"') != std::string_view::npos;
  // Single quotes are the default; double ones are used only when the text holds a single quote
  // and no double one. With both present, single quotes stay and the inner ones are escaped below.
  const char quote = (has_single && !has_double) ? '"' : '\'';
  std::string out(1, quote);
  for (char c : s) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c == quote) out += '\\';
        out += c;
    }
  }
  out += quote;
  return out;
}

std::string join_repr(const std::vector<Value>& items) {
  std::string out;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i) out += ", ";
    out += items[i].repr();
  }
  return out;
}

// A never-changed payload that the copies of a Value share: copying the
// Value counts one more holder instead of copying the payload.
template <typename T>
struct SharedBox {
  // Starts at 1 for the Value that makes the box, so a box without copies is freed by its first
  // let_go.
  std::atomic<std::size_t> holders{1};
  T value;
};

// Relaxed order is enough here: the caller already reaches the box through a holder, so it cannot
// be freed meanwhile, and the payload itself is not changed.
template <typename T>
SharedBox<T>* share(SharedBox<T>* box) {
  box->holders.fetch_add(1, std::memory_order_relaxed);
  return box;
}

// fetch_sub gives the count before the subtraction, so 1 means that this was the last holder.
// Acquire and release order makes sure that whatever the other holders did with the box is
// finished and visible before it is deleted.
template <typename T>
void let_go(SharedBox<T>* box) {
  if (box->holders.fetch_sub(1, std::memory_order_acq_rel) == 1) delete box;
}

// A text too long to sit in the Value: its size, then its characters and a NUL.
char* make_heap_text(std::string_view text) {
  const std::size_t size = text.size();
  // One block carries everything: with an 8-byte size, a text of 30 characters takes 8 + 30 + 1 =
  // 39 bytes. It comes from ::operator new and must go back through ::operator delete, as
  // release_box does.
  char* block = static_cast<char*>(::operator new(sizeof size + size + 1));
  std::memcpy(block, &size, sizeof size);
  std::memcpy(block + sizeof size, text.data(), size);
  // The NUL lies beyond the stored size, so the size counts the characters alone, and a text may
  // hold NULs of its own.
  block[sizeof size + size] = '\0';
  return block;
}

std::size_t heap_text_size(const char* block) {
  std::size_t size;
  std::memcpy(&size, block, sizeof size);
  return size;
}

}  // namespace

// Reserves the final length first, so that the two appends need no second allocation. The
// overloads for other operand types turn one side into a view and end up in this one or its mirror
// below.
std::string operator+(const ValueText& a, std::string_view b) {
  std::string out;
  out.reserve(a.size() + b.size());
  out.append(a).append(b);
  return out;
}
std::string operator+(std::string_view a, const ValueText& b) {
  std::string out;
  out.reserve(a.size() + b.size());
  out.append(a).append(b);
  return out;
}
std::string operator+(const ValueText& a, const ValueText& b) { return a + std::string_view(b); }
std::string operator+(const ValueText& a, const char* b) { return a + std::string_view(b); }
std::string operator+(const char* a, const ValueText& b) { return std::string_view(a) + b; }
std::string operator+(const ValueText& a, const std::string& b) { return a + std::string_view(b); }
std::string operator+(const std::string& a, const ValueText& b) { return std::string_view(a) + b; }

// --- storage -----------------------------------------------------------------

void Value::wrong_kind() { throw std::bad_variant_access(); }

// Chooses between the two forms of a text. Up to kInlineText characters are copied into the raw
// bytes and need no allocation; anything longer goes into a heap block.
Value::Value(std::string_view s) {
  if (s.size() <= kInlineText) {
    std::memcpy(raw_, s.data(), s.size());
    // Holds the room left, not the length: an empty text stores kInlineText and a text that fills
    // the space stores 0.
    raw_[kTextRoomByte] = static_cast<unsigned char>(kInlineText - s.size());
    raw_[kKindByte] = static_cast<unsigned char>(ValueKind::String);
    return;
  }
  store(ValueKind::String, make_heap_text(s));
  // Marks the bytes as a pointer to a heap block, where an inline text would have its remaining
  // room.
  raw_[kTextRoomByte] = kHeapText;
}

// The containers and DateTime each get a heap object of their own, which one Value owns alone.
// Enum members, records and object references go into a SharedBox with a count of 1, so copying
// those Values later allocates nothing.
Value::Value(ValueList l) { store(ValueKind::List, new ValueList(std::move(l))); }
Value::Value(ValueTuple t) { store(ValueKind::Tuple, new ValueTuple(std::move(t))); }
Value::Value(ValueSet s) { store(ValueKind::Set, new ValueSet(std::move(s))); }
Value::Value(ValueDict d) { store(ValueKind::Dict, new ValueDict(std::move(d))); }
Value::Value(DateTime t) { store(ValueKind::DateTime, new DateTime(t)); }
Value::Value(EnumMember e) { store(ValueKind::Enum, new SharedBox<EnumMember>{{1}, std::move(e)}); }
Value::Value(Record r) { store(ValueKind::Record, new SharedBox<Record>{{1}, std::move(r)}); }
Value::Value(ObjectRef o) { store(ValueKind::Object, new SharedBox<ObjectRef>{{1}, std::move(o)}); }

// The copy is finished before this Value changes, so a failed allocation leaves the old content in
// place.
Value& Value::operator=(const Value& other) {
  // Copied first: `other` may sit inside this Value.
  if (this != &other) *this = Value(other);
  return *this;
}

Value& Value::operator=(Value&& other) noexcept {
  if (this == &other) return *this;
  // Taken out first: `other` may sit inside this Value, which the old
  // payload's release then frees along with the rest.
  Value taken(std::move(other));
  // Swaps the raw bytes with `taken`, which then carries the old payload and releases it when the
  // function ends. By that time the new content is in place, even for a list that is assigned one
  // of its own items.
  unsigned char old[sizeof raw_];
  std::memcpy(old, raw_, sizeof raw_);
  std::memcpy(raw_, taken.raw_, sizeof raw_);
  std::memcpy(taken.raw_, old, sizeof raw_);
  return *this;
}

// Takes over all raw bytes, including the kind and the text mark, then puts a pointer of its own
// over the one it copied. For a String, `other` must hold a heap text, since an inline one has
// characters where the pointer is read.
void Value::copy_box(const Value& other) {
  std::memcpy(raw_, other.raw_, sizeof raw_);
  void* box;
  std::memcpy(&box, other.raw_, sizeof box);
  switch (other.kind()) {
    case ValueKind::String: {
      const ValueText text = other.heap_text();
      box = make_heap_text(text);
      break;
    }
    case ValueKind::List: box = new ValueList(*static_cast<const ValueList*>(box)); break;
    case ValueKind::Tuple: box = new ValueTuple(*static_cast<const ValueTuple*>(box)); break;
    case ValueKind::Set: box = new ValueSet(*static_cast<const ValueSet*>(box)); break;
    case ValueKind::Dict: box = new ValueDict(*static_cast<const ValueDict*>(box)); break;
    case ValueKind::DateTime: box = new DateTime(*static_cast<const DateTime*>(box)); break;
    // A shared box keeps its address: the copied pointer is already right and only the count goes
    // up.
    case ValueKind::Enum: share(static_cast<SharedBox<EnumMember>*>(box)); break;
    case ValueKind::Record: share(static_cast<SharedBox<Record>*>(box)); break;
    case ValueKind::Object: share(static_cast<SharedBox<ObjectRef>*>(box)); break;
    default: break;
  }
  std::memcpy(raw_, &box, sizeof box);
}

// Undoes what the constructors did, kind by kind: raw memory for a text, delete for an object
// owned alone, one holder fewer for a shared box. A new boxed kind needs a case both here and in
// copy_box.
void Value::release_box() noexcept {
  void* box;
  std::memcpy(&box, raw_, sizeof box);
  switch (kind()) {
    case ValueKind::String: ::operator delete(box); break;
    case ValueKind::List: delete static_cast<ValueList*>(box); break;
    case ValueKind::Tuple: delete static_cast<ValueTuple*>(box); break;
    case ValueKind::Set: delete static_cast<ValueSet*>(box); break;
    case ValueKind::Dict: delete static_cast<ValueDict*>(box); break;
    case ValueKind::DateTime: delete static_cast<DateTime*>(box); break;
    case ValueKind::Enum: let_go(static_cast<SharedBox<EnumMember>*>(box)); break;
    case ValueKind::Record: let_go(static_cast<SharedBox<Record>*>(box)); break;
    case ValueKind::Object: let_go(static_cast<SharedBox<ObjectRef>*>(box)); break;
    default: break;
  }
  clear_raw();
}

// The result views the heap block and stays good only as long as this Value keeps that block. The
// pointer is read with memcpy because raw_ is plain bytes.
ValueText Value::heap_text() const {
  const char* block;
  std::memcpy(&block, raw_, sizeof block);
  const std::size_t size = heap_text_size(block);
  return ValueText(block + sizeof size, size);
}

const EnumMember& Value::as_enum() const { return load<const SharedBox<EnumMember>*>(ValueKind::Enum)->value; }
const Record& Value::as_record() const { return load<const SharedBox<Record>*>(ValueKind::Record)->value; }
const ObjectRef& Value::as_object() const { return load<const SharedBox<ObjectRef>*>(ValueKind::Object)->value; }

// The kind's number is the index into the table, so the names must stand in the order in which
// ValueKind declares its members, and a new kind needs a name at its place.
std::string_view kind_name(ValueKind kind) {
  static constexpr std::string_view names[] = {"NoneType", "bool",  "int",     "float",  "str",
                                               "list",     "tuple", "set",     "dict",   "enum",
                                               "datetime", "record", "object"};
  return names[static_cast<std::size_t>(kind)];
}

// --- dict entries and set members -------------------------------------------

DictEntries::DictEntries(const DictEntries& other)
    : entries_(other.entries_),
      index_(other.index_ ? std::make_unique<PositionIndex>(*other.index_) : nullptr) {}

DictEntries& DictEntries::operator=(const DictEntries& other) {
  if (this != &other) *this = DictEntries(other);
  return *this;
}

DictEntries::~DictEntries() = default;

DictEntries::iterator DictEntries::erase(const_iterator at) {
  // Every later entry moves down one place; the index is rebuilt when next needed.
  index_.reset();
  return entries_.erase(at);
}

// The index goes too, as its positions would point at entries that no longer exist.
void DictEntries::clear() {
  entries_.clear();
  index_.reset();
}

// Gives back the memory of the index and leaves the entries alone; the next lookup in a long run
// builds it anew.
void DictEntries::compact() { index_.reset(); }

void DictEntries::index_appended() const {
  // Entries past the indexed ones were appended: record each new key (a
  // repeated key keeps the first position, as a search in order would).
  // Room for all of them is made at once, so a large dict indexed at its
  // first lookup never holds two tables while the index grows.
  index_->reserve(entries_.size());
  // Starts where the index left off, so entries that it already covers are not hashed again.
  for (std::size_t i = index_->covered(); i < entries_.size(); ++i) {
    const Value& key = entries_[i].first;
    const std::size_t hash = key.hash();
    // Different keys can share a hash, so the keys themselves are compared. A repeated key is
    // skipped rather than inserted, yet it has to count as covered, or lookup would find the index
    // behind the entries each time.
    if (index_->find(hash, [&](std::size_t at) { return entries_[at].first == key; }) == PositionIndex::npos)
      index_->insert(hash, i);
    else
      index_->skip();
  }
}

// Gives the position of the first match or npos. A run of at most kLinearSearchLimit entries is
// scanned and `hash` goes unread; beyond that the index is made if missing and brought up to date
// before the search. Although const, the call may therefore change index_.
template <typename Matches>
std::size_t DictEntries::lookup(std::size_t hash, Matches&& matches) const {
  if (entries_.size() <= kLinearSearchLimit) {
    for (std::size_t i = 0; i < entries_.size(); ++i)
      if (matches(i)) return i;
    return PositionIndex::npos;
  }
  if (!index_) index_ = std::make_unique<PositionIndex>();
  if (index_->covered() != entries_.size()) index_appended();
  return index_->find(hash, matches);
}

// Past kLinearSearchLimit entries the key is hashed once, for the lookup,
// and an appended key goes into the index with that same hash (emplace_back
// would hash it again and probe for it once more).
void DictEntries::insert_or_assign(Value key, Value value) {
  const auto matches = [&](std::size_t at) { return entries_[at].first == key; };
  if (entries_.size() <= kLinearSearchLimit) {
    if (const std::size_t at = lookup(0, matches); at != PositionIndex::npos) {
      // Only the value is replaced: the key keeps its place, and with it the order in which the
      // entries are listed.
      entries_[at].second = std::move(value);
      return;
    }
    // A run that passes the limit here is indexed at its next lookup.
    entries_.emplace_back(std::move(key), std::move(value));
    return;
  }
  const std::size_t hash = key.hash();
  if (const std::size_t at = lookup(hash, matches); at != PositionIndex::npos) {
    entries_[at].second = std::move(value);
    return;
  }
  // lookup left the index covering every entry, so the new one is recorded
  // at once. Should recording it fail, the next lookup records it then.
  entries_.emplace_back(std::move(key), std::move(value));
  index_->insert(hash, entries_.size() - 1);
}

// A short run is searched in order and lookup ignores the hash there, so
// the key is hashed only for a longer run: most dicts (item data, level
// variables, event memory) stay that short.
std::size_t DictEntries::position_of(const Value& key) const {
  const auto matches = [&](std::size_t at) { return entries_[at].first == key; };
  if (entries_.size() <= kLinearSearchLimit) return lookup(0, matches);
  return lookup(key.hash(), matches);
}

// Finds a text key without making a Value for it. This works because text_hash gives the same
// number as hash() on a String Value; the two must stay in step.
std::size_t DictEntries::position_of(std::string_view text_key) const {
  const auto matches = [&](std::size_t at) {
    const Value& key = entries_[at].first;
    // The kind is tested first, so keys of other kinds are passed over and as_string is asked only
    // of texts.
    return key.is_string() && key.as_string() == text_key;
  };
  if (entries_.size() <= kLinearSearchLimit) return lookup(0, matches);
  return lookup(Value::text_hash(text_key), matches);
}

// Copies the members alone. The old index describes the former members and is dropped; a long set
// gets a new one at its next contains.
ValueSet& ValueSet::operator=(const ValueSet& other) {
  if (this != &other) {
    items = other.items;
    index_.reset();
  }
  return *this;
}

ValueSet::~ValueSet() = default;

bool ValueSet::contains(const Value& member) const {
  if (items.size() <= kLinearSearchLimit) return std::find(items.begin(), items.end(), member) != items.end();
  // An index that covers more than there are members shows that some were removed, so it starts
  // over. Members replaced without a change in number would go unnoticed here, which is why
  // items() drops the index itself.
  if (!index_ || index_->covered() > items.size()) index_ = std::make_unique<PositionIndex>();
  // Catches up on members added since the last call; insert() below appends without touching the
  // index.
  for (std::size_t i = index_->covered(); i < items.size(); ++i) index_->insert(items[i].hash(), i);
  return index_->find(member.hash(), [&](std::size_t at) { return items[at] == member; }) != PositionIndex::npos;
}

// Gives false and leaves the set as it was when the member is already there. The check by contains
// keeps the members distinct, and equality of sets counts on that.
bool ValueSet::insert(Value member) {
  if (contains(member)) return false;
  items.push_back(std::move(member));
  return true;
}

DateTime DateTime::now() {
  using namespace std::chrono;
  const auto tp = system_clock::now();
  const std::time_t t = system_clock::to_time_t(tp);
  std::tm local{};
  localtime_r(&t, &local);
  DateTime d;
  // tm_year counts from 1900 and tm_mon from 0, so January arrives as 0 and is stored as 1.
  d.year = local.tm_year + 1900;
  d.month = local.tm_mon + 1;
  d.day = local.tm_mday;
  d.hour = local.tm_hour;
  d.minute = local.tm_min;
  d.second = local.tm_sec;
  // Keeps the part below one second: 12,345,678 microseconds since the epoch leave 345,678. It is
  // taken from the same time point as the other fields, so the second and its fraction belong
  // together.
  d.microsecond =
      static_cast<int>(duration_cast<microseconds>(tp.time_since_epoch()).count() % 1000000);
  return d;
}

bool operator==(const EnumMember& a, const EnumMember& b) {
  return a.type == b.type && a.name == b.name;
}

bool operator==(const DateTime& a, const DateTime& b) {
  return std::tie(a.year, a.month, a.day, a.hour, a.minute, a.second, a.microsecond) ==
         std::tie(b.year, b.month, b.day, b.hour, b.minute, b.second, b.microsecond);
}

Value Value::list(std::initializer_list<Value> items) { return Value(ValueList{items}); }
Value Value::list(std::vector<Value> items) { return Value(ValueList{std::move(items)}); }
Value Value::tuple(std::initializer_list<Value> items) { return Value(ValueTuple{items}); }
Value Value::tuple(std::vector<Value> items) { return Value(ValueTuple{std::move(items)}); }

// Goes through insert, so repeats fall away and the first of each stays: 1, 2, 1 gives the members
// 1, 2.
Value Value::set(std::initializer_list<Value> items) {
  ValueSet set;
  for (const Value& item : items) set.insert(item);
  return Value(std::move(set));
}

// Entries are set one after another, so a repeated key keeps its first place and gets the last
// value given.
Value Value::dict(std::initializer_list<std::pair<Value, Value>> entries) {
  Value v{ValueDict{}};
  for (const auto& [key, value] : entries) v.set_item(key, value);
  return v;
}

Value Value::enum_member(std::string type, std::string name) {
  return Value(EnumMember{std::move(type), std::move(name)});
}

Value Value::make_record(std::string type, Value payload) {
  // Made as a changeable Value and only handed out as const, so that
  // take_payload may move it out once nothing else holds it.
  return Value(Record{std::move(type), std::make_shared<Value>(std::move(payload))});
}

// The key is made const from the start, unlike a record's payload, so it can be shared but not
// moved out.
Value Value::make_object(std::string type, Value key) {
  return Value(ObjectRef{std::move(type), std::make_shared<const Value>(std::move(key))});
}

// Moves the payload out when this Value is the sole holder and then becomes None. Otherwise it
// returns a copy and this Value keeps its record, so callers should not count on either state
// afterwards.
Value Value::take_payload() {
  auto* box = load<SharedBox<Record>*>(ValueKind::Record);
  // Two counts matter: the box is shared by copies of this Value, and the payload also by any
  // Record copied out of the box. Moving while either is above 1 would empty the payload under
  // another holder.
  if (box->holders.load(std::memory_order_acquire) > 1 || box->value.payload.use_count() > 1)
    return *box->value.payload;
  // No one else can see the payload: it was made changeable (make_record)
  // and goes with the record, which this Value drops.
  Value payload = std::move(*std::const_pointer_cast<Value>(box->value.payload));
  *this = Value();
  return payload;
}

double Value::as_number() const {
  // Whole numbers beyond 2^53 may be rounded, as a double cannot hold them all: 9007199254740993
  // becomes 9007199254740992.
  if (is_int()) return static_cast<double>(as_int());
  if (is_bool()) return as_bool() ? 1.0 : 0.0;
  return as_float();
}

const std::vector<Value>& Value::items() const {
  switch (kind()) {
    case ValueKind::List: return load<const ValueList*>(ValueKind::List)->items;
    case ValueKind::Tuple: return load<const ValueTuple*>(ValueKind::Tuple)->items;
    case ValueKind::Set: return load<const ValueSet*>(ValueKind::Set)->items;
    default: wrong_kind();
  }
}

// A set's index is dropped when the reference is taken, not when it is used. Do not change members
// through a reference kept from before a later contains, which may have built the index again.
std::vector<Value>& Value::items() {
  // The caller may change a set's members: its index is rebuilt when next needed.
  if (is_set()) load<ValueSet*>(ValueKind::Set)->drop_index();
  return const_cast<std::vector<Value>&>(std::as_const(*this).items());
}

// Texts and containers go by whether they are empty, numbers by whether they differ from zero,
// which makes NaN true. Enum members, times, records and objects are true whatever they hold.
bool Value::truthy() const {
  switch (kind()) {
    case ValueKind::None: return false;
    case ValueKind::Bool: return as_bool();
    case ValueKind::Int: return as_int() != 0;
    case ValueKind::Float: return as_float() != 0.0;
    case ValueKind::String:
    case ValueKind::List:
    case ValueKind::Tuple:
    case ValueKind::Set:
    case ValueKind::Dict: return size() != 0;
    default: return true;
  }
}

std::size_t Value::size() const {
  switch (kind()) {
    // Counts bytes, so a text with characters beyond ASCII is longer here than it looks.
    case ValueKind::String: return as_string().size();
    case ValueKind::List:
    case ValueKind::Tuple:
    case ValueKind::Set: return items().size();
    case ValueKind::Dict: return as_dict().entries.size();
    default: return 0;
  }
}

// Gives null both for a missing key and for a Value that is not a dict. The pointer leads into the
// entries, so adding or erasing an entry can leave it dangling.
const Value* Value::find(const Value& key) const {
  if (!is_dict()) return nullptr;
  const DictEntries& entries = as_dict().entries;
  const std::size_t at = entries.position_of(key);
  return at == PositionIndex::npos ? nullptr : &entries[at].second;
}

const Value* Value::find_text(std::string_view key) const {
  if (!is_dict()) return nullptr;
  const DictEntries& entries = as_dict().entries;
  const std::size_t at = entries.position_of(key);
  return at == PositionIndex::npos ? nullptr : &entries[at].second;
}

Value* Value::find(const Value& key) {
  return const_cast<Value*>(std::as_const(*this).find(key));
}

// A dict is asked for its keys, not its values. Kinds that are neither dict, set nor sequence hold
// nothing and give false.
bool Value::contains(const Value& key) const {
  if (is_dict()) return find(key) != nullptr;
  if (is_set()) return load<const ValueSet*>(ValueKind::Set)->contains(key);
  if (is_sequence()) {
    const auto& xs = items();
    return std::find(xs.begin(), xs.end(), key) != xs.end();
  }
  return false;
}

Value Value::get(const Value& key, const Value& fallback) const {
  const Value* found = find(key);
  return found ? *found : fallback;
}

// None turns into an empty dict first, so a fresh Value can be filled without naming its kind.
void Value::set_item(Value key, Value value) {
  if (is_none()) *this = Value(ValueDict{});
  as_dict().entries.insert_or_assign(std::move(key), std::move(value));
}

bool Value::erase(const Value& key) {
  if (!is_dict()) return false;
  DictEntries& entries = as_dict().entries;
  const std::size_t at = entries.position_of(key);
  if (at == PositionIndex::npos) return false;
  entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(at));
  return true;
}

// None turns into a list on the first item. A set goes through its own insert, which drops a
// member it already has; a dict has no items and ends in wrong_kind.
void Value::push_back(Value item) {
  if (is_none()) *this = Value(ValueList{});
  if (is_set()) {
    load<ValueSet*>(ValueKind::Set)->insert(std::move(item));
    return;
  }
  items().push_back(std::move(item));
}

std::string Value::type_name() const {
  switch (kind()) {
    case ValueKind::Enum: return as_enum().type;
    case ValueKind::Record: return as_record().type;
    case ValueKind::Object: return as_object().type;
    default: return std::string(kind_name(kind()));
  }
}

std::string Value::repr() const {
  switch (kind()) {
    case ValueKind::None: return "None";
    case ValueKind::Bool: return as_bool() ? "True" : "False";
    case ValueKind::Int: return std::to_string(as_int());
    case ValueKind::Float: return repr_float(as_float());
    case ValueKind::String: return repr_string(as_string());
    case ValueKind::List: return "[" + join_repr(items()) + "]";
    case ValueKind::Tuple:
      // A single item gets a comma, "(1,)", so that it does not read as a number in brackets.
      return "(" + join_repr(items()) + (items().size() == 1 ? ",)" : ")");
    // The empty set is written "set()" because "{}" already stands for the empty dict.
    case ValueKind::Set: return items().empty() ? "set()" : "{" + join_repr(items()) + "}";
    case ValueKind::Dict: {
      std::string out = "{";
      bool first = true;
      for (const auto& [key, value] : as_dict().entries) {
        if (!first) out += ", ";
        first = false;
        out += key.repr() + ": " + value.repr();
      }
      return out + "}";
    }
    case ValueKind::Enum: return as_enum().type + "." + as_enum().name;
    case ValueKind::DateTime: {
      const DateTime& d = as_datetime();
      return fmt::format("datetime({}, {}, {}, {}, {}, {}, {})", d.year, d.month, d.day, d.hour,
                         d.minute, d.second, d.microsecond);
    }
    case ValueKind::Record:
      return as_record().type + "(" + as_record().payload->repr() + ")";
    // Uses str for the key, so a text key appears without quotes: type Item with key "a" gives
    // <Item a>.
    case ValueKind::Object: return "<" + as_object().type + " " + as_object().key->str() + ">";
  }
  return "?";
}

std::string Value::str() const { return is_string() ? std::string(as_string()) : repr(); }

// Starts from the kind as hash() does for the others, and hash() calls it for texts, so both ways
// of looking up a text key meet in the index.
std::size_t Value::text_hash(std::string_view text) {
  return hash_combine(static_cast<std::size_t>(ValueKind::String) * 0x100000001b3ULL,
                      std::hash<std::string_view>{}(text));
}

std::size_t Value::hash() const {
  std::size_t h = static_cast<std::size_t>(kind()) * 0x100000001b3ULL;
  switch (kind()) {
    case ValueKind::None: return h;
    case ValueKind::Bool: return hash_combine(h, as_bool());
    case ValueKind::Int: return hash_combine(h, std::hash<std::int64_t>{}(as_int()));
    case ValueKind::Float: return hash_combine(h, std::hash<double>{}(as_float()));
    case ValueKind::String: return text_hash(as_string());
    case ValueKind::List:
    case ValueKind::Tuple:
      // Each step feeds the next, so the order of the items counts, as it does for equality.
      for (const Value& item : items()) h = hash_combine(h, item.hash());
      return h;
    case ValueKind::Set: {
      // Order-independent, as two sets with the same members are equal.
      std::size_t acc = 0;
      for (const Value& item : items()) acc += item.hash() * 0x9e3779b97f4a7c15ULL;
      return hash_combine(h, acc);
    }
    case ValueKind::Dict: {
      // Order-independent, as two dicts with the same entries are equal.
      std::size_t acc = 0;
      for (const auto& [key, value] : as_dict().entries)
        acc += hash_combine(key.hash(), value.hash()) * 0x9e3779b97f4a7c15ULL;
      return hash_combine(h, acc);
    }
    case ValueKind::Enum:
      return hash_combine(hash_combine(h, std::hash<std::string>{}(as_enum().type)),
                          std::hash<std::string>{}(as_enum().name));
    case ValueKind::DateTime: {
      const DateTime& d = as_datetime();
      for (int part : {d.year, d.month, d.day, d.hour, d.minute, d.second, d.microsecond})
        h = hash_combine(h, std::hash<int>{}(part));
      return h;
    }
    case ValueKind::Record:
      return hash_combine(hash_combine(h, std::hash<std::string>{}(as_record().type)),
                          as_record().payload->hash());
    case ValueKind::Object:
      return hash_combine(hash_combine(h, std::hash<std::string>{}(as_object().type)),
                          as_object().key->hash());
  }
  return h;
}

// The kinds must match first, so 1, 1.0 and True are three different values and can be three keys
// of one dict. Every pair found equal here must also get equal results from hash(), or indexed
// lookups would miss it.
bool operator==(const Value& a, const Value& b) {
  if (a.kind() != b.kind()) return false;
  switch (a.kind()) {
    case ValueKind::None: return true;
    case ValueKind::Bool: return a.as_bool() == b.as_bool();
    case ValueKind::Int: return a.as_int() == b.as_int();
    // NaN equals nothing, not even itself, so a lookup never finds a NaN key or member.
    case ValueKind::Float: return a.as_float() == b.as_float();
    case ValueKind::String: return a.as_string() == b.as_string();
    case ValueKind::List:
    case ValueKind::Tuple: return a.items() == b.items();
    case ValueKind::Set: {
      // With equal sizes and distinct members, finding each member of one in the other is enough;
      // the reverse need not be tested.
      if (a.items().size() != b.items().size()) return false;
      for (const Value& item : a.items())
        if (!b.contains(item)) return false;
      return true;
    }
    case ValueKind::Dict: {
      const auto& ea = a.as_dict().entries;
      if (ea.size() != b.as_dict().entries.size()) return false;
      for (const auto& [key, value] : ea) {
        const Value* other = b.find(key);
        if (!other || !(*other == value)) return false;
      }
      return true;
    }
    case ValueKind::Enum: return a.as_enum() == b.as_enum();
    case ValueKind::DateTime: return a.as_datetime() == b.as_datetime();
    case ValueKind::Record:
      // Compares the payloads themselves, so two records made separately can be equal. The object
      // case below does the same with its keys.
      return a.as_record().type == b.as_record().type &&
             *a.as_record().payload == *b.as_record().payload;
    case ValueKind::Object:
      return a.as_object().type == b.as_object().type && *a.as_object().key == *b.as_object().key;
  }
  return false;
}

namespace {

// Compares two values. With `total`, NaN fractions are ordered too (after
// every other fraction), which makes the order fit for sorting; set members
// and dict entries are sorted that way into a canonical order, so two equal
// sets or dicts compare equivalent whatever their insertion order.
std::partial_ordering compare_values(const Value& a, const Value& b, bool total);

// The first pair that differs decides. An unordered result also counts as different from 0, so a
// NaN met before that ends the comparison as unordered when `total` is off.
std::partial_ordering compare_runs(const std::vector<const Value*>& a, const std::vector<const Value*>& b,
                                   bool total) {
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
    if (auto c = compare_values(*a[i], *b[i], total); c != 0) return c;
  // When one run opens the other, the shorter comes first: [1, 2] before [1, 2, 3].
  return a.size() <=> b.size();
}

// Collects addresses to sort without copying any Value; they hold only while `items` is left
// unchanged.
std::vector<const Value*> run_of(const std::vector<Value>& items) {
  std::vector<const Value*> run;
  run.reserve(items.size());
  for (const Value& item : items) run.push_back(&item);
  return run;
}

void sort_canonically(std::vector<const Value*>& run) {
  // `total` is fixed to true here whatever the caller compares with, because std::sort needs a
  // consistent order and a NaN under the plain one would break it.
  std::sort(run.begin(), run.end(), [](const Value* x, const Value* y) { return compare_values(*x, *y, true) < 0; });
}

// A dict's keys in canonical order, each followed by its value.
std::vector<const Value*> canonical_entries(const DictEntries& entries) {
  std::vector<const std::pair<Value, Value>*> sorted;
  sorted.reserve(entries.size());
  for (const auto& entry : entries) sorted.push_back(&entry);
  // Sorting looks at the keys alone, since they already tell the entries apart. {b: 2, a: 1}
  // becomes the run a, 1, b, 2, so a differing key is met before the value that belongs to it.
  std::sort(sorted.begin(), sorted.end(),
            [](const auto* x, const auto* y) { return compare_values(x->first, y->first, true) < 0; });
  std::vector<const Value*> run;
  run.reserve(sorted.size() * 2);
  for (const auto* entry : sorted) {
    run.push_back(&entry->first);
    run.push_back(&entry->second);
  }
  return run;
}

std::partial_ordering compare_values(const Value& a, const Value& b, bool total) {
  // Different kinds are ordered by their place in ValueKind, not by content, so the whole number 5
  // comes before the fraction 0.5.
  if (a.kind() != b.kind()) return a.kind() <=> b.kind();
  switch (a.kind()) {
    case ValueKind::None: return std::partial_ordering::equivalent;
    case ValueKind::Bool: return a.as_bool() <=> b.as_bool();
    case ValueKind::Int: return a.as_int() <=> b.as_int();
    case ValueKind::Float: {
      const double x = a.as_float(), y = b.as_float();
      if (!total || (!std::isnan(x) && !std::isnan(y))) return x <=> y;
      // Compares two flags, and false comes before true: a NaN lands after every other fraction,
      // and two NaNs are equivalent.
      return std::isnan(x) <=> std::isnan(y);
    }
    case ValueKind::String: return a.as_string() <=> b.as_string();
    case ValueKind::List:
    case ValueKind::Tuple: return compare_runs(run_of(a.items()), run_of(b.items()), total);
    case ValueKind::Set: {
      std::vector<const Value*> x = run_of(a.items()), y = run_of(b.items());
      // Both runs are put in canonical order first, so {2, 1} and {1, 2} compare as equivalent.
      // The comparison itself then follows the caller's `total`.
      sort_canonically(x);
      sort_canonically(y);
      return compare_runs(x, y, total);
    }
    case ValueKind::Dict:
      return compare_runs(canonical_entries(a.as_dict().entries), canonical_entries(b.as_dict().entries), total);
    case ValueKind::Enum: {
      if (auto c = a.as_enum().type <=> b.as_enum().type; c != 0) return c;
      return a.as_enum().name <=> b.as_enum().name;
    }
    case ValueKind::DateTime: {
      const DateTime &x = a.as_datetime(), &y = b.as_datetime();
      // The fields run from year down to microsecond, so the earlier time comes first.
      return std::tie(x.year, x.month, x.day, x.hour, x.minute, x.second, x.microsecond) <=>
             std::tie(y.year, y.month, y.day, y.hour, y.minute, y.second, y.microsecond);
    }
    case ValueKind::Record: {
      if (auto c = a.as_record().type <=> b.as_record().type; c != 0) return c;
      return compare_values(*a.as_record().payload, *b.as_record().payload, total);
    }
    case ValueKind::Object: {
      if (auto c = a.as_object().type <=> b.as_object().type; c != 0) return c;
      return compare_values(*a.as_object().key, *b.as_object().key, total);
    }
  }
  return std::partial_ordering::equivalent;
}

}  // namespace

// Leaves NaN unordered, in line with ==, where it equals nothing. A container of such values
// should not be sorted with this operator; the sorting above asks for the total order instead.
std::partial_ordering operator<=>(const Value& a, const Value& b) { return compare_values(a, b, false); }

}  // namespace qv
