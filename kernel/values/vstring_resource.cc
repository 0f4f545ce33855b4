// Strings read from a resource file's string lists.
#include "kernel/files/resource_file.h"
#include "kernel/values/vstring.h"

namespace {
constexpr TbxResType kStringListType = TbxFourCC("STR#");
}  // namespace

int16_t VString::FromResourceString(VResourceFile* file, int16_t listId, int16_t item,
                                    const VValue* listName) {
  MakeEmpty(false);
  SetNull(false);
  if (!file) return -1;
  if (listName) {
    listId = file->GetIDByName(kStringListType, *listName);
    if (listId == -1) return -1;
  }
  file->GetIndexedString(this, listId, item);
  return listId;
}
