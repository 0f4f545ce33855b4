// The forms' drawing fixture: a dialog form with every static kind, buttons
// (one the default), check boxes, radio buttons, entry areas and a
// thermometer, built as records, and a window to draw it in.
#pragma once

#include <cstring>
#include <string>

#include "forms/records/form_records.h"
#include "language/values/value_cell.h"
#include "language/variables/variable_access.h"
#include "platform/tbx_memory.h"
#include "tests/form_builder.h"

namespace formdrawtest {

constexpr int32_t kShapeFill = 64;
constexpr int32_t kShapeBorderPat = 72;
constexpr int32_t kMatrixRowCount = 88;
constexpr int32_t kMatrixColumnCount = 90;

inline void PutPString(TbxHandle h, int32_t at, const std::string& s) {
  unsigned char p[256];
  p[0] = uint8_t(s.size());
  std::memcpy(p + 1, s.data(), s.size());
  const int32_t need = at + 1 + int32_t(s.size());
  if (TbxHandleGetSize(h) < need) TbxHandleSetSize(h, need);
  ObjPutBytes(h, at, p, 1 + int32_t(s.size()));
}

inline void PutText(TbxHandle h, const std::string& text) {
  const TbxHandle t = TbxHandleNew(int32_t(text.size()));
  std::memcpy(TbxHandleDeref(t), text.data(), text.size());
  ObjPutHandle(h, kTextHandle, t);
}

inline void SolidBorder(TbxHandle h) {
  const uint8_t black[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  ObjPutBytes(h, kShapeBorderPat, black, 8);
}

inline void Colors(TbxHandle h, int32_t foreAt, int32_t fore, int32_t back) {
  ObjPut32(h, foreAt, fore);
  ObjPut32(h, foreAt + 4, back);
}

inline void SetLong(const char* name, int32_t value) {
  ValueCell v;
  v.type = kValLong;
  SetCellLong(v, value);
  unsigned char p[32];
  p[0] = uint8_t(std::strlen(name));
  std::memcpy(p + 1, name, p[0]);
  SetVariableValue(nullptr, kVarProcess, p, &v, nullptr, nullptr);
}

inline void SetString(const char* name, const std::string& s) {
  ValueCell v;
  v.type = kValString;
  v.payload[0] = uint8_t(s.size());
  std::memcpy(v.payload + 1, s.data(), s.size());
  unsigned char p[32];
  p[0] = uint8_t(std::strlen(name));
  std::memcpy(p + 1, name, p[0]);
  SetVariableValue(nullptr, kVarProcess, p, &v, nullptr, nullptr);
}

// The fixture (360 by 250) into form; its variables set in the process.
inline void BuildFixtureDialog(FormBuilder& form) {
  const TbxHandle title = form.Add(1, kFormObjText, {8, 12, 24, 348}, "tTitle");
  PutText(title, "Compact the data file of the open database");
  const TbxHandle rect = form.Add(1, kFormObjRectangle, {32, 12, 62, 72}, "rBox");
  FormBuilder::SetByte(rect, kShapeFilled, 1);
  SolidBorder(rect);
  Colors(rect, kShapeForeColor, 0x000000, 0xC0D8F0);
  const TbxHandle round = form.Add(1, kFormObjRoundRect, {32, 80, 62, 140}, "rRound");
  FormBuilder::SetByte(round, kShapeFilled, 1);
  SolidBorder(round);
  Colors(round, kShapeForeColor, 0x000000, 0xF0E0A0);
  const TbxHandle oval = form.Add(1, kFormObjOval, {32, 148, 62, 208}, "rOval");
  FormBuilder::SetByte(oval, kShapeFilled, 1);
  SolidBorder(oval);
  Colors(oval, kShapeForeColor, 0x000000, 0xD0F0D0);
  const TbxHandle matrix = form.Add(1, kFormObjMatrix, {32, 216, 62, 276}, "rMatrix");
  SolidBorder(matrix);
  ObjPut16(matrix, kMatrixRowCount, 2);
  ObjPut16(matrix, kMatrixColumnCount, 3);
  form.Add(1, kFormObjPicture, {32, 284, 62, 344}, "pNone");
  const TbxHandle line = form.Add(1, kFormObjLine, {70, 12, 71, 348}, "lRule");
  ObjPut16(line, kShapePenWidth, -1);
  const TbxHandle box = form.Add(1, kFormObjGroupBox, {78, 12, 150, 170}, "gOptions");
  PutText(box, "Options");
  const TbxHandle keep =
      form.AddVariable(1, kVarKindCheckBox, {96, 20, 112, 160}, "cKeep", "cKeep");
  PutPString(keep, kVarFormat, "Keep a copy");
  const TbxHandle verify =
      form.AddVariable(1, kVarKindCheckBox, {116, 20, 132, 160}, "cVerify", "cVerify");
  PutPString(verify, kVarFormat, "Verify after");
  const TbxHandle fast = form.AddVariable(1, kVarKindRadio, {90, 184, 106, 340}, "rFast", "rFast");
  PutPString(fast, kVarFormat, "Fast");
  const TbxHandle slow =
      form.AddVariable(1, kVarKindRadio, {110, 184, 126, 340}, "rThorough", "rThorough");
  PutPString(slow, kVarFormat, "Thorough");
  const TbxHandle name =
      form.AddVariable(1, kVarKindEnterable, {158, 12, 176, 170}, "vName", "vName");
  ObjPut32(name, kVarBorder, 1);
  Colors(name, kVarForeColor, 0x000000, 0xFFFFFF);
  const TbxHandle count =
      form.AddVariable(1, kVarKindNonEnterable, {158, 184, 176, 340}, "vCount", "vCount");
  Colors(count, kVarForeColor, 0x000000, 0xFFFFFF);
  const TbxHandle therm = form.AddVariable(1, 12, {186, 12, 200, 340}, "vTherm", "vTherm");
  PutPString(therm, kVarFormat, "0;100");
  const TbxHandle cancel =
      form.AddVariable(1, kVarKindButton, {214, 176, 238, 256}, "bCancel", "bCancel");
  PutPString(cancel, kVarFormat, "Cancel");
  FormBuilder::SetByte(cancel, kVarAction, 2);
  const TbxHandle ok =
      form.AddVariable(1, kVarKindDefaultButton, {214, 264, 238, 344}, "bOK", "bOK");
  PutPString(ok, kVarFormat, "OK");
  FormBuilder::SetByte(ok, kVarAction, 1);
  SetLong("cKeep", 1);
  SetLong("cVerify", 0);
  SetLong("rFast", 1);
  SetLong("rThorough", 0);
  SetString("vName", "data.QzD");
  SetLong("vCount", 42);
  SetLong("vTherm", 60);
  SetLong("bCancel", 0);
  SetLong("bOK", 0);
}

}  // namespace formdrawtest
