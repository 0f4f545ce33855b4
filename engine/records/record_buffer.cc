// RecordBuffer lifetime: making, freeing and copying buffers, their stamps
// and bitmaps.  Layout in record_buffer.h.
#include "engine/records/record_buffer.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "engine/context/engine_errors.h"
#include "engine/records/table_states.h"
#include "engine/context/engine_services.h"
#include "engine/records/record_buffer_int.h"
#include "engine/records/relations.h"
#include "engine/datafile/table_list.h"
#include "engine/records/subtable_parents.h"

namespace {

RecordFieldHooks gHooks;

// Subrecord chains are walked through handle ids read from buffers; a damaged
// or cyclic chain must not run forever.
constexpr int32_t kMaxChainWalk = 1 << 20;

}  // namespace

RecordView::RecordView(TbxHandle record) : record_(record), slotPin_(TbxHandle{}) {
  if (!record_.data() || record_.size() < kRecordHeaderBytes) return;
  hdr_ = reinterpret_cast<RecordHeader*>(record_.data());
  data_ = record_.data() + kRecordHeaderBytes;
  capacity_ =
      std::min<int32_t>(std::max<int16_t>(hdr_->capacity, 0), record_.size() - kRecordHeaderBytes);
  if (hdr_->slots) slotPin_.Reset(AsHandle(hdr_->slots));
  const int32_t room = slotPin_.data() ? slotPin_.size() / int32_t(sizeof(FieldSlot)) : 0;
  count_ =
      int16_t(std::clamp<int32_t>(hdr_->fieldCount, 0, std::min<int32_t>(room, kMaxRecordFields)));
  slots_ = reinterpret_cast<FieldSlot*>(slotPin_.data());
}

void SetRecordFieldHooks(const RecordFieldHooks& hooks) { gHooks = hooks; }
const RecordFieldHooks& GetRecordFieldHooks() { return gHooks; }
void ResetRecordBuffersForTests() { gHooks = RecordFieldHooks{}; }

bool IsTrueWordText(const unsigned char* text) {
  unsigned char word[81] = {};
  if (gHooks.boolean_word) {
    gHooks.boolean_word(true, word);
  } else {
    word[0] = 4;
    std::memcpy(word + 1, "True", 4);
  }
  const int n = std::min<int>(text[0], kAlphaReadMax);
  return n == std::min<int>(word[0], kAlphaReadMax) &&
         std::memcmp(text + 1, word + 1, size_t(n)) == 0;
}

void BitArrayPut(uint8_t* bits, int32_t index, bool on) {
  if (!bits || index < 0) return;
  const uint8_t mask = uint8_t(1u << (index & 7));
  if (on) bits[index >> 3] |= mask;
  else bits[index >> 3] &= uint8_t(~mask);
}

TbxHandle SubtableDescriptorOf(TbxHandle descriptor, int16_t field) {
  if (!descriptor.id || descriptor == kSlotTypeDescriptor) return TbxHandle{};
  const int16_t id = DescriptorView(descriptor).SubtableId(field);
  return id ? EngineSubtableDescriptor(id) : TbxHandle{};
}

void MarkTableChanged(TbxHandle descriptor) {
  if (!descriptor.id || descriptor == kSlotTypeDescriptor) return;
  const int16_t table = OwnerTableOfDescriptor(descriptor);
  if (TableState* s = table ? CurrentTableState(table) : nullptr) s->changed = 1;
}

TbxHandle NewTextHandle(const unsigned char* chars, int32_t count) {
  const TbxHandle h = CacheHandleNew(std::max(count, 0), kCacheTagText);
  if (!h.id) return h;
  if (count > 0) {
    HandlePin p(h);
    if (p.data()) std::memcpy(p.data(), chars, size_t(count));
  }
  return h;
}

int32_t ReadAlphaValue(const RecordView& v, const FieldSlot& slot, unsigned char* out,
                       int32_t max) {
  out[0] = 0;
  if (slot.flag && slot.handle) {
    HandlePin p(AsHandle(slot.handle));
    if (!p.data() || p.size() < 1) return 0;
    const int32_t length = std::min<int32_t>(p.data()[0], p.size() - 1);
    const int32_t n = std::min(length, max);
    out[0] = uint8_t(n);
    std::memcpy(out + 1, p.data() + 1, size_t(n));
    return length;
  }
  const uint8_t* at = v.At(slot.offset, 1);
  if (!at) return 0;
  const int32_t length = std::min<int32_t>(at[0], v.Capacity() - slot.offset - 1);
  const int32_t n = std::min(length, max);
  out[0] = uint8_t(n);
  std::memcpy(out + 1, at + 1, size_t(n));
  return length;
}

namespace {

void DisposeChain(TbxHandle descriptor, uint32_t head) {
  int32_t walked = 0;
  while (head && walked++ < kMaxChainWalk) {
    uint32_t next = 0;
    {
      RecordView sub(AsHandle(head));
      if (sub.Valid()) next = sub.Header()->nextAll;
    }
    RecordDispose(descriptor, AsHandle(head));
    head = next;
  }
}

}  // namespace

void FreeSlotValue(TbxHandle descriptor, const RecordView& v, int16_t field) {
  FieldSlot* s = v.Slot(field);
  if (!s) return;
  switch (s->type) {
    case kFieldAlpha:
    case kFieldText:
    case kFieldBlob:
      if (s->handle && (s->type != kFieldAlpha || s->flag)) CacheHandleDispose(AsHandle(s->handle));
      break;
    case kFieldPicture:
      if (s->handle && s->offset >= kPictureOwnedElsewhere) CacheHandleDispose(AsHandle(s->handle));
      break;
    case kFieldSubtable: {
      const TbxHandle sub = SubtableDescriptorOf(descriptor, field);
      uint32_t deleted = 0;
      if (uint8_t* heads = v.At(s->offset, 8)) {
        std::memcpy(&deleted, heads + 4, 4);
        std::memset(heads, 0, 8);
      }
      const uint32_t all = s->handle;
      s->handle = 0;
      DisposeChain(sub, all);
      DisposeChain(sub, deleted);
      break;
    }
    default: break;
  }
  s->handle = 0;
  s->flag = 0;
}

bool RecordIsPlaceholder(TbxHandle record) {
  RecordView v(record);
  return v.Valid() && (v.Header()->savedCopy == kPlaceholderSaved2 ||
                       v.Header()->savedCopy == kPlaceholderSaved4);
}

int16_t RecordNewEmpty(TbxHandle descriptor, TbxHandle* out, bool resetRelations) {
  *out = TbxHandle{};
  const DescriptorView d(descriptor);
  const int16_t count = d.FieldCount();
  const int32_t dataSize = std::clamp<int32_t>(d.DataSize(), 0, 32767);
  const TbxHandle record =
      CacheHandleNew(kRecordHeaderBytes + dataSize + kRecordSpareBytes, kCacheTagRecordBuffer);
  if (!record.id) return EngineSetError(kEngineErrMemory);
  const TbxHandle slots =
      count ? CacheHandleNew(count * int32_t(sizeof(FieldSlot)), kCacheTagRecordBuffer)
            : TbxHandle{};
  if (count && !slots.id) {
    CacheHandleDispose(record);
    return EngineSetError(kEngineErrMemory);
  }
  {
    HandlePin p(record);
    auto* h = reinterpret_cast<RecordHeader*>(p.data());
    *h = RecordHeader{};
    h->fieldCount = count;
    h->hasExternal = d.HasExternal();
    h->hasSubrecords = d.HasSubrecords();
    h->capacity = int16_t(dataSize);
    h->lengthInUse = int16_t(dataSize);
    h->stamp = NextCounterValue();
    std::memset(h->modified, 0xff, sizeof h->modified);
    h->changed[0] = 1;
    h->slots = slots.id;
    HandlePin sp(slots);
    auto* s = reinterpret_cast<FieldSlot*>(sp.data());
    for (int16_t f = 1; f <= count && s; ++f) {
      FieldSlot& slot = s[f - 1];
      slot = FieldSlot{};
      slot.type = d.FieldType(f);
      slot.offset = FieldIsExternal(slot.type) ? 0 : d.FieldOffset(f);
    }
  }
  if (resetRelations) TableResetRelationCounters(descriptor);
  *out = record;
  EngineSetError(0);
  return 0;
}

void RecordDispose(TbxHandle descriptor, TbxHandle record) {
  if (!record.id) return;
  uint32_t slots = 0;
  int32_t saved = 0;
  {
    RecordView v(record);
    if (!v.Valid()) {
      CacheHandleDispose(record);
      return;
    }
    saved = v.Header()->savedCopy;
    if (saved != kPlaceholderSaved2 && saved != kPlaceholderSaved4) {
      for (int16_t f = 1; f <= v.FieldCount(); ++f) FreeSlotValue(descriptor, v, f);
      slots = v.Header()->slots;
    }
  }
  if (HasSavedCopy(saved)) RecordDispose(descriptor, AsHandle(uint32_t(saved)));
  if (slots) CacheHandleDispose(AsHandle(slots));
  CacheHandleDispose(record);
}

int32_t RecordFieldStamp(TbxHandle record, int16_t field) {
  RecordView v(record);
  const FieldSlot* s = v.Slot(field);
  if (!s) return 0;
  return int32_t((uint32_t(v.Header()->stamp) << 16) | uint16_t(s->stamp));
}

bool RecordIsModified(TbxHandle descriptor, TbxHandle record) {
  RecordView v(record);
  if (!v.Valid()) return false;
  for (int16_t f = 1; f <= v.FieldCount(); ++f) {
    if (BitIsSet(v.Header()->modified, f)) return true;
    const FieldSlot* s = v.Slot(f);
    if (s->type != kFieldSubtable) continue;
    const TbxHandle sub = SubtableDescriptorOf(descriptor, f);
    uint32_t r = s->handle;
    for (int32_t n = 0; r && n < kMaxChainWalk; ++n) {
      if (RecordIsModified(sub, AsHandle(r))) return true;
      RecordView rv(AsHandle(r));
      r = rv.Valid() ? rv.Header()->nextAll : 0;
    }
  }
  return false;
}

void RecordMarkAllModified(TbxHandle descriptor, TbxHandle record) {
  RecordView v(record);
  if (!v.Valid()) return;
  std::memset(v.Header()->modified, 0xff, 64);
  std::memset(v.Header()->changed, 0xff, 64);
  for (int16_t f = 1; f <= v.FieldCount(); ++f) {
    const FieldSlot* s = v.Slot(f);
    if (s->type != kFieldSubtable) continue;
    const TbxHandle sub = SubtableDescriptorOf(descriptor, f);
    uint32_t r = s->handle;
    for (int32_t n = 0; r && n < kMaxChainWalk; ++n) {
      RecordMarkAllModified(sub, AsHandle(r));
      RecordView rv(AsHandle(r));
      r = rv.Valid() ? rv.Header()->nextAll : 0;
    }
  }
}

void RecordClearFieldFlags(TbxHandle record) {
  RecordView v(record);
  if (!v.Valid()) return;
  const uint8_t keep = v.Header()->changed[0] & 1;
  std::memset(v.Header()->changed, 0, 64);
  v.Header()->changed[0] = keep;
}

void RecordClearFieldChanged(TbxHandle record, int16_t field) {
  RecordView v(record);
  if (!v.Valid() || field < 1 || field > 511) return;
  BitArrayPut(v.Header()->changed, field, false);
}

// ---- copying ----

namespace {

int16_t CopyPlaceholder(const RecordHeader& src, TbxHandle* out) {
  const TbxHandle h = CacheHandleNew(kRecordHeaderBytes + kRecordSpareBytes, kCacheTagRecordBuffer);
  if (!h.id) return EngineSetError(kEngineErrMemory);
  HandlePin p(h);
  auto* hdr = reinterpret_cast<RecordHeader*>(p.data());
  *hdr = RecordHeader{};
  hdr->nextAll = src.nextAll;
  hdr->nextSelected = src.nextSelected;
  hdr->savedCopy = src.savedCopy;
  *out = h;
  return 0;
}

TbxHandle DuplicateValue(const FieldSlot& s) {
  if (!s.handle) return TbxHandle{};
  const TbxHandle from = AsHandle(s.handle);
  if (!CacheHandleInZone(from)) return TbxHandleDuplicate(from);
  HandlePin p(from);
  return NewTextHandle(p.data(), p.size());
}

// Copies the subrecords of field f of source into the slot of copy.
int16_t CopySubrecords(TbxHandle subDesc, uint32_t all, uint32_t selected, TbxHandle copy,
                       int16_t f, bool copyExternal) {
  std::vector<std::pair<uint32_t, TbxHandle>> copies;  // source id, copy
  int16_t e = 0;
  for (int32_t n = 0; all && n < kMaxChainWalk && !e; ++n) {
    TbxHandle c;
    e = RecordCopyBuffer(subDesc, AsHandle(all), &c, true, copyExternal);
    if (!e) copies.emplace_back(all, c);
    RecordView rv(AsHandle(all));
    all = rv.Valid() ? rv.Header()->nextAll : 0;
  }
  if (e) {
    for (auto& c : copies) RecordDispose(subDesc, c.second);
    return e;
  }
  auto copyOf = [&](uint32_t id) -> uint32_t {
    for (auto& c : copies)
      if (c.first == id) return c.second.id;
    return 0;
  };
  for (size_t i = 0; i < copies.size(); ++i) {
    RecordView cv(copies[i].second);
    cv.Header()->nextAll = i + 1 < copies.size() ? copies[i + 1].second.id : 0;
    cv.Header()->nextSelected = 0;
  }
  uint32_t selectedHead = 0, last = 0;
  for (int32_t n = 0; selected && n < kMaxChainWalk; ++n) {
    const uint32_t c = copyOf(selected);
    if (c) {
      if (last) {
        RecordView lv(AsHandle(last));
        lv.Header()->nextSelected = c;
      } else {
        selectedHead = c;
      }
      last = c;
    }
    RecordView rv(AsHandle(selected));
    selected = rv.Valid() ? rv.Header()->nextSelected : 0;
  }
  RecordView v(copy);
  FieldSlot* s = v.Slot(f);
  if (!s) {
    for (auto& c : copies) RecordDispose(subDesc, c.second);
    return 0;
  }
  s->handle = copies.empty() ? 0 : copies.front().second.id;
  if (uint8_t* heads = v.At(s->offset, 8)) {
    std::memset(heads, 0, 8);
    std::memcpy(heads, &selectedHead, 4);
  }
  return 0;
}

}  // namespace

int16_t RecordCopyBuffer(TbxHandle descriptor, TbxHandle source, TbxHandle* out,
                         bool copySubrecords, bool copyExternal) {
  *out = TbxHandle{};
  RecordHeader src;
  int16_t count = 0;
  {
    RecordView v(source);
    if (!v.Valid()) return EngineSetError(kParamErr);
    src = *v.Header();
    count = v.FieldCount();
  }
  if (src.savedCopy == kPlaceholderSaved2 || src.savedCopy == kPlaceholderSaved4)
    return CopyPlaceholder(src, out);
  TbxHandle copy;
  if (RecordNewEmpty(descriptor, &copy, false) != 0) return LastEngineError;
  const int16_t fields = std::min(count, DescriptorView(descriptor).FieldCount());
  int16_t e = 0;
  for (int16_t f = 1; f <= fields && !e; ++f) {
    const uint8_t type = DescriptorView(descriptor).FieldType(f);
    FieldSlot slot;
    uint32_t selected = 0;
    {
      RecordView v(source);
      slot = *v.Slot(f);
      if (const uint8_t* heads = v.At(slot.offset, 4)) std::memcpy(&selected, heads, 4);
    }
    if (type == kFieldSubtable || slot.type == kFieldSubtable) {
      if (copySubrecords && type == kFieldSubtable && slot.type == kFieldSubtable)
        e = CopySubrecords(SubtableDescriptorOf(descriptor, f), slot.handle, selected, copy, f,
                           copyExternal);
      continue;
    }
    if (FieldIsExternal(type) && type == slot.type) {
      if (!copyExternal || !slot.flag || !slot.handle) continue;
      FieldValueCell cell;
      cell.handle = DuplicateValue(slot);
      if (!cell.handle.id) {
        e = kEngineErrMemory;
        break;
      }
      e = RecordSetFieldValue(descriptor, copy, f, cell);
      if (e) CacheHandleDispose(cell.handle);
      continue;
    }
    if (FieldIsExternal(type) && !copyExternal) continue;
    FieldValueCell cell;
    e = RecordGetFieldValue(descriptor, source, f, &cell);
    if (e == kEngineErrPictureElsewhere) {
      e = 0;
      continue;
    }
    if (!e && FieldIsExternal(type)) {
      // A converted text is still the source's: the copy needs its own.
      RecordView v(source);
      const FieldSlot* s = v.Slot(f);
      cell.handle = s ? DuplicateValue(*s) : TbxHandle{};
    }
    if (!e) e = RecordSetFieldValue(descriptor, copy, f, cell);
  }
  if (!e && HasSavedCopy(src.savedCopy)) {
    TbxHandle saved;
    e = RecordCopyBuffer(descriptor, AsHandle(uint32_t(src.savedCopy)), &saved, false, false);
    if (!e) {
      RecordView v(copy);
      v.Header()->savedCopy = int32_t(saved.id);
    }
  }
  if (e) {
    RecordDispose(descriptor, copy);
    return EngineSetError(e);
  }
  {
    RecordView v(copy);
    RecordHeader* h = v.Header();
    BitArrayPut(h->modified, 0, (src.modified[0] & 1) != 0);
    h->modified[63] = uint8_t((h->modified[63] & ~(kSubInSelection | kSubCurrent)) |
                              (src.modified[63] & (kSubInSelection | kSubCurrent)));
  }
  *out = copy;
  EngineSetError(0);
  return 0;
}

// ---- subtable heads ----

namespace {

// Head word 0 (sub-selection) or 1 (deleted) of a subtable slot.
TbxHandle GetHead(TbxHandle record, int16_t field, int which) {
  RecordView v(record);
  const FieldSlot* s = v.Slot(field);
  if (!s || s->type != kFieldSubtable) return TbxHandle{};
  const uint8_t* heads = v.At(s->offset, 8);
  uint32_t id = 0;
  if (heads) std::memcpy(&id, heads + 4 * which, 4);
  return AsHandle(id);
}

int16_t SetHead(TbxHandle descriptor, TbxHandle record, int16_t field, TbxHandle head, int which) {
  if (field < 1) return EngineSetError(kParamErr);
  {
    RecordView v(record);
    if (!v.Valid()) return EngineSetError(kParamErr);
    if (field > v.FieldCount()) {
      // Grown below, then stored.
    } else {
      FieldSlot* s = v.Slot(field);
      if (s->type == kFieldSubtable) {
        if (uint8_t* heads = v.At(s->offset, 8)) {
          std::memcpy(heads + 4 * which, &head.id, 4);
          return 0;
        }
        return EngineSetError(kEngineErrBlockDamaged);
      }
    }
  }
  int32_t count = 0;
  {
    RecordView v(record);
    count = v.FieldCount();
  }
  if (field > count) {
    const int16_t e = RecordAddFields(record, descriptor, field, nullptr, 0);
    if (e) return e;
  } else if (RecordChangeFieldType(field, record, descriptor) < 0) {
    return LastEngineError;
  }
  RecordView v(record);
  FieldSlot* s = v.Slot(field);
  uint8_t* heads = s && s->type == kFieldSubtable ? v.At(s->offset, 8) : nullptr;
  if (!heads) return EngineSetError(kParamErr);
  std::memcpy(heads + 4 * which, &head.id, 4);
  return 0;
}

}  // namespace

int16_t RecordSetFieldHandle(TbxHandle descriptor, TbxHandle record, int16_t field,
                             TbxHandle head) {
  return SetHead(descriptor, record, field, head, 0);
}

int16_t RecordSetSubrecordChain(TbxHandle descriptor, TbxHandle record, int16_t field,
                                TbxHandle head) {
  return SetHead(descriptor, record, field, head, 1);
}

TbxHandle RecordGetSubtable(TbxHandle, TbxHandle record, int16_t field) {
  return GetHead(record, field, 0);
}

TbxHandle RecordGetSubrecordChain(TbxHandle, TbxHandle record, int16_t field) {
  return GetHead(record, field, 1);
}

TbxHandle RecordNextSubrecord(TbxHandle subrecord) {
  if (!subrecord.id) return TbxHandle{};
  int32_t size = 0;
  const auto* p = static_cast<const uint8_t*>(CacheHandlePeek(subrecord, &size));
  if (!p || size < kRecordHeaderBytes) return TbxHandle{};
  uint32_t next = 0;
  std::memcpy(&next, p + offsetof(RecordHeader, nextSelected), 4);
  return AsHandle(next);
}

int16_t RecordDeleteCurrentSubrecord(TbxHandle descriptor, TbxHandle record, int16_t field,
                                     bool keep) {
  const TbxHandle current =
      gHooks.current_subrecord ? gHooks.current_subrecord(descriptor, record, field) : TbxHandle{};
  if (!current.id) return EngineSetError(kParamErr);
  const TbxHandle subDesc = SubtableDescriptorOf(descriptor, field);
  bool neverSaved = false;
  {
    RecordView v(record);
    FieldSlot* s = v.Slot(field);
    uint8_t* heads = s && s->type == kFieldSubtable ? v.At(s->offset, 8) : nullptr;
    if (!heads) return EngineSetError(kParamErr);
    uint32_t next = 0, nextSel = 0;
    {
      RecordView c(current);
      if (!c.Valid()) return EngineSetError(kParamErr);
      next = c.Header()->nextAll;
      nextSel = c.Header()->nextSelected;
      neverSaved = (c.Header()->modified[0] & 1) != 0;
    }
    // Unlink from a chain whose head is *head, linked through the header word
    // at linkOffset.
    auto unlink = [&](uint32_t* head, size_t linkOffset, uint32_t after) {
      if (*head == current.id) {
        *head = after;
        return;
      }
      uint32_t r = *head;
      for (int32_t n = 0; r && n < kMaxChainWalk; ++n) {
        RecordView rv(AsHandle(r));
        if (!rv.Valid()) return;
        uint32_t* link =
            reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(rv.Header()) + linkOffset);
        if (*link == current.id) {
          *link = after;
          return;
        }
        r = *link;
      }
    };
    // The slot is packed to 2 bytes: its handle word is unlinked through an
    // aligned copy.
    uint32_t allHead = s->handle;
    unlink(&allHead, offsetof(RecordHeader, nextAll), next);
    s->handle = allHead;
    uint32_t selHead = 0;
    std::memcpy(&selHead, heads, 4);
    unlink(&selHead, offsetof(RecordHeader, nextSelected), nextSel);
    std::memcpy(heads, &selHead, 4);
    BitArrayPut(v.Header()->modified, field, true);
    BitArrayPut(v.Header()->changed, field, true);
    {
      RecordView c(current);
      c.Header()->nextSelected = 0;
      c.Header()->modified[63] &= uint8_t(~(kSubInSelection | kSubCurrent));
      if (!neverSaved) {
        uint32_t deleted = 0;
        std::memcpy(&deleted, heads + 4, 4);
        c.Header()->nextAll = deleted;
        std::memcpy(heads + 4, &current.id, 4);
      } else {
        c.Header()->nextAll = 0;
      }
    }
  }
  const int16_t table = OwnerTableOfDescriptor(descriptor);
  if (TableState* st = table ? CurrentTableState(table) : nullptr) {
    st->changed = 1;
    ++st->changeCount;
  }
  if (gHooks.subrecord_removed) gHooks.subrecord_removed(descriptor, field, keep);
  if (neverSaved) RecordDispose(subDesc, current);
  return 0;
}
