// A list box built from a stored form whose settings handle (at byte 106 of
// its object record) holds the input: the list box reads it into its view
// when it is made, as a form being opened does.  Whatever the stream holds,
// the list box is made, laid out and measured, and freed with its settings.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "forms/entry/saisierec.h"
#include "forms/records/form_records.h"
#include "grid/view/form_grid.h"
#include "kernel/containers/memory_mgr.h"
#include "platform/handle_state_saver.h"
#include "platform/tbx_memory.h"
#include "tests/form_builder.h"

namespace {

constexpr int32_t kGridSettings = 106;

bool Started() {
  static const bool started = CreateGlobalMemoryMgr();
  return started;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20 || !Started()) return 0;
  FormBuilder form(1);
  const TbxHandle record = form.Add(1, kFormObjListBox, TbxRect{0, 0, 120, 200}, "box");
  TbxHandle settings = TbxHandleNew(int32_t(size));
  if (!settings) return 0;
  if (size > 0) {
    HandleStateSaver lock(settings);
    std::memcpy(lock.data(), data, size);
  }
  ObjPutHandle(record, kGridSettings, settings);
  saisierec entry(nullptr);
  if (!entry.AdoptFormRecord(form.Take())) return 0;
  // The list box of the record is made again here, on the input.
  delete FormObjectOfRecord(record);
  auto* grid = new VFormGrid(&entry, record, 1);
  if (VFormGridView* view = grid->GetGridView()) {
    view->Relayout(false);
    for (int32_t k = 1; k <= view->CountColumns(); ++k) {
      int32_t width = 0, height = 0;
      view->MeasureHeader(k, &width, &height);
    }
  }
  delete grid;
  return 0;
}
