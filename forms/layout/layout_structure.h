// The structure check's use of the layout model (structure/form_services.h):
// a layout form is sound when it reads whole, and an old flat form is
// converted by reading it into layout objects and writing them back as
// layout data (LayoutEditorGetFormResource).
#pragma once

#include <cstdint>
#include <vector>

bool LayoutFormReadsWhole(const uint8_t* data, int32_t size);
int16_t ConvertOldForm(const uint8_t* data, int32_t size, int16_t formNumber,
                       std::vector<uint8_t>* out);
// The method numbers of every list box of the layout data and of its
// columns; the count of list boxes read (none while the grid's layout
// hooks are not installed), -1 when the data does not read.
int32_t ListBoxMethods(const uint8_t* data, int32_t size, std::vector<int16_t>* methods);
