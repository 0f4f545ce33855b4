#include "chart/module/document/ct_host_data_commands.h"

#include "chart/module/document/ct_area_drawing.h"
#include "chart/module/document/ct_clipboard.h"
#include "chart/module/document/ct_doc_object.h"
#include "chart/module/document/ct_host_data.h"
#include "chart/module/document/ct_picture_creation.h"
#include "chart/module/document/ct_selection.h"
#include "chart/module/support/ct_memory.h"

bool CtCmdDetachSelection(CtArea* area) {
  CtCommitPendingUndo(area);
  TbxHandle selected = CtSelectedObjects(area, area->objectList);
  if (!selected) return false;
  const bool changed = CtDetachList(area, selected);
  if (changed) {
    CtInvalidateObjects(area, selected);
    CtMarkChanged(area);
    CtUpdateSelectionBounds(area);
  }
  CtDisposeHandle(selected);
  return changed;
}

int16_t CtCmdInsertFieldPicture(CtArea* area, int16_t table, int16_t field) {
  CtCommitPendingUndo(area);
  TbxHandle object{};
  if (const int16_t e = CtNewFieldPictureObject(area, table, field, &object); e != 0) return e;
  const int16_t e = CtInsertObject(area, true, true, kCtCentreMarker, kCtCentreMarker, &object);
  if (e == 0) CtMarkChanged(area);
  return e;
}
