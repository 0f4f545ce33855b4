// The list boxes of the maintenance dialogs: their selection arrays (one
// boolean a row) read and set by name, and the marks (pictures) of their
// rows.
#pragma once

#include <cstdint>
#include <vector>

namespace maintenance_window {
class VDialQz;
}
using maintenance_window::VDialQz;

// The rows the selection array holds selected (1-based, in order).
std::vector<int32_t> SelectedListRows(VDialQz& dialog, const char* selection);
// The selection array: count rows, none selected.
void ResetListSelection(VDialQz& dialog, const char* selection, int32_t count);
void SelectListRow(VDialQz& dialog, const char* selection, int32_t row);
// Row row (1-based) of the picture array shows 'PICT' id.
void SetListPicture(VDialQz& dialog, const char* pictures, int32_t row, int16_t id);
