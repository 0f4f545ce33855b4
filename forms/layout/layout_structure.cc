#include "forms/layout/layout_structure.h"

#include "forms/layout/flat_layout.h"
#include "forms/layout/form_layout.h"
#include "forms/layout/layout_editable.h"
#include "forms/layout/layout_iterator.h"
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

int32_t ListBoxMethods(const uint8_t* data, int32_t size, std::vector<int16_t>* methods) {
  LayoutEditor editor(0, 0, 0);
  if (ReadFormLayout(editor, data, size) != 0) return -1;
  int32_t grids = 0;
  for (int16_t page = 0; page <= editor.PageCount(); ++page) {
    for (LayoutObjectIterator it(editor.PageFirst(page), false, true, true); it.Current();
         it.Next()) {
      LayoutObject* o = it.Current();
      // A grid's method, and its columns' (its header sub-objects have none).
      const bool grid = o->IsGrid();
      if (grid) ++grids;
      if (!grid && !(o->IsGridSubObject() && o->GetSubObjectKind() == 1)) continue;
      if (auto* e = dynamic_cast<EditableObject*>(o)) methods->push_back(e->methodNumber);
    }
  }
  return grids;
}
