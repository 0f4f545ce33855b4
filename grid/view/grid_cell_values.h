// A cell's text turned into a value of its column's data, and the frame
// kinds of the grid's own cell editors.
// GUI thread only.  May yield: no.
#pragma once

#include <cstdint>
#include <string>

#include "grid/model/grid_column.h"
#include "platform/tbx_types.h"

// The frame kinds of the grid's text editor and drop-down list.
constexpr int32_t kGridTextEditorKind = TbxFourCC("LBTE");
constexpr int32_t kGridDropDownKind = TbxFourCC("LBDD");

// A new value of the column data's kind from text: a text for text
// columns, a number, a date or a time read from the text, true when the
// text is the format's true text; null when the text does not read as the
// column's kind.
VValue* TextToCellValue(const std::string& text, const VGridColumn& column);
