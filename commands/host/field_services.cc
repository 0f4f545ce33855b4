#include "commands/host/field_services.h"

#include <algorithm>
#include <cstring>

#include "commands/host/host_service_table.h"
#include "commands/host/record_frame.h"
#include "engine/zone/cache_handle_copy.h"
#include "engine/zone/cache_zone.h"
#include "engine/datafile/table_list.h"
#include "engine/records/field_descriptors.h"
#include "engine/records/record_buffer.h"

namespace {

constexpr int16_t kBadTable = 4001;
constexpr int16_t kBadField = 4003;
constexpr int16_t kNoRecord = 4004;
// paramA of 559 when there is no such subtable field or subrecord.
constexpr int32_t kNoSubrecord = 5;
// The 8 bytes of a type-25 value sit at the end of text (block offset 258).
constexpr size_t kType25At = 248;
constexpr size_t kType25Bytes = 8;
// A chain longer than this is damaged (a cycle): the walk stops.
constexpr int32_t kMaxChain = 1 << 24;

// Moves a field value from the engine's cell into the block's value slot.
void CellToSlot(uint8_t type, const FieldValueCell& cell, PluginParamBlock* block) {
  switch (type) {
    case kFieldAlpha:
      std::memset(block->name, 0, sizeof block->name);
      std::memcpy(block->name, cell.alpha, std::min<size_t>(cell.alpha[0], kAlphaReadMax) + 1);
      break;
    case kFieldReal: block->real = cell.real; break;
    case kFieldText:
    case kFieldPicture:
    case kFieldBlob:
      block->valueLength = cell.length;
      block->valueHandle = cell.handle.id;
      break;
    case kFieldDate: std::memcpy(block->date, &cell.date, sizeof block->date); break;
    case kFieldBoolean:
    case kFieldInteger: block->shortOut = cell.word; break;
    case kFieldLongInteger:
    case kFieldTime: block->longOut = cell.longValue; break;
    case kFieldType25: std::memcpy(block->text + kType25At, cell.type25, kType25Bytes); break;
    default: break;
  }
}

// The descriptor of a table, or for table 0 the one in pointer; null (result
// 4001) when there is none.
TbxHandle DescriptorOf(PluginParamBlock* block) {
  if (block->number == 0) {
    const TbxHandle d{block->pointer};
    if (d.id == 0 || CacheHandleSize(d) < 0) {
      block->result = kBadTable;
      return TbxHandle{};
    }
    return d;
  }
  if (TableOf(block) == nullptr) return TbxHandle{};
  return EngineTableDescriptor(block->number);
}

// The record whose field subNumber the service works on; null with the
// service's refusal in result.
TbxHandle FieldRecord(PluginParamBlock* block, TbxHandle* descriptor) {
  *descriptor = DescriptorOf(block);
  if (!descriptor->id) return TbxHandle{};
  const DescriptorView view(*descriptor);
  if (block->subNumber < 1 || block->subNumber > view.FieldCount()) {
    block->result = kBadField;
    return TbxHandle{};
  }
  const TableState* state = block->number != 0 ? CurrentTableState(block->number) : nullptr;
  if (state == nullptr || state->loaded == 0 || !state->record.id) {
    block->result = kNoRecord;
    return TbxHandle{};
  }
  return state->record;
}

void ReadField(PluginParamBlock* block) {
  TbxHandle descriptor;
  const TbxHandle record = FieldRecord(block, &descriptor);
  if (!record.id) return;
  const uint8_t type = DescriptorView(descriptor).FieldType(block->subNumber);
  block->paramA = type;
  FieldValueCell cell;
  LastEngineError = 0;
  RecordGetFieldValue(descriptor, record, block->subNumber, &cell);
  CellToSlot(type, cell, block);
}

// The text value 18 stores: a cache-zone copy of the given handle, which is
// disposed of.  0, or the memory code with nothing changed.
int16_t TakeTextHandle(TbxHandle given, TbxHandle* copy) {
  const OSErr e = CacheHandleInZone(given) ? CacheHandleDuplicate(given, copy, kCacheTagText)
                                           : HandleDuplicateToCache(given, copy, kCacheTagText);
  if (e != 0 || !copy->id) return e != 0 ? e : int16_t(kEngineErrMemory);
  CacheHandleDispose(given);
  return 0;
}

void WriteField(PluginParamBlock* block) {
  TbxHandle descriptor;
  const TbxHandle record = FieldRecord(block, &descriptor);
  if (!record.id) return;
  const int16_t field = block->subNumber;
  const DescriptorView view(descriptor);
  const uint8_t type = view.FieldType(field);
  block->paramA = type;
  FieldValueCell cell;
  switch (type) {
    case kFieldAlpha: {
      const int32_t limit = std::clamp<int32_t>(view.AlphaLength(field), 0, kAlphaReadMax);
      const int32_t length = std::min<int32_t>(block->name[0], limit);
      cell.alpha[0] = uint8_t(length);
      std::memcpy(cell.alpha + 1, block->name + 1, size_t(length));
      break;
    }
    case kFieldReal: cell.real = block->real; break;
    case kFieldText:
    case kFieldPicture:
    case kFieldBlob: {
      const TbxHandle given{block->valueHandle};
      if (given.id != 0 && CacheHandleSize(given) < 0) {
        block->result = -1;
        return;
      }
      FieldValueCell current;
      RecordGetFieldValue(descriptor, record, field, &current);
      // The field's own handle handed back: storing it again would free it.
      if (given.id != 0 && given.id == current.handle.id) return;
      if (type == kFieldText) {
        if (block->valueLength > 0 && given.id != 0) {
          if (const int16_t e = TakeTextHandle(given, &cell.handle)) {
            block->result = e;
            return;
          }
          block->valueHandle = cell.handle.id;
          block->pointer = cell.handle.id;
        }
      } else {
        cell.handle = given;
      }
      break;
    }
    case kFieldDate: std::memcpy(&cell.date, block->date, sizeof block->date); break;
    case kFieldBoolean:
    case kFieldInteger: cell.word = block->shortOut; break;
    case kFieldLongInteger:
    case kFieldTime: cell.longValue = block->longOut; break;
    case kFieldType25: std::memcpy(cell.type25, block->text + kType25At, kType25Bytes); break;
    default: return;  // a subtable or an unknown type: nothing moves
  }
  LastEngineError = 0;
  RecordSetFieldValue(descriptor, record, field, cell);
  block->result = LastEngineError;
}

// The first subrecord of the chain of a subtable field of the current
// record, with the subtable's descriptor; null when the field is none.
TbxHandle FirstSubrecord(const TableState& state, int16_t table, int16_t field,
                         TbxHandle* subDescriptor) {
  const TbxHandle descriptor = EngineTableDescriptor(table);
  const DescriptorView view(descriptor);
  if (state.loaded == 0 || !state.record.id || field < 1 || field > view.FieldCount() ||
      view.FieldType(field) != kFieldSubtable)
    return TbxHandle{};
  *subDescriptor = EngineSubtableDescriptor(view.SubtableId(field));
  FieldValueCell cell;
  if (RecordGetFieldValue(descriptor, state.record, field, &cell) != 0) return TbxHandle{};
  return cell.handle;
}

// The subrecord after r in its field's chain; null at the end or for a
// handle that is no record buffer.
TbxHandle NextSubrecord(TbxHandle r) {
  int32_t size = 0;
  const auto* header = static_cast<const RecordHeader*>(CacheHandlePeek(r, &size));
  if (header == nullptr || size < kRecordHeaderBytes) return TbxHandle{};
  return TbxHandle{header->nextAll};
}

void CountSubrecords(TableState& state, PluginParamBlock* block) {
  TbxHandle sub;
  int32_t count = 0;
  for (TbxHandle r = FirstSubrecord(state, block->number, block->subNumber, &sub);
       r.id != 0 && CacheHandleSize(r) >= kRecordHeaderBytes && count < kMaxChain;
       r = NextSubrecord(r))
    ++count;
  block->paramA = count;
}

void SetPluginFlag(TableState& state, PluginParamBlock* block) {
  state.pluginFlag = block->paramA == 1 ? 1 : 0;
}

void ReadSubrecordField(TableState& state, PluginParamBlock* block) {
  TbxHandle sub;
  TbxHandle r = FirstSubrecord(state, block->number, block->subNumber, &sub);
  const int32_t steps = std::min(block->paramB, kMaxChain);
  for (int32_t n = 1; n < steps && r.id != 0; ++n) r = NextSubrecord(r);
  const DescriptorView view(sub);
  const int32_t field = block->paramA;
  if (block->paramB < 1 || block->paramB > kMaxChain || !r.id ||
      CacheHandleSize(r) < kRecordHeaderBytes || field < 1 || field > view.FieldCount()) {
    block->paramA = kNoSubrecord;
    return;
  }
  const uint8_t type = view.FieldType(int16_t(field));
  FieldValueCell cell;
  RecordGetFieldValue(sub, r, int16_t(field), &cell);
  CellToSlot(type, cell, block);
  block->paramA = type;
}

void Serve17(PluginParamBlock* block) { ReadField(block); }
void Serve18(PluginParamBlock* block) { WriteField(block); }

constexpr HostServiceRow kRows[] = {
    {17, &Serve17},
    {18, &Serve18},
    {36, &ServeTable<CountSubrecords, kQuietRule>},
    {41, &ServeTable<SetPluginFlag, kQuietRule>},
    {559, &ServeTable<ReadSubrecordField, kQuietRule>},
};

}  // namespace

std::span<const HostServiceRow> FieldServiceRows() { return kRows; }
