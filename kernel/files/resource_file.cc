// VResourceFile: the operations the base implements and the string readers.
//
// 'STR#' (string list), as stored (not turned around on any host):
//   offset size  meaning
//   0      2     item count n, big-endian
//   2      ...   n length-prefixed Mac Roman strings back to back
// 'STR ': one length-prefixed Mac Roman string.
#include "kernel/files/resource_file.h"

#include <cstring>

#include "kernel/values/varray_value.h"
#include "kernel/values/vvalue.h"
#include "platform/handle_state_saver.h"
#include "platform/tbx_resources.h"
#include "platform/tbx_swap.h"

namespace {

constexpr TbxResType kStringListType = TbxFourCC("STR#");
constexpr TbxResType kStringType = TbxFourCC("STR ");

// The item-th string (from 1) of a string list of size bytes, or null when
// the list does not hold it whole.
const uint8_t* StringListItem(const uint8_t* data, int32_t size, int32_t item) {
  if (!data || size < 2 || item < 1 || item > TbxLoadBE16(data)) return nullptr;
  int32_t at = 2;
  for (int32_t i = 1; i < item; ++i) {
    if (at >= size) return nullptr;
    at += 1 + data[at];
  }
  if (at >= size || data[at] > size - at - 1) return nullptr;
  return data + at;
}

// A decimal number of the characters [from, to) of a text: an optional '-',
// then digits up to the first other character; kept within 16 bits.
int16_t ReadNumber(const uint8_t* from, const uint8_t* to) {
  bool negative = false;
  if (from < to && *from == '-') {
    negative = true;
    ++from;
  }
  int32_t value = 0;
  for (; from < to && *from >= '0' && *from <= '9'; ++from) {
    value = value * 10 + (*from - '0');
    if (value > 32768) value = 32768;
  }
  if (negative) value = -value;
  if (value > 32767) value = 32767;
  return int16_t(value);
}

}  // namespace

VResourceFile::~VResourceFile() = default;

int16_t VResourceFile::AddResourceHandle(TbxHandle* handle, TbxResType type, int16_t id,
                                         const VValue* name) {
  if (!handle || !*handle) return -1;
  int16_t result;
  {
    HandleStateSaver lock(*handle);
    result = AddResourceData(type, id, name, lock.data(), TbxHandleGetSize(*handle));
  }
  TbxHandleDispose(*handle);
  *handle = TbxHandle{};
  return result;
}

void VResourceFile::BeginUse() {}

void VResourceFile::EndUse() {}

VCharEncoding VResourceFile::GetTextEncoding() { return kEncodingMacRoman; }

int32_t VResourceFile::SetTag(int32_t tag) {
  const int32_t previous = tag_;
  tag_ = tag;
  return previous;
}

void VResourceFile::DropCachedStringList() {
  cachedList_ = TbxHandle{};
  cachedListId_ = -1;
}

void VResourceFile::GetIndexedString(VString* value, int16_t listId, int16_t item) {
  value->Clear();
  if (item < 1) {
    const TbxHandle h = GetResource(kStringType, listId, nullptr);
    if (!h) return;
    {
      HandleStateSaver lock(h);
      const auto* text = lock.as<const uint8_t>();
      const int32_t size = TbxHandleGetSize(h);
      if (text && size >= 1 && text[0] <= size - 1) value->FromPString(text, kEncodingMacRoman);
    }
    ReleaseHandle(h);
    return;
  }
  // The cached handle may have died with its file: it is fetched again then.
  if (cachedListId_ != listId || !TbxHandleIsValid(cachedList_)) {
    cachedList_ = GetResource(kStringListType, listId, nullptr);
    cachedListId_ = cachedList_ ? listId : int16_t(-1);
  }
  if (!cachedList_) return;
  HandleStateSaver lock(cachedList_);
  const uint8_t* text =
      StringListItem(lock.as<const uint8_t>(), TbxHandleGetSize(cachedList_), item);
  if (text) value->FromPString(text, kEncodingMacRoman);
}

void VResourceFile::GetStringOrReference(VString* value, TbxConstPString text) {
  const uint8_t* begin = text + 1;
  const uint8_t* end = begin + text[0];
  if (text[0] == 0 || *begin != ':') {
    value->FromPString(text, kEncodingMacRoman);
    return;
  }
  const auto* comma = static_cast<const uint8_t*>(std::memchr(begin, ',', size_t(end - begin)));
  if (!comma) {
    GetIndexedString(value, ReadNumber(begin + 1, end), 0);
    return;
  }
  GetIndexedString(value, ReadNumber(begin + 1, comma), ReadNumber(comma + 1, end));
}

void VResourceFile::LoadStringList(int16_t listId, VArrayValue* array) {
  array->Clear();
  AppendStringList(listId, array);
}

void VResourceFile::AppendStringList(int16_t listId, VArrayValue* array) {
  const TbxHandle h = GetResource(kStringListType, listId, nullptr);
  if (h) {
    {
      HandleStateSaver lock(h);
      const auto* data = lock.as<const uint8_t>();
      const int32_t size = TbxHandleGetSize(h);
      const int32_t count = data && size >= 2 ? TbxLoadBE16(data) : 0;
      int32_t at = 2;
      for (int32_t i = 0; i < count && at < size && data[at] <= size - at - 1; ++i) {
        auto* item = new VMacStr<255>;
        item->FromPString(data + at, kEncodingMacRoman);
        array->AppendObject(item, false);
        at += 1 + data[at];
      }
    }
    ReleaseHandle(h);
  }
  DropCachedStringList();
}
