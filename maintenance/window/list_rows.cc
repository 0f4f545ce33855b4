#include "maintenance/window/list_rows.h"

#include "language/dialogs/dialog_accessors.h"
#include "language/values/array_elements.h"
#include "maintenance/window/host_dialog.h"
#include "platform/tbx_resources.h"

std::vector<int32_t> SelectedListRows(VDialQz& dialog, const char* selection) {
  std::vector<int32_t> rows;
  ValueCell cell{};
  // The cell shares the variable's storage: read, never released here.
  if (!DialogGetVariable(dialog.context(), selection, &cell)) return rows;
  const int32_t count = ArrayCount(&cell);
  for (int32_t i = 1; i <= count; ++i)
    if (GetBooleanArrayElement(&cell, i)) rows.push_back(i);
  return rows;
}

void ResetListSelection(VDialQz& dialog, const char* selection, int32_t count) {
  DialogNewBooleanArray(dialog.context(), selection);
  DialogResizeArray(dialog.context(), selection, count);
}

void SelectListRow(VDialQz& dialog, const char* selection, int32_t row) {
  DialogSetBooleanArrayElement(dialog.context(), selection, int16_t(row), true);
}

void SetListPicture(VDialQz& dialog, const char* pictures, int32_t row, int16_t id) {
  const TbxHandle picture = TbxResourceGet(TbxFourCC("PICT"), id);
  DialogSetPictureArrayElement(dialog.context(), pictures, int16_t(row), picture);
  if (picture.id) TbxResourceRelease(picture);
}
