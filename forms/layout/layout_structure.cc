#include "forms/layout/layout_structure.h"

#include "forms/layout/flat_layout.h"
#include "forms/layout/form_layout.h"
#include "platform/tbx_memory.h"

bool LayoutFormReadsWhole(const uint8_t* data, int32_t size) {
  LayoutEditor editor(0, 0, 0);
  return ReadFormLayout(editor, data, size) == 0;
}

int16_t ConvertOldForm(const uint8_t* data, int32_t size, int16_t formNumber,
                       std::vector<uint8_t>* out) {
  LayoutEditor editor(formNumber, 0, 0);
  if (const int16_t err = ReadFlatLayout(editor, data, size, false)) return err;
  TbxHandle h;
  if (const int16_t err = LayoutEditorGetFormResource(editor, &h)) return err;
  const auto* d = static_cast<const uint8_t*>(TbxHandleDeref(h));
  out->assign(d, d + TbxHandleGetSize(h));
  TbxHandleDispose(h);
  return 0;
}
