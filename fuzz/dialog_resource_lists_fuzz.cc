// The dialogs' text arrays from outside resources (host service 223): the
// input is a 'TXT#' and a 'MENU' of a resource file of the run's own, read
// into a dialog's arrays.  Every string read lies inside the resource, so an
// array never holds more items than the resource has bytes, and none is
// longer than 255 characters.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz/fuzz_support.h"
#include "language/dialogs/dialog_accessors.h"
#include "language/dialogs/dialog_context.h"
#include "language/values/array_elements.h"
#include "language/values/value_arrays.h"
#include "language/values/value_cell.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_resources.h"

namespace {

constexpr int16_t kId = 128;

// The run's resource file, open for the whole run, with one 'TXT#' and one
// 'MENU' whose bytes each input replaces.
struct Resources {
  TbxHandle textList;
  TbxHandle menu;
};

const Resources& Files() {
  static const Resources resources = [] {
    static fuzz_support::Folder folder("qz_fuzz_dialog_lists_");
    TbxFileSpec fileSpec;
    TbxPathToFileSpec(folder.path + "/Lists.rsr", &fileSpec);
    TbxResourceFileCreateSpec(fileSpec, 0, 0, -1);
    if (TbxResourceFileOpenSpec(fileSpec, kTbxReadWritePerm) <= 0) std::abort();
    Resources r;
    r.textList = TbxHandleNew(0);
    TbxResourceAdd(r.textList, TbxFourCC("TXT#"), kId, nullptr);
    r.menu = TbxHandleNew(0);
    TbxResourceAdd(r.menu, TbxFourCC("MENU"), kId, nullptr);
    return r;
  }();
  return resources;
}

void Fill(TbxHandle resource, const uint8_t* data, size_t size) {
  TbxHandleSetSize(resource, int32_t(size));
  if (size > 0) std::memcpy(TbxHandleDeref(resource), data, size);
}

// The array's items are within the input: at most one per byte, each at
// most 255 characters.
void CheckArray(DialogContext* dialog, const char* name, size_t size) {
  ValueCell cell;
  DialogGetVariable(dialog, name, &cell);
  if (!IsIndexedArrayType(cell.type)) return;
  const int32_t count = CellCount(cell);
  if (count < 0 || size_t(count) > size) std::abort();
  for (int32_t i = 1; i <= count; ++i) {
    unsigned char text[256] = {};
    GetTextArrayElement(&cell, i, text, sizeof text);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  const Resources& files = Files();
  Fill(files.textList, data, size);
  Fill(files.menu, data, size);
  DialogContext* dialog = NewDialogContext(true);
  if (dialog == nullptr) return 0;
  DialogFillArrayFromTextList(dialog, "aTexts", kId);
  CheckArray(dialog, "aTexts", size);
  DialogFillArrayFromMenu(dialog, "aItems", kId);
  CheckArray(dialog, "aItems", size);
  CloseDialogContext(dialog, true);
  return 0;
}
