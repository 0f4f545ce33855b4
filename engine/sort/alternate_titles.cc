#include "engine/sort/alternate_titles.h"

#include <algorithm>
#include <cstring>

#include "engine/records/field_descriptors.h"
#include "engine/datafile/table_list.h"
#include "engine/records/subtable_parents.h"
#include "platform/tbx_memory.h"

namespace {

constexpr int32_t kHeadBytes = 38;
constexpr int32_t kEntryBytes = 34;
constexpr int32_t kTitleBytes = 32;
constexpr int32_t kCountAt = 36;

std::vector<TbxHandle> gLists[2];
TableNameProc gTableName = nullptr;

void PutTitle(uint8_t* at, const std::string& s) {
  const size_t n = std::min<size_t>(s.size(), kTitleBytes - 1);
  at[0] = uint8_t(n);
  std::memcpy(at + 1, s.data(), n);
}

void CopyTitle(const uint8_t* from, unsigned char out[32]) {
  std::memset(out, 0, 32);
  out[0] = std::min<uint8_t>(from[0], kTitleBytes - 1);
  std::memcpy(out + 1, from + 1, out[0]);
}

// The record's bytes and size; null for a dead handle or a short record.
const uint8_t* RecordBytes(TbxHandle h, int32_t* size) {
  *size = TbxHandleGetSize(h);
  const auto* p = static_cast<const uint8_t*>(TbxHandleDeref(h));
  return p && *size >= kHeadBytes ? p : nullptr;
}

}  // namespace

void SetTableNameProc(TableNameProc proc) { gTableName = proc; }

void TitleListsInit() {
  for (auto& list : gLists) {
    for (TbxHandle h : list) TbxHandleDispose(h);
    list.clear();
  }
}

bool TitleRecordAdd(bool fieldList, TbxHandle descriptor, const std::string& tableTitle,
                    const std::vector<std::pair<int16_t, std::string>>* fields) {
  const int32_t count = fields ? int32_t(fields->size()) : 0;
  const TbxHandle h = TbxHandleNew(kHeadBytes + kEntryBytes * count);
  if (!h) return false;
  auto* p = static_cast<uint8_t*>(TbxHandleDeref(h));
  std::memset(p, 0, size_t(kHeadBytes + kEntryBytes * count));
  std::memcpy(p, &descriptor.id, 4);
  PutTitle(p + 4, tableTitle);
  const int16_t stored = fields ? int16_t(count) : int16_t(-1);
  std::memcpy(p + kCountAt, &stored, 2);
  for (int32_t i = 0; i < count; ++i) {
    uint8_t* e = p + kHeadBytes + kEntryBytes * i;
    PutTitle(e, (*fields)[size_t(i)].second);
    std::memcpy(e + kTitleBytes, &(*fields)[size_t(i)].first, 2);
  }
  gLists[fieldList ? 1 : 0].push_back(h);
  return true;
}

int32_t TitleRecordCount(bool fieldList) { return int32_t(gLists[fieldList ? 1 : 0].size()); }

TbxHandle TitleRecordDescriptor(int32_t position, bool fieldList) {
  const auto& list = gLists[fieldList ? 1 : 0];
  if (position < 1 || size_t(position) > list.size()) return TbxHandle{};
  int32_t size = 0;
  const uint8_t* p = RecordBytes(list[size_t(position - 1)], &size);
  uint32_t id = 0;
  if (p) std::memcpy(&id, p, 4);
  return TbxHandle{id};
}

bool TitleRecordFields(int32_t position, bool fieldList, std::vector<int16_t>* fields) {
  fields->clear();
  const auto& list = gLists[fieldList ? 1 : 0];
  if (position < 1 || size_t(position) > list.size()) return false;
  int32_t size = 0;
  const uint8_t* p = RecordBytes(list[size_t(position - 1)], &size);
  if (p == nullptr) return false;
  int16_t count = 0;
  std::memcpy(&count, p + kCountAt, 2);
  if (count < 0) return false;
  const int32_t held = std::min<int32_t>(count, (size - kHeadBytes) / kEntryBytes);
  for (int32_t i = 0; i < held; ++i) {
    int16_t field = 0;
    std::memcpy(&field, p + kHeadBytes + kEntryBytes * i + kTitleBytes, 2);
    fields->push_back(field);
  }
  return true;
}

int32_t TitleTableIndex(TbxHandle descriptor, bool fieldList) {
  const auto& list = gLists[fieldList ? 1 : 0];
  for (size_t i = 0; i < list.size(); ++i) {
    int32_t size = 0;
    const uint8_t* p = RecordBytes(list[i], &size);
    uint32_t id = 0;
    if (p) std::memcpy(&id, p, 4);
    if (p && id == descriptor.id) return int32_t(i + 1);
  }
  return -1;
}

TbxHandle TitleTableFind(TbxHandle descriptor, bool fieldList) {
  const int32_t i = TitleTableIndex(descriptor, fieldList);
  return i > 0 ? gLists[fieldList ? 1 : 0][size_t(i - 1)] : TbxHandle{};
}

void FieldTitleGet(TbxHandle descriptor, int16_t field, unsigned char out[32], bool fieldList) {
  std::memset(out, 0, 32);
  int32_t size = 0;
  const TbxHandle h = TitleTableFind(descriptor, fieldList);
  const uint8_t* p = h ? RecordBytes(h, &size) : nullptr;
  int16_t count = -1;
  if (p) std::memcpy(&count, p + kCountAt, 2);
  if (!p || count == -1) {
    DescriptorView(descriptor).FieldName(field, out);
    return;
  }
  const int32_t held =
      std::min<int32_t>(std::max<int16_t>(count, 0), (size - kHeadBytes) / kEntryBytes);
  for (int32_t i = 0; i < held; ++i) {
    const uint8_t* e = p + kHeadBytes + kEntryBytes * i;
    int16_t number = 0;
    std::memcpy(&number, e + kTitleBytes, 2);
    if (number == field) {
      CopyTitle(e, out);
      return;
    }
  }
}

int32_t TitleListLength(bool fieldList) { return int32_t(gLists[fieldList ? 1 : 0].size()); }

TbxHandle TitleListAt(bool fieldList, int32_t position) {
  const auto& list = gLists[fieldList ? 1 : 0];
  return position >= 1 && size_t(position) <= list.size() ? list[size_t(position - 1)]
                                                          : TbxHandle{};
}

bool TitleRecordRead(TbxHandle record, TitleRecordContents* out) {
  *out = TitleRecordContents{};
  int32_t size = 0;
  const uint8_t* p = record ? RecordBytes(record, &size) : nullptr;
  if (!p) return false;
  std::memcpy(&out->descriptor.id, p, 4);
  CopyTitle(p + 4, out->title);
  std::memcpy(&out->count, p + kCountAt, 2);
  if (out->count < 0) return true;
  const int32_t held = std::min<int32_t>(out->count, (size - kHeadBytes) / kEntryBytes);
  for (int32_t i = 0; i < held; ++i) {
    const uint8_t* e = p + kHeadBytes + kEntryBytes * i;
    unsigned char title[32];
    CopyTitle(e, title);
    int16_t number = 0;
    std::memcpy(&number, e + kTitleBytes, 2);
    out->fields.emplace_back(number,
                             std::string(reinterpret_cast<const char*>(title + 1), title[0]));
  }
  return true;
}

void TableTitleGet(TbxHandle descriptor, unsigned char out[32], bool fieldList) {
  std::memset(out, 0, 32);
  int32_t size = 0;
  const TbxHandle h = TitleTableFind(descriptor, fieldList);
  const uint8_t* p = h ? RecordBytes(h, &size) : nullptr;
  if (p && p[4] != 0) {
    CopyTitle(p + 4, out);
    return;
  }
  if (gTableName) gTableName(OwnerTableOfDescriptor(descriptor), out);
  out[0] = std::min<uint8_t>(out[0], kTitleBytes - 1);
}
