#include "drawing/pictures/picture_library.h"

#include <cstring>

#include "platform/handle_state_saver.h"
#include "platform/tbx_memory.h"
#include "resources/pseudo/pseudo_manager_calls.h"
#include "resources/runtime/text_compare.h"

namespace {

constexpr TbxResType kPictureListType = TbxFourCC("PIC#");
constexpr int16_t kPictureListId = 128;
constexpr int32_t kEntryBytes = 34;
constexpr int32_t kNameBytes = 32;

// Calls visit(name, id) for each entry the list's bytes hold, until it
// answers true; whether one did.
template <typename Visit>
bool ForEachEntry(Visit visit) {
  const TbxHandle list = PseudoGetResource(kPictureListType, kPictureListId, false);
  const int32_t size = list ? TbxHandleGetSize(list) : 0;
  if (size < 2) return false;
  const HandleStateSaver locked(list);
  const uint8_t* bytes = locked.as<uint8_t>();
  int16_t count;
  std::memcpy(&count, bytes, 2);
  const int32_t held = (size - 2) / kEntryBytes;
  const int32_t n = count < held ? count : held;
  for (int32_t i = 0; i < n; ++i) {
    const uint8_t* entry = bytes + 2 + i * kEntryBytes;
    unsigned char name[kNameBytes];
    std::memcpy(name, entry, kNameBytes);
    if (name[0] > kNameBytes - 1) name[0] = kNameBytes - 1;  // a damaged length
    int16_t id;
    std::memcpy(&id, entry + kNameBytes, 2);
    if (visit(name, id)) return true;
  }
  return false;
}

}  // namespace

int16_t FindPictureByName(TbxConstPString name) {
  int16_t found = -1;
  ForEachEntry([&](const unsigned char* entryName, int16_t id) {
    if (PStrCompareCollated(entryName, name, true) != 0) return false;
    found = id;
    return true;
  });
  return found;
}

bool PictureLibraryHasId(int16_t id) {
  return ForEachEntry([id](const unsigned char*, int16_t entryId) { return entryId == id; });
}
