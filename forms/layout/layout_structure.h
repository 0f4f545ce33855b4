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
