// The form layout reader on outside bytes, in either byte order: what it
// reads is written in both orders and read again, and once read, every
// reading of the same layout must write the same bytes.  List boxes are read with their
// settings chunks, as the program reads them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "forms/layout/form_layout.h"
#include "grid/start/grid_start.h"
#include "kernel/containers/memory_mgr.h"
#include "language/forms/object_records.h"
#include "platform/tbx_memory.h"

namespace {

std::vector<uint8_t> Write(LayoutEditor& editor, bool foreign) {
  TbxHandle h;
  if (WriteFormLayout(editor, &h, false, foreign) != 0) std::abort();
  const auto* d = static_cast<const uint8_t*>(TbxHandleDeref(h));
  std::vector<uint8_t> out(d, d + TbxHandleGetSize(h));
  TbxHandleDispose(h);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A list box's view keeps its arrays in the global memory manager.
  static const bool grids = CreateGlobalMemoryMgr() && (InstallLayoutGridHooks(), true);
  if (size > 1 << 20 || !grids) return 0;
  // An exact-size copy, so that the sanitizer sees a read past it.
  const std::vector<uint8_t> form(data, data + size);
  LayoutEditor first(1, 0, 0);
  if (ReadFormLayout(first, form.data(), int32_t(form.size())) != 0) return 0;
  // The first reading may bring an older layout up to date (a bevel button's
  // short item list grows to seven items, and seven to twelve at the next
  // reading); what it writes must read again, and from the second reading on
  // reading and writing change nothing, in either order.
  const std::vector<uint8_t> once = Write(first, false);
  LayoutEditor settled(1, 0, 0);
  if (ReadFormLayout(settled, once.data(), int32_t(once.size())) != 0) std::abort();
  const std::vector<uint8_t> native = Write(settled, false);
  const std::vector<uint8_t> foreign = Write(settled, true);
  for (const std::vector<uint8_t>* again : {&native, &foreign}) {
    LayoutEditor second(1, 0, 0);
    if (ReadFormLayout(second, again->data(), int32_t(again->size())) != 0) std::abort();
    if (Write(second, false) != native) std::abort();
  }
  // The records made from it are freed with the form.
  TbxHandle record;
  if (FormRecordFromLayoutData(native.data(), int32_t(native.size()), false, &record) == 0)
    ObjectTreeDispose(record);
  return 0;
}
