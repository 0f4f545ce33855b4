#include "language/variables/variables_table.h"

#include <algorithm>
#include <bit>

#include "language/runtime/language_errors.h"
#include "language/values/array_storage.h"
#include "platform/tbx_memory.h"
#include "resources/runtime/handle_wrappers.h"
#include "resources/runtime/text_compare.h"

namespace {

constexpr int32_t kFlagsAt = 32;
constexpr int32_t kCountAt = 34;
constexpr int32_t kCellAt = kVariableHeaderBytes;
// The records array grows in steps of 64 handles; a new table holds 8.
constexpr int32_t kFirstSlots = 8;
constexpr int32_t kSlotStep = 64;

int32_t PayloadBytes(const ValueCell& c) {
  switch (c.type) {
    case kValString: return 1 + CellString(c)[0];
    case kValFixedString: return 3 + CellFixedString(c)[0];
    case kValBoolean:
    case kValInteger: return 2;
    case kValDate:
    case kValText: return 6;
    case kValLong:
    case kValTime:
    case kValPointer:
    case kValComposite:
    case kValWord32: return 4;
    case kValReal:
    case kValPicture:
    case kValBlob:
    case kValWide: return 8;
    case kValUndefined:
    case kValNoPayload7:
    case 27:
    case 28:
    case 29: return 0;
    default: return IsArrayType(c.type) ? 10 : kCompactCellBytes - 2;
  }
}

// Four bytes as a little-endian number (any alignment).
uint32_t Load32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  if constexpr (std::endian::native != std::endian::little)
    v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
  return v;
}

// The compact cell of the first n bytes of from (n at most 12), zero past
// them: gathered in two words and stored at once, so that no wide read of
// the cell meets narrow writes still on their way (and no copy of a length
// known only here is called for).  From four bytes on, the words are read
// whole, the last one overlapping the one before it where n is not a
// multiple of four (the overlap holds the same bytes), never past from + n.
void LoadCompact(const uint8_t* from, int32_t n, uint8_t* out) {
  uint64_t low = 0;
  uint32_t high = 0;
  if (n >= 8) {
    low = uint64_t(Load32(from)) | uint64_t(Load32(from + 4)) << 32;
    if (n > 8) high = Load32(from + n - 4) >> (8 * (12 - n));
  } else if (n >= 4) {
    low = uint64_t(Load32(from)) | uint64_t(Load32(from + n - 4)) << (8 * (n - 4));
  } else {
    for (int32_t i = 0; i < n; ++i) low |= uint64_t(from[i]) << (8 * i);
  }
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(out, &low, 8);
    std::memcpy(out + 8, &high, 4);
  } else {
    for (int32_t i = 0; i < 8; ++i) out[i] = uint8_t(low >> (8 * i));
    for (int32_t i = 0; i < 4; ++i) out[8 + i] = uint8_t(high >> (8 * i));
  }
}

// Copies n bytes (2 to 12) of a compact value without a call: two moves of
// four or eight bytes that overlap where n is no multiple of them.
void StoreCompact(uint8_t* to, const void* value, int32_t n) {
  const auto* from = static_cast<const uint8_t*>(value);
  uint8_t head[8], tail[8];
  if (n >= 8) {
    std::memcpy(head, from, 8);
    std::memcpy(tail, from + n - 8, 8);
    std::memcpy(to, head, 8);
    std::memcpy(to + n - 8, tail, 8);
  } else if (n >= 4) {
    std::memcpy(head, from, 4);
    std::memcpy(tail, from + n - 4, 4);
    std::memcpy(to, head, 4);
    std::memcpy(to + n - 4, tail, 4);
  } else {
    for (int32_t i = 0; i < n; ++i) to[i] = from[i];
  }
}

// Reads a record's header and value (shared); false for a record too short.
// The bytes of the cell past the record's are cleared unless the caller's
// cell is a new one, cleared already (clearRest false).
bool ReadRecord(TbxHandle record, uint16_t* flags, int32_t* count, ValueCell* cell,
                bool clearRest = true) {
  int32_t size = 0;
  // A plain copy: nothing between the address and the copy can move it.
  const auto* b = static_cast<const uint8_t*>(TbxHandleView(record, &size));
  if (size < kCellAt + 2) {
    *cell = ValueCell{};
    return false;
  }
  if (flags) std::memcpy(flags, b + kFlagsAt, 2);
  if (count) std::memcpy(count, b + kCountAt, 4);
  // The record holds the bytes its value uses; the rest of the cell is 0.
  const int32_t bytes = std::min<int32_t>(size - kCellAt, kFullCellBytes);
  auto* out = reinterpret_cast<uint8_t*>(cell);
  if (bytes <= kCompactCellBytes) {
    // Every value but a string: a compact cell.
    LoadCompact(b + kCellAt, bytes, out);
    if (clearRest) std::memset(out + kCompactCellBytes, 0, kFullCellBytes - kCompactCellBytes);
  } else {
    std::memcpy(out, b + kCellAt, size_t(bytes));
    if (clearRest) std::memset(out + bytes, 0, size_t(kFullCellBytes - bytes));
  }
  // A fixed string's length never reaches past its capacity or the record.
  if (cell->type == kValFixedString) {
    const int32_t room = std::max(0, bytes - 5);
    uint8_t& n = CellFixedString(*cell)[0];
    n = uint8_t(std::min<int32_t>({n, std::clamp<int16_t>(CellCapacity(*cell), 0, 255), room}));
  } else if (cell->type == kValString) {
    uint8_t& n = CellString(*cell)[0];
    n = uint8_t(std::min<int32_t>(n, std::max(0, bytes - 3)));
  }
  return true;
}

}  // namespace

// A record as UpdateRecord finds it: its size and address (null for a
// record too short to hold its header and type) and its header's fields
// (0, 0 and undefined for such a record, as ReadRecord gives them).
struct VariableRecordView {
  int32_t size = 0;
  uint8_t* bytes = nullptr;
  uint16_t flags = 0;
  int32_t count = 0;
  uint8_t type = kValUndefined;
};

namespace {

VariableRecordView ViewRecord(TbxHandle record) {
  VariableRecordView v;
  auto* bytes = static_cast<uint8_t*>(TbxHandleView(record, &v.size));
  if (v.size < kCellAt + 2) return v;
  v.bytes = bytes;
  std::memcpy(&v.flags, v.bytes + kFlagsAt, 2);
  std::memcpy(&v.count, v.bytes + kCountAt, 4);
  v.type = v.bytes[kCellAt];
  return v;
}

// The values an assignment stores as they come into a variable that was
// never declared: those whose cell is all there is to them.
bool OwnsNothing(uint8_t t) {
  return t == kValUndefined || t == kValLong || t == kValReal || t == kValTime || t == kValDate ||
         t == kValBoolean || t == kValInteger || t == kValWide;
}

// The commonest store (an assignment's, a loop's step), with the count
// counted and no flag or count given: a value of the record's own type that
// owns nothing and fits.  Only the count and the value's bytes change, as
// UpdateViewed changes them; false, nothing written, for any other store.
bool StoreInPlace(const VariableRecordView& view, const ValueCell* value) {
  if (value == nullptr || view.bytes == nullptr || value->type != view.type ||
      !OwnsNothing(value->type))
    return false;
  const int32_t bytes = 2 + PayloadBytes(*value);
  if (view.size < kCellAt + bytes) return false;
  const int32_t count = view.count + 1;
  std::memcpy(view.bytes + kCountAt, &count, 4);
  StoreCompact(view.bytes + kCellAt, value, bytes);
  return true;
}

// Stamps for the tables: one counter for all, so none is given twice.
uint64_t NextStamp() {
  static uint64_t last = 0;
  return ++last;
}

void RecordName(TbxHandle record, unsigned char out[32]) {
  out[0] = 0;
  if (TbxHandleGetSize(record) < 32) return;
  const auto* b = static_cast<const uint8_t*>(TbxHandleDeref(record));
  out[0] = std::min<uint8_t>(b[0], kVariableNameMax);
  std::memcpy(out + 1, b + 1, out[0]);
}

bool SameBytes(TbxConstPString a, TbxConstPString b) {
  return a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0;
}

}  // namespace

int32_t VariableRecordSize(const ValueCell& cell) { return kCellAt + 2 + PayloadBytes(cell); }

void CutVariableName(TbxConstPString name, unsigned char out[32]) {
  out[0] = std::min<uint8_t>(name[0], kVariableNameMax);
  std::memmove(out + 1, name + 1, out[0]);
}

VQzVariables::VQzVariables() : stamp_(NextStamp()) {}

VQzVariables::~VQzVariables() {
  for (int32_t p = 1; p <= count_; ++p) {
    const TbxHandle record = RecordAt(p);
    if (!record) continue;
    ValueCell cell;
    if (ReadRecord(record, nullptr, nullptr, &cell)) ValueClear(&cell);
    HandleDispose(record);
  }
  if (records_) HandleDispose(records_);
  records_ = TbxHandle{};
  count_ = 0;
}

int32_t VQzVariables::SlotCapacity() const { return records_ ? TbxHandleGetSize(records_) / 4 : 0; }

TbxHandle VQzVariables::RecordAt(int32_t position) {
  TbxHandle h;
  if (position < 1 || position > count_ || int64_t(position) * 4 > TbxHandleGetSize(records_))
    return h;
  std::memcpy(&h, static_cast<uint8_t*>(TbxHandleDeref(records_)) + (position - 1) * 4, 4);
  return h;
}

void VQzVariables::NameAt(int32_t position, unsigned char out[32]) {
  out[0] = 0;
  if (const TbxHandle r = RecordAt(position)) RecordName(r, out);
}

bool VQzVariables::Lookup(TbxConstPString wanted, int32_t* position) {
  unsigned char name[32];
  CutVariableName(wanted, name);
  for (int32_t k : {recent_, 1 - recent_}) {
    const CachedName& c = cache_[k];
    if (c.position > 0 && c.position <= count_ && SameBytes(name, c.name)) {
      recent_ = k;
      *position = c.position;
      return true;
    }
  }
  ++searches_;
  int32_t low = 0, high = count_;
  bool found = false;
  {
    StorageLock lock(records_);
    while (low < high) {
      const int32_t middle = (low + high) / 2;
      unsigned char at[32];
      RecordName(RecordAt(middle + 1), at);
      const int16_t order = PStrCompareCollated(at, name, true);
      if (order == 1) {
        high = middle;
      } else if (order == 2) {
        low = middle + 1;
      } else {
        low = middle;
        found = true;
        break;
      }
    }
  }
  *position = low + 1;
  if (found) {
    recent_ = 1 - recent_;
    CachedName& c = cache_[recent_];
    c.position = *position;
    std::memcpy(c.name, name, size_t(name[0]) + 1);
  }
  return found;
}

void VQzVariables::ForgetCachedPositions() {
  cache_[0].position = 0;
  cache_[1].position = 0;
}

TbxHandle VQzVariables::FindByName(TbxConstPString name, VariableSlot* slot) {
  if (slot != nullptr && slot->stamp == stamp_) return slot->record;
  int32_t p;
  const TbxHandle record = Lookup(name, &p) ? RecordAt(p) : TbxHandle{};
  if (slot != nullptr && record) {
    slot->stamp = stamp_;
    slot->record = record;
  }
  return record;
}

void VQzVariables::RemoveByName(TbxConstPString name) {
  ForgetCachedPositions();
  stamp_ = NextStamp();
  int32_t p;
  while (count_ > 0 && Lookup(name, &p)) {
    ForgetCachedPositions();
    const TbxHandle record = RecordAt(p);
    ValueCell cell;
    if (ReadRecord(record, nullptr, nullptr, &cell)) ValueClear(&cell);
    HandleDispose(record);
    auto* slots = static_cast<uint8_t*>(TbxHandleDeref(records_));
    std::memmove(slots + (p - 1) * 4, slots + p * 4, size_t(count_ - p) * 4);
    --count_;
  }
}

bool VQzVariables::Get(TbxConstPString name, ValueCell* out, bool* declared, bool* disabled,
                       int32_t* changeCount, VariableSlot* slot) {
  if (out) {
    out->type = kValUndefined;
    out->payload[0] = kValUndefined;
  }
  if (declared) *declared = false;
  if (disabled) *disabled = false;
  if (changeCount) *changeCount = 0;
  if (name[0] == 0) return false;
  const TbxHandle record = FindByName(name, slot);
  if (!record) return false;
  uint16_t flags = 0;
  int32_t count = 0;
  // Straight into the caller's cell (a shared view, as a copy would be).
  if (out) {
    ReadRecord(record, &flags, &count, out);
  } else {
    ValueCell cell;
    ReadRecord(record, &flags, &count, &cell);
  }
  if (out) {
    out->reserved = 0;
    if (out->type == kValUndefined) out->payload[0] = kValUndefined;  // as preset above
  }
  if (declared) *declared = (flags & kVariableDeclaredFlag) != 0;
  if (disabled) *disabled = (flags & kVariableDisabledFlag) != 0;
  if (changeCount) *changeCount = count;
  return true;
}

bool VQzVariables::GetCompact(TbxConstPString name, ValueCell* out, VariableSlot* slot) {
  out->type = kValUndefined;
  out->payload[0] = kValUndefined;
  if (name[0] == 0) return false;
  const TbxHandle record = FindByName(name, slot);
  if (!record) return false;
  // A value that owns nothing is read here, as ReadRecord reads it.
  int32_t size = 0;
  const auto* b = static_cast<const uint8_t*>(TbxHandleView(record, &size));
  const int32_t bytes = size - kCellAt;
  if (bytes >= 2 && bytes <= kCompactCellBytes && OwnsNothing(b[kCellAt])) {
    LoadCompact(b + kCellAt, bytes, reinterpret_cast<uint8_t*>(out));
  } else {
    ReadRecord(record, nullptr, nullptr, out, false);
  }
  out->reserved = 0;
  if (out->type == kValUndefined) out->payload[0] = kValUndefined;
  return true;
}

bool VQzVariables::PeekType(TbxConstPString name, uint8_t* type, bool* declared,
                            VariableSlot* slot) {
  if (name[0] == 0) return false;
  const TbxHandle record = FindByName(name, slot);
  if (!record) return false;
  const int32_t size = TbxHandleGetSize(record);
  const auto* b = static_cast<const uint8_t*>(TbxHandleDeref(record));
  uint16_t flags = 0;
  if (b != nullptr && size >= kCountAt) std::memcpy(&flags, b + kFlagsAt, 2);
  *type = b != nullptr && size >= kCellAt + 2 ? b[kCellAt] : uint8_t(kValUndefined);
  *declared = (flags & kVariableDeclaredFlag) != 0;
  return true;
}

bool VQzVariables::UpdateRecord(TbxHandle record, const ValueCell* value, bool forceCount,
                                const bool* disabled, const int32_t* changeCount) {
  if (!record) return false;
  const VariableRecordView view = ViewRecord(record);
  if (forceCount && disabled == nullptr && changeCount == nullptr && StoreInPlace(view, value))
    return true;
  return UpdateViewed(record, view, value, forceCount, disabled, changeCount);
}

bool VQzVariables::UpdateViewed(TbxHandle record, const VariableRecordView& view,
                                const ValueCell* value, bool forceCount, const bool* disabled,
                                const int32_t* changeCount) {
  uint16_t flags = view.flags;
  int32_t count = view.count;
  // The old value itself only when the change count depends on it, read
  // before the record is resized.
  const bool compare = value != nullptr && changeCount == nullptr && !forceCount;
  bool differs = false;
  if (compare) {
    ValueCell old;  // new, so cleared past what the record holds
    ReadRecord(record, nullptr, nullptr, &old, false);
    differs = ValuesDiffer(&old, value);
  }
  int32_t size = view.size;
  uint8_t* b = view.bytes;
  if (value != nullptr && (value->type != view.type || value->type == kValString ||
                           value->type == kValFixedString || size < VariableRecordSize(*value))) {
    HandleSetSize(record, VariableRecordSize(*value));
    if (LastOSError != kNoErr) {
      ReportVariableMemoryError(kMemoryMessageResize, LastOSError);
      return false;
    }
    size = TbxHandleGetSize(record);
    b = static_cast<uint8_t*>(TbxHandleDeref(record));
  }
  const bool wasDisabled = (flags & kVariableDisabledFlag) != 0;
  const bool flagChanged = disabled != nullptr && *disabled != wasDisabled;
  if (changeCount != nullptr) {
    count = *changeCount;
  } else if (flagChanged || (value != nullptr && (forceCount || differs))) {
    ++count;
  }
  if (disabled != nullptr) {
    flags =
        uint16_t(*disabled ? (flags | kVariableDisabledFlag) : (flags & ~kVariableDisabledFlag));
  }
  // One address for the header and the value: nothing since it was taken
  // moves the record.
  if (size < kCellAt || b == nullptr) {
    // Too short for its header (no record is made so): only a value that
    // made it grow can be written.
    if (size < kCellAt) return true;
    b = static_cast<uint8_t*>(TbxHandleDeref(record));
  }
  std::memcpy(b + kFlagsAt, &flags, 2);
  std::memcpy(b + kCountAt, &count, 4);
  if (value != nullptr) {
    const int32_t bytes = std::min(size - kCellAt, 2 + PayloadBytes(*value));
    if (bytes > 0) std::memcpy(b + kCellAt, value, size_t(bytes));
  }
  return true;
}

bool VQzVariables::SetIfPlain(TbxConstPString name, const ValueCell* value, VariableSlot* slot,
                              bool* stored) {
  if (name[0] == 0) return false;
  const TbxHandle record = FindByName(name, slot);
  if (!record) return false;
  const VariableRecordView view = ViewRecord(record);
  const bool declared = (view.flags & kVariableDeclaredFlag) != 0;
  if ((view.type != kValUndefined && declared) || !OwnsNothing(view.type)) return false;
  *stored = StoreInPlace(view, value) || UpdateViewed(record, view, value, true, nullptr, nullptr);
  return true;
}

bool VQzVariables::Insert(int32_t position, TbxHandle record) {
  if (count_ == 0) {
    if (!records_) {
      records_ = HandleNew(kFirstSlots * 4);
      if (!records_) return false;
    } else {
      HandleSetSize(records_, kFirstSlots * 4);
      if (LastOSError != kNoErr) return false;
    }
    std::memcpy(TbxHandleDeref(records_), &record, 4);
    count_ = 1;
    return true;
  }
  if (int64_t(count_) >= TbxHandleGetSize(records_) / 4) {
    HandleSetSize(records_, (count_ + kSlotStep) / kSlotStep * kSlotStep * 4);
    if (LastOSError != kNoErr) return false;
  }
  auto* slots = static_cast<uint8_t*>(TbxHandleDeref(records_));
  std::memmove(slots + position * 4, slots + (position - 1) * 4, size_t(count_ - position + 1) * 4);
  std::memcpy(slots + (position - 1) * 4, &record, 4);
  ++count_;
  return true;
}

bool VQzVariables::SetByName(TbxConstPString wanted, const ValueCell* value, const bool* disabled,
                             const int32_t* changeCount, VariableSlot* slot) {
  if (slot != nullptr && slot->stamp == stamp_)
    return UpdateRecord(slot->record, value, true, disabled, changeCount);
  unsigned char name[32];
  CutVariableName(wanted, name);
  int32_t p;
  TbxHandle record;
  if (Lookup(name, &p)) {
    record = RecordAt(p);
  } else {
    ForgetCachedPositions();
    const ValueCell undefined;
    record = HandleNew(VariableRecordSize(value ? *value : undefined));
    if (!record || !Insert(p, record)) {
      const OSErr err = LastOSError != kNoErr ? LastOSError : OSErr(kMemFullErr);
      if (record) HandleDispose(record);
      ReportVariableMemoryError(kMemoryMessageCreate, err);
      return false;
    }
    StorageLock lock(record);
    std::memcpy(lock.bytes(), name, size_t(name[0]) + 1);
    lock.bytes()[kCellAt] = kValUndefined;
  }
  if (slot != nullptr) {
    slot->stamp = stamp_;
    slot->record = record;
  }
  return UpdateRecord(record, value, true, disabled, changeCount);
}

bool VQzVariables::AssignByName(TbxConstPString name, const ValueCell* value, bool allowBooleans,
                                bool forceCount, const bool* disabled, const int32_t* changeCount) {
  if (value == nullptr) return SetByName(name, nullptr, disabled, changeCount);
  const TbxHandle record = FindByName(name);
  if (!record) {
    ValueCell copy;
    ValueDuplicate(value, &copy);
    if (copy.type != value->type) return false;  // no memory for the copy
    if (SetByName(name, &copy, disabled, changeCount)) return true;
    ValueClear(&copy);
    return false;
  }
  uint16_t flags = 0;
  ValueCell scratch;
  ReadRecord(record, &flags, nullptr, &scratch);
  if (!ValueConvertTo(value, &scratch, allowBooleans)) {
    if (flags & kVariableDeclaredFlag) return false;
    ValueDuplicate(value, &scratch);  // the old value's storage goes with it
  }
  return UpdateRecord(record, &scratch, forceCount, disabled, changeCount);
}

bool VQzVariables::SetDeclared(TbxConstPString name, bool declared) {
  const TbxHandle record = FindByName(name);
  if (!record || TbxHandleGetSize(record) < kCellAt) return false;
  uint16_t flags;
  StorageLock lock(record);
  std::memcpy(&flags, lock.bytes() + kFlagsAt, 2);
  flags = uint16_t(declared ? flags | kVariableDeclaredFlag : flags & ~kVariableDeclaredFlag);
  std::memcpy(lock.bytes() + kFlagsAt, &flags, 2);
  return true;
}
