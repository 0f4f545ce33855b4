#include "commands/host/image_services.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "commands/host/host_service_table.h"
#include "commands/host/record_frame.h"
#include "engine/zone/cache_handle_copy.h"
#include "engine/zone/cache_zone.h"
#include "engine/datafile/table_list.h"
#include "engine/records/field_descriptors.h"
#include "engine/records/load_buffer.h"
#include "engine/records/record_buffer.h"
#include "engine/records/record_load.h"
#include "engine/records/record_pack.h"
#include "kernel/system/host_objects.h"
#include "platform/tbx_memory.h"
#include "resources/runtime/dates_text.h"
#include "resources/runtime/dates_time.h"
#include "resources/runtime/handle_wrappers.h"
#include "resources/runtime/pstring_numbers.h"
#include "resources/runtime/real_format_text.h"

namespace {

constexpr int16_t kBadTable = 4001;
constexpr int16_t kBadField = 4003;
// The descriptor buffer of 128 and 151: the table at 18, a load option at 20.
constexpr int32_t kImageDescriptorBytes = 24;
constexpr int32_t kDescriptorTableAt = 18;
// A packed record's head: marker, data length, field count, two flag bytes.
constexpr int32_t kImageHeadBytes = 8;
// The first 16-bit value of an image written in the other byte order.
constexpr int16_t kForeignMarker = 256;

// The process's load buffer, set aside while a service packs or unpacks
// through it and put back afterwards.
class LoadBufferAside {
 public:
  LoadBufferAside() : p_(CurrentEngineProcess()) {
    if (p_ == nullptr) return;
    buffer_ = p_->loadBuffer;
    used_ = p_->loadUsed;
    position_ = p_->loadPosition;
    p_->loadBuffer = TbxHandle{};
  }
  ~LoadBufferAside() {
    if (p_ == nullptr) return;
    DisposeHandleAndClear(&p_->loadBuffer);
    p_->loadBuffer = buffer_;
    p_->loadUsed = used_;
    p_->loadPosition = position_;
  }
  LoadBufferAside(const LoadBufferAside&) = delete;
  LoadBufferAside& operator=(const LoadBufferAside&) = delete;
  EngineProcessState* process() const { return p_; }

 private:
  EngineProcessState* p_;
  TbxHandle buffer_;
  int32_t used_ = 0;
  int32_t position_ = 0;
};

// The bytes of the image handle in pointer, in host order; false with the
// refusal in result (-1 unknown handle, 55034 too short or damaged).
bool ReadImage(const PluginParamBlock* block, std::vector<uint8_t>* bytes, int16_t* refusal) {
  const TbxHandle image{block->pointer};
  int32_t size = image.id != 0 ? CacheHandleSize(image) : -1;
  if (size < 0) {
    *refusal = -1;
    return false;
  }
  if (size < kImageHeadBytes) {
    *refusal = kEngineErrBlockDamaged;
    return false;
  }
  const void* data = CacheHandlePeek(image, &size);
  if (data == nullptr) {
    *refusal = -1;
    return false;
  }
  bytes->assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
  int16_t marker = 0;
  std::memcpy(&marker, bytes->data(), 2);
  if (marker == kForeignMarker && RecordSwapImage(bytes->data(), size, false) < 0) {
    *refusal = kEngineErrBlockDamaged;
    return false;
  }
  return true;
}

// Unpacks an image (host order) into a new record buffer of the descriptor;
// null with the engine's error left in LastEngineError.
TbxHandle UnpackImage(TbxHandle descriptor, const std::vector<uint8_t>& bytes, int32_t recordNumber,
                      int16_t table) {
  const LoadBufferAside aside;
  if (aside.process() == nullptr) return TbxHandle{};
  if (LoadBufferBegin(int32_t(bytes.size()) + kLoadPrefixBytes) != 0 ||
      LoadBufferWrite(int32_t(bytes.size()), bytes.data()) != 0) {
    EngineSetError(kEngineErrMemory);
    return TbxHandle{};
  }
  TbxHandle out;
  LastEngineError = 0;
  RecordUnpack(descriptor, &out, recordNumber, table, 0);
  return out;
}

// A copy (the caller's, a platform handle) of a value handle of either kind.
TbxHandle CopyOut(TbxHandle h) {
  TbxHandle copy;
  if (!h.id) return copy;
  if (CacheHandleInZone(h)) {
    CacheHandleToHandle(h, &copy);
  } else {
    HandleDuplicate(h, &copy);
  }
  return copy;
}

void PackCurrent(TableState& state, PluginParamBlock* block) {
  block->pointer = 0;
  if (state.loaded == 0 || !state.record.id) return;
  const TbxHandle descriptor = EngineTableDescriptor(block->number);
  // Packing a record clears its modified marks and updates the indexes of
  // its modified fields: a copy is packed, by its own slot types, so that
  // the record and the indexes stay as they are.
  TbxHandle copy;
  if (RecordCopyBuffer(descriptor, state.record, &copy, true, true) != 0 || !copy.id) {
    block->result = kEngineErrMemory;
    return;
  }
  TbxHandle image;
  {
    const LoadBufferAside aside;
    EngineProcessState* p = aside.process();
    const int32_t size = RecordPackedSize(descriptor, copy, block->number, 0);
    if (p != nullptr && LoadBufferBegin(size + kLoadPrefixBytes) == 0 &&
        RecordPack(kSlotTypeDescriptor, copy, block->number, 0, -1) == 0) {
      int32_t used = 0;
      const auto* data = static_cast<const uint8_t*>(CacheHandlePeek(p->loadBuffer, &used));
      const int32_t length = std::min(p->loadUsed, used) - kLoadPrefixBytes;
      if (data != nullptr && length >= 0) {
        image = TbxHandleNew(length);
        if (void* to = image.id ? TbxHandleDeref(image) : nullptr)
          std::memcpy(to, data + kLoadPrefixBytes, size_t(length));
      }
    }
  }
  RecordDispose(descriptor, copy);
  if (!image.id) {
    block->result = kEngineErrMemory;
    return;
  }
  block->pointer = image.id;
}

void UnpackIntoCurrent(TableState& state, PluginParamBlock* block) {
  if (block->pointer == 0) return;
  std::vector<uint8_t> bytes;
  int16_t refusal = 0;
  if (!ReadImage(block, &bytes, &refusal)) {
    block->result = refusal;
    return;
  }
  const int16_t table = block->number;
  const TbxHandle descriptor = EngineTableDescriptor(table);
  if (state.loaded == 0 || !state.record.id) {
    RecordLoadWithContext(-3, table, TbxHandle{}, TbxHandle{}, 0);
    if (TableState* made = CurrentTableState(table); made != nullptr && made->record.id)
      RecordMarkAllModified(descriptor, made->record);
  }
  TableState* current = CurrentTableState(table);
  if (current == nullptr || !current->record.id) {
    block->result = LastEngineError;
    return;
  }
  // Unpacked without a number: the buffer's saved copy (the values as
  // stored, whose index keys the next save removes) is the old buffer's.
  const TbxHandle unpacked = UnpackImage(descriptor, bytes, -1, table);
  if (!unpacked.id) {
    block->result = LastEngineError != 0 ? LastEngineError : int16_t(kEngineErrBlockDamaged);
    return;
  }
  RecordMarkAllModified(descriptor, unpacked);
  const TbxHandle old = current->record;
  {
    auto* from = static_cast<RecordHeader*>(CacheHandleLock(old));
    auto* to = static_cast<RecordHeader*>(CacheHandleLock(unpacked));
    if (from != nullptr && to != nullptr && to->savedCopy == 0) {
      to->savedCopy = from->savedCopy;
      from->savedCopy = 0;
    }
    CacheHandleUnlock(unpacked);
    CacheHandleUnlock(old);
  }
  RecordDispose(descriptor, old);
  current->record = unpacked;
  current->changed = 1;
  block->result = LastEngineError;
}

// The table of the descriptor buffer in paramA; 0 with the refusal in result.
int16_t ImageTable(PluginParamBlock* block) {
  const auto* descriptor = static_cast<const uint8_t*>(
      HostObjectResolve(uint32_t(block->paramA), HostObjectKind::kBuffer, kImageDescriptorBytes));
  if (descriptor == nullptr) {
    block->result = -1;
    return 0;
  }
  int16_t table = 0;
  std::memcpy(&table, descriptor + kDescriptorTableAt, 2);
  if (table < 1 || table > EngineTableCount() || CurrentTableState(table) == nullptr) {
    block->result = kBadTable;
    return 0;
  }
  return table;
}

// The field's value as text in name, or a copy of a text or picture value.
void FieldAsText(uint8_t type, const FieldValueCell& cell, PluginParamBlock* block) {
  unsigned char text[256] = {};
  switch (type) {
    case kFieldAlpha: std::memcpy(text, cell.alpha, size_t(cell.alpha[0]) + 1); break;
    case kFieldReal: {
      unsigned char number[kNumberTextBufferSize] = {};
      RealToString(&cell.real, number, false);
      std::memcpy(text, number, size_t(number[0]) + 1);
      break;
    }
    case kFieldDate: DateToString(cell.date, text, 4); break;
    case kFieldBoolean:
    case kFieldInteger: LongToPString(text, cell.word); break;
    case kFieldLongInteger: LongToPString(text, cell.longValue); break;
    case kFieldTime: TimeToString(cell.longValue, text, 1); break;
    case kFieldText:
    case kFieldPicture: {
      const TbxHandle copy = CopyOut(cell.handle);
      block->valueHandle = copy.id;
      block->valueLength = cell.length;
      return;
    }
    default: break;  // a BLOB and the other types: the empty text
  }
  std::memset(block->name, 0, sizeof block->name);
  std::memcpy(block->name, text, std::min<size_t>(text[0], kAlphaReadMax) + 1);
}

// The type of a record buffer's slot (its own field type); 0 outside it.
uint8_t SlotTypeOf(TbxHandle record, int16_t field) {
  int32_t size = 0;
  const auto* header = static_cast<const RecordHeader*>(CacheHandlePeek(record, &size));
  if (header == nullptr || size < kRecordHeaderBytes || field < 1 || field > header->fieldCount)
    return 0;
  const auto* slots = static_cast<const uint8_t*>(CacheHandlePeek(TbxHandle{header->slots}, &size));
  const int32_t at = int32_t(sizeof(FieldSlot)) * (field - 1);
  return slots != nullptr && at + int32_t(sizeof(FieldSlot)) <= size ? slots[at] : 0;
}

// 128 and 151.
void ReadImageField(PluginParamBlock* block, bool releaseCurrent) {
  const int16_t table = ImageTable(block);
  if (table == 0) return;
  std::vector<uint8_t> bytes;
  int16_t refusal = 0;
  if (!ReadImage(block, &bytes, &refusal)) {
    block->result = refusal;
    return;
  }
  const TbxHandle descriptor = EngineTableDescriptor(table);
  int32_t number = -1;
  if (releaseCurrent) {
    TableReleaseCurrent(table);
    if (TableState* state = CurrentTableState(table)) state->currentRecord = -3;
  } else if (const TableState* state = CurrentTableState(table)) {
    number = state->currentRecord;
  }
  LastEngineError = 0;
  const TbxHandle record = UnpackImage(descriptor, bytes, number, table);
  if (!record.id) {
    block->result = LastEngineError != 0 ? LastEngineError : int16_t(kEngineErrBlockDamaged);
    return;
  }
  const int32_t field = block->paramB;
  int16_t fieldCount = 0;
  {
    int32_t size = 0;
    const auto* header = static_cast<const RecordHeader*>(CacheHandlePeek(record, &size));
    if (header != nullptr && size >= kRecordHeaderBytes) fieldCount = header->fieldCount;
  }
  if (field < 1 || field > fieldCount) {
    block->result = kBadField;
  } else {
    const TbxHandle readBy = releaseCurrent ? descriptor : kSlotTypeDescriptor;
    FieldValueCell cell;
    RecordGetFieldValue(readBy, record, int16_t(field), &cell);
    const uint8_t type = releaseCurrent ? DescriptorView(descriptor).FieldType(int16_t(field))
                                        : SlotTypeOf(record, int16_t(field));
    FieldAsText(type, cell, block);
    block->result = LastEngineError;
  }
  RecordDispose(descriptor, record);
}

void ReadImageFieldReleasing(PluginParamBlock* block) { ReadImageField(block, true); }
void ReadImageFieldKeeping(PluginParamBlock* block) { ReadImageField(block, false); }

void ImageFieldType(PluginParamBlock* block) {
  std::vector<uint8_t> bytes;
  int16_t refusal = 0;
  if (!ReadImage(block, &bytes, &refusal)) {
    block->result = refusal;
    return;
  }
  int16_t count = 0;
  std::memcpy(&count, bytes.data() + 4, 2);
  const int32_t field = block->paramB;
  const size_t at = size_t(kImageHeadBytes) + 4 * size_t(field - 1);
  if (field < 1 || field > count || at + 4 > bytes.size()) {
    block->result = kBadField;
    return;
  }
  block->paramC = bytes[at];
}

constexpr HostServiceRow kRows[] = {
    {26, &ServeTable<PackCurrent, kQuietRule>},
    {27, &ServeTable<UnpackIntoCurrent, kQuietRule>},
    {128, &ReadImageFieldReleasing},
    {150, &ImageFieldType},
    {151, &ReadImageFieldKeeping},
};

}  // namespace

std::span<const HostServiceRow> ImageServiceRows() { return kRows; }
