// Unpacking a PackedRecord (layout in record_pack.h) from the process's load
// buffer into a RecordBuffer, and byte-swapping a big-endian image.  Every
// count, length and offset of the image is checked against the bytes in use
// before it is used; subrecords nest at most kMaxNesting deep.
#include <algorithm>
#include <cstring>

#include "engine/context/engine_errors.h"
#include "engine/context/engine_process.h"
#include "engine/context/engine_reporting.h"
#include "engine/context/engine_services.h"
#include "engine/records/load_buffer.h"
#include "engine/records/record_buffer.h"
#include "engine/records/record_buffer_int.h"
#include "engine/records/record_pack.h"
#include "platform/tbx_memory.h"

namespace {

constexpr int kMaxNesting = 16;
constexpr int16_t kContextLoad = 22;

int16_t Read16(const uint8_t* p) {
  int16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
int32_t Read32(const uint8_t* p) {
  int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// Bytes of a fixed value of the type in the data area (alpha: its length
// byte only; the characters are checked separately).
int32_t ValueBytes(uint8_t type) { return type == kFieldAlpha ? 1 : FieldFixedSize(type, 0); }

struct Image {
  const uint8_t* bytes;
  int32_t used;
};

// Unpacks the record at *pos.  *out null with 0: the end of a list of
// subrecords (only inside a list).
int16_t UnpackAt(TbxHandle descriptor, const Image& im, int32_t* pos, bool inList, int depth,
                 TbxHandle* out);

int16_t UnpackSubrecords(TbxHandle descriptor, TbxHandle record, int16_t field, const Image& im,
                         int32_t* pos, int depth) {
  const TbxHandle subDesc = SubtableDescriptorOf(descriptor, field);
  uint32_t first = 0, last = 0;
  for (;;) {
    TbxHandle child;
    const int16_t e = UnpackAt(subDesc, im, pos, true, depth + 1, &child);
    if (e) return e;
    if (!child.id) return 0;
    RecordView v(record);
    FieldSlot* s = v.Slot(field);
    if (!first) {
      first = child.id;
      s->handle = first;
      std::memcpy(v.At(s->offset, 8), &first, 4);
    } else {
      RecordView pv(AsHandle(last));
      pv.Header()->nextAll = child.id;
      pv.Header()->nextSelected = child.id;
    }
    last = child.id;
  }
}

int16_t UnpackExternal(TbxHandle record, const Image& im, int32_t* pos) {
  RecordView v(record);
  for (int16_t f = 1; f <= v.FieldCount(); ++f) {
    FieldSlot* s = v.Slot(f);
    if (!FieldIsExternal(s->type) || !s->flag) continue;
    s->flag = 0;
    if (*pos + 4 > im.used) return kEngineErrBlockDamaged;
    const int32_t length = Read32(im.bytes + *pos);
    if (length < 0 || length > im.used - *pos - 4) return kEngineErrBlockDamaged;
    *pos += 4;
    if (length == 0) continue;
    const TbxHandle h =
        s->type == kFieldText ? CacheHandleNew(length, kCacheTagText) : TbxHandleNew(length);
    if (!h.id) return kEngineErrMemory;
    {
      HandlePin p(h);
      std::memcpy(p.data(), im.bytes + *pos, size_t(length));
    }
    *pos += length;
    s->handle = h.id;
    s->flag = 1;
  }
  return 0;
}

int16_t UnpackAt(TbxHandle descriptor, const Image& im, int32_t* pos, bool inList, int depth,
                 TbxHandle* out) {
  *out = TbxHandle{};
  if (depth > kMaxNesting || *pos < 0 || *pos + 2 > im.used) return kEngineErrBlockDamaged;
  const uint8_t* head = im.bytes + *pos;
  if (Read16(head) <= 0 || *pos + 8 > im.used) {
    *pos += 2;
    return inList ? 0 : kEngineErrBlockDamaged;
  }
  const int32_t dataLength = Read16(head + 2);
  const int32_t count = Read16(head + 4);
  const uint8_t ext = head[6], sub = head[7];
  if (count < 0 || count > kMaxRecordFields || dataLength < 0) return kEngineErrBlockDamaged;
  const int32_t dirAt = *pos + 8;
  const int32_t dataAt = dirAt + 4 * count;
  if (int64_t(dataAt) + dataLength > im.used) return kEngineErrBlockDamaged;

  const TbxHandle record =
      CacheHandleNew(kRecordHeaderBytes + dataLength + kRecordSpareBytes, kCacheTagRecordBuffer);
  if (!record.id) return kEngineErrMemory;
  const TbxHandle slots = count ? CacheHandleNew(count * 10, kCacheTagRecordBuffer) : TbxHandle{};
  if (count && !slots.id) {
    CacheHandleDispose(record);
    return kEngineErrMemory;
  }
  int16_t e = 0;
  {
    HandlePin rp(record), sp(slots);
    auto* h = reinterpret_cast<RecordHeader*>(rp.data());
    *h = RecordHeader{};
    uint8_t* data = rp.data() + kRecordHeaderBytes;
    if (dataLength) std::memcpy(data, im.bytes + dataAt, size_t(dataLength));
    auto* s = reinterpret_cast<FieldSlot*>(sp.data());
    for (int32_t f = 0; f < count; ++f) {
      const uint8_t* entry = im.bytes + dirAt + 4 * f;
      FieldSlot& slot = s[f];
      slot = FieldSlot{};
      slot.type = entry[0];
      slot.offset = Read16(entry + 2);
      if (FieldIsExternal(slot.type)) {
        slot.flag = entry[1] ? 1 : 0;
        slot.offset = 0;
        continue;
      }
      const int32_t size = ValueBytes(slot.type);
      if (size == 0) {
        slot.offset = int16_t(std::clamp<int32_t>(slot.offset, 0, dataLength));
        continue;
      }
      if (slot.offset < 0 || slot.offset + size > dataLength ||
          (slot.type == kFieldAlpha && slot.offset + 1 + data[slot.offset] > dataLength)) {
        e = kEngineErrBlockDamaged;
        slot.type = kFieldInteger;  // owns nothing
        continue;
      }
      // The heads of a subtable are memory only.
      if (slot.type == kFieldSubtable) std::memset(data + slot.offset, 0, 8);
    }
    h->fieldCount = int16_t(count);
    h->hasExternal = ext;
    h->hasSubrecords = sub;
    h->capacity = int16_t(dataLength);
    h->lengthInUse = int16_t(dataLength);
    h->stamp = NextCounterValue();
    h->slots = slots.id;
  }
  *pos = dataAt + dataLength;
  if (!e && sub) {
    for (int16_t f = 1; f <= count && !e; ++f) {
      bool isSub = false;
      {
        RecordView v(record);
        isSub = v.Slot(f)->type == kFieldSubtable;
      }
      if (isSub) e = UnpackSubrecords(descriptor, record, f, im, pos, depth);
    }
  }
  if (!e && ext) e = UnpackExternal(record, im, pos);
  if (!e) {
    // Flags of external slots whose values did not follow mean nothing.
    RecordView v(record);
    for (int16_t f = 1; f <= v.FieldCount(); ++f)
      if (FieldIsExternal(v.Slot(f)->type) && !v.Slot(f)->handle) v.Slot(f)->flag = 0;
  }
  if (e) {
    {
      RecordView v(record);
      for (int16_t f = 1; f <= v.FieldCount(); ++f)
        if (FieldIsExternal(v.Slot(f)->type) && !v.Slot(f)->handle) v.Slot(f)->flag = 0;
    }
    RecordDispose(descriptor, record);
    return e;
  }
  *out = record;
  return 0;
}

int16_t UnpackFromLoadBuffer(TbxHandle descriptor, TbxHandle* out, int32_t recordNumber,
                             int16_t table, bool report) {
  *out = TbxHandle{};
  struct EngineProcessState* p = CurrentEngineProcess();
  int16_t e = kEngineErrBlockDamaged;
  if (p->loadBuffer.id) {
    HandlePin b(p->loadBuffer);
    const Image im{b.data(), std::clamp<int32_t>(p->loadUsed, 0, b.size())};
    int32_t pos = p->loadPosition;
    e = b.data() ? UnpackAt(descriptor, im, &pos, false, 0, out) : int16_t(kEngineErrBlockDamaged);
    p->loadPosition = pos;
  }
  if (e) {
    if (report) AbortRecordUnpack(descriptor, TbxHandle{}, e, table, recordNumber);
    return EngineSetError(e);
  }
  // The values as stored are the old keys of the record's next save.  Without
  // memory for them the record still loads; its save then cannot take the
  // old keys out, as for a record packed without a number.
  if (recordNumber >= 0) RecordKeepSavedCopies(descriptor, *out);
  return EngineSetError(0);
}

}  // namespace

void AbortRecordUnpack(TbxHandle descriptor, TbxHandle record, int16_t error, int16_t table,
                       int32_t recordNumber) {
  RecordDispose(descriptor, record);
  HandleFileError(kContextLoad, error == kMemFullErr ? int16_t(kEngineErrMemory) : error, table,
                  recordNumber);
}

int16_t RecordUnpack(TbxHandle descriptor, TbxHandle* out, int32_t recordNumber, int16_t table,
                     int16_t mode) {
  return UnpackFromLoadBuffer(descriptor, out, recordNumber, table, mode != kUnpackUnreported);
}

int16_t RecordUnpackBytewise(TbxHandle descriptor, TbxHandle* out, int32_t recordNumber,
                             int16_t table, int16_t mode) {
  // Every read of the image goes through memcpy, so an odd position needs
  // nothing more.
  return UnpackFromLoadBuffer(descriptor, out, recordNumber, table, mode != kUnpackUnreported);
}

// ---- byte order ----

namespace {

void Swap16(uint8_t* p) { std::swap(p[0], p[1]); }
void Swap32(uint8_t* p) {
  std::swap(p[0], p[3]);
  std::swap(p[1], p[2]);
}

// 1 a record swapped, 0 an end marker, -1 damage.
int SwapAt(uint8_t* b, int32_t length, int32_t* pos, int depth) {
  if (depth > kMaxNesting || *pos + 2 > length) return -1;
  uint8_t* head = b + *pos;
  Swap16(head);
  if (Read16(head) <= 0) {
    *pos += 2;
    return 0;
  }
  if (*pos + 8 > length) return -1;
  Swap16(head + 2);
  Swap16(head + 4);
  const int32_t dataLength = Read16(head + 2);
  const int32_t count = Read16(head + 4);
  const uint8_t ext = head[6], sub = head[7];
  if (count < 0 || count > kMaxRecordFields || dataLength < 0) return -1;
  const int32_t dirAt = *pos + 8;
  const int32_t dataAt = dirAt + 4 * count;
  if (int64_t(dataAt) + dataLength > length) return -1;
  uint8_t* data = b + dataAt;
  for (int32_t f = 0; f < count; ++f) {
    uint8_t* entry = b + dirAt + 4 * f;
    Swap16(entry + 2);
    const uint8_t type = entry[0];
    const int32_t off = Read16(entry + 2);
    const int32_t size = FieldIsExternal(type) ? 0 : FieldFixedSize(type, 0);
    if (size == 0 || off < 0 || off + size > dataLength) continue;
    switch (type) {
      case kFieldDate:
        for (int i = 0; i < 3; ++i) Swap16(data + off + 2 * i);
        break;
      case kFieldBoolean:
      case kFieldInteger: Swap16(data + off); break;
      case kFieldLongInteger:
      case kFieldTime: Swap32(data + off); break;
      case kFieldSubtable:
        Swap32(data + off);
        Swap32(data + off + 4);
        break;
      default: break;  // alpha, real (big-endian always), type 25: as they are
    }
  }
  *pos = dataAt + dataLength;
  if (sub) {
    for (int32_t f = 0; f < count; ++f) {
      if (b[dirAt + 4 * f] != kFieldSubtable) continue;
      for (;;) {
        const int r = SwapAt(b, length, pos, depth + 1);
        if (r < 0) return -1;
        if (r == 0) break;
      }
    }
  }
  if (ext) {
    for (int32_t f = 0; f < count; ++f) {
      const uint8_t type = b[dirAt + 4 * f];
      if (!FieldIsExternal(type) || !b[dirAt + 4 * f + 1]) continue;
      if (*pos + 4 > length) return -1;
      Swap32(b + *pos);
      const int32_t n = Read32(b + *pos);
      if (n < 0 || n > length - *pos - 4) return -1;
      if (type == kFieldPicture && n >= 10)
        for (int i = 0; i < 5; ++i) Swap16(b + *pos + 4 + 2 * i);
      *pos += 4 + n;
    }
  }
  return 1;
}

}  // namespace

int32_t RecordSwapImage(void* image, int32_t length, bool native) {
  if (native) return 0;
  if (!image || length < 0) return -1;
  int32_t pos = 0;
  if (SwapAt(static_cast<uint8_t*>(image), length, &pos, 0) != 1) return -1;
  return length - pos;
}
