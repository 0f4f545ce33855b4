#include "resources/runtime/string_lists.h"

#include <cstring>
#include <new>
#include <string>

#include "platform/handle_state_saver.h"
#include "platform/mac_roman.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_resources.h"
#include "platform/tbx_swap.h"
#include "resources/runtime/number_settings.h"
#include "resources/runtime/pstring.h"

namespace {

constexpr int16_t kDateWordsList = 73;

// The cached list: its id, handle, the current resource file when it was
// loaded, and the last item read (index and offset of its length byte).
struct StringListCache {
  bool valid = false;
  int16_t list = 0;
  TbxHandle handle{};
  int16_t file = -1;
  int16_t index = 1;
  int32_t offset = 2;
};

StringListCache& Cache() {
  static StringListCache cache;
  return cache;
}

int64_t& Stepped() {
  static int64_t stepped = 0;
  return stepped;
}

bool CacheHolds(const StringListCache& c, int16_t list) {
  if (!c.valid || c.list != list || !c.handle) return false;
  // A purged or disposed handle has no data any more.
  if (!TbxHandleIsValid(c.handle) || TbxHandleDeref(c.handle) == nullptr) return false;
  return c.file == TbxResourceFileCurrent();
}

void CacheLoad(StringListCache& c, int16_t list) {
  c.valid = true;
  c.list = list;
  c.handle = TbxResourceGet(TbxFourCC("STR#"), list);
  c.file = TbxResourceFileCurrent();
  c.index = 1;
  c.offset = 2;
}

// Item 4 of list 73 on double-byte systems: "MM", "DD" and "YY" in the
// system's date order, joined by its date separator.
void BuildDateOrderItem(TbxPString out) {
  static const char* const kOrders[6][3] = {{"MM", "DD", "YY"}, {"DD", "MM", "YY"},
                                            {"YY", "MM", "DD"}, {"MM", "YY", "DD"},
                                            {"DD", "YY", "MM"}, {"YY", "DD", "MM"}};
  const NumberSettings& settings = CurrentNumberSettings();
  if (settings.dateOrder < 0 || settings.dateOrder > 5) return;
  std::string text;
  for (int i = 0; i < 3; ++i) {
    if (i > 0) text += char(settings.dateSeparator);
    text += kOrders[settings.dateOrder][i];
  }
  PStrFromBytes(out, text.data(), 0, int32_t(text.size()));
}

}  // namespace

std::string IndStringText(int16_t list, int16_t index) {
  unsigned char text[256];
  GetIndString(text, list, index);
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

void StringListCacheReset() { Cache() = StringListCache(); }

void GetIndString(TbxPString out, int16_t list, int16_t index) {
  out[0] = 0;
  if (DoubleByteScript && list == kDateWordsList) {
    if (index >= 1 && index <= 3) {
      list = kDoubleByteDateWordsList;
    } else {
      if (index == 4) BuildDateOrderItem(out);
      return;
    }
  }
  StringListCache& c = Cache();
  if (!CacheHolds(c, list)) CacheLoad(c, list);
  if (!c.handle) {
    TbxStringListGetItem(out, list, index);
    return;
  }
  const HandleStateSaver locked(c.handle);
  const int32_t size = TbxHandleGetSize(c.handle);
  const auto* data = locked.as<const uint8_t>();
  if (data == nullptr || size < 2 || index < 1 || index > int32_t(TbxLoadBE16(data))) return;
  int16_t at = 1;
  int32_t offset = 2;
  if (index >= c.index) {
    at = c.index;
    offset = c.offset;
  }
  // Every length byte is checked against the data's size: a list shorter than
  // its count gives the empty string, never a read past the handle.
  for (; at < index; ++at) {
    if (offset >= size) return;
    offset += 1 + data[offset];
    ++Stepped();
  }
  if (offset >= size || data[offset] > size - offset - 1) return;
  std::memcpy(out, data + offset, size_t(data[offset]) + 1);
  c.index = index;
  c.offset = offset;
}

namespace {

// The native path of fileSpec; kMemFullErr when its text cannot be allocated.
OSErr NativePath(const TbxFileSpec& fileSpec, std::string* path) {
  try {
    return TbxFileSpecToPath(fileSpec, path);
  } catch (const std::bad_alloc&) {
    return kMemFullErr;
  }
}

OSErr PathToPString(const std::string& native, TbxPString out) {
  std::string roman;
  try {
    if (!tbx::Utf8ToMacRoman(native, &roman)) return kBdNamErr;
  } catch (const std::bad_alloc&) {
    return kMemFullErr;
  }
  if (roman.size() >= 255) return kBdNamErr;
  PStrFromBytes(out, roman.data(), 0, int32_t(roman.size()));
  return kNoErr;
}

}  // namespace

OSErr FileSpecToPStrPath(TbxPString out, const TbxFileSpec& fileSpec) {
  out[0] = 0;
  std::string path;
  const OSErr err = NativePath(fileSpec, &path);
  if (err != kNoErr) return err;
  return PathToPString(path, out);
}

OSErr FileSpecToRelativePath(TbxPString out, const TbxFileSpec& fileSpec, const TbxFileSpec& base) {
  out[0] = 0;
  std::string path;
  std::string basePath;
  OSErr err = NativePath(fileSpec, &path);
  if (err == kNoErr) err = NativePath(base, &basePath);
  if (err != kNoErr) return err;
  if (basePath.size() < path.size() && path.compare(0, basePath.size(), basePath) == 0)
    path.erase(0, basePath.size());
  return PathToPString(path, out);
}

namespace stringlists {
int64_t ItemsStepped() { return Stepped(); }
void ResetItemsStepped() { Stepped() = 0; }
}  // namespace stringlists
