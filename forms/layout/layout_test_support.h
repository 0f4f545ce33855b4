// Test support: a form holding one object of every kind with fields away
// from their defaults, and field-by-field comparison of layout objects.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "forms/layout/entry_info.h"
#include "forms/layout/layout_editable.h"
#include "forms/layout/layout_editor.h"
#include "platform/tbx_memory.h"

inline void SetPName(unsigned char* out, const std::string& s) {
  out[0] = uint8_t(s.size());
  std::memcpy(out + 1, s.data(), s.size());
}

inline std::string PName(const unsigned char* p) {
  return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}

inline TbxHandle HandleOf(const std::string& bytes) {
  const TbxHandle h = TbxHandleNew(int32_t(bytes.size()));
  if (!bytes.empty()) std::memcpy(TbxHandleDeref(h), bytes.data(), bytes.size());
  return h;
}

inline std::string BytesOf(TbxHandle h) {
  if (!h) return std::string();
  return std::string(static_cast<const char*>(TbxHandleDeref(h)), size_t(TbxHandleGetSize(h)));
}

inline void SetBase(LayoutObject* o, const std::string& name, int16_t top, int16_t left) {
  o->rect = TbxRect{top, left, int16_t(top + 20), int16_t(left + 90)};
  SetPName(o->name, name);
  o->foreColor = 0x00123456;
  o->backColor = 0x00ABCDEF;
  o->appearanceIndex = 3;
  o->borderStyle = 2;
  o->objectOption = 5;
  o->layer = 4;
  o->rowFilter = 1;
  o->hidden = 1;
  o->auxFlag = 7;
  o->themes.themes = {7, 8, 9};
}

inline void SetDrawing(DrawingObject* o) {
  const uint8_t fill[8] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
  const uint8_t border[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
  std::memcpy(o->fillPattern, fill, 8);
  std::memcpy(o->borderPattern, border, 8);
  o->penWidth = 3;
  o->penHeight = 2;
  o->filled = 1;
  o->hasBorder = 0;
  o->hairline = 1;
}

inline TbxHandle SampleEntryInfo() {
  const TbxHandle h = NewEntryInfo();
  EntryPut16(h, kEntryChoiceList, 1234);
  EntryPut8(h, kEntryHasList, 1);
  EntryPut16(h, kEntrySecondList, 0x0102);
  EntryPut16(h, kEntryThirdList, -1);
  // Limits: a real upper bound, a long integer lower one.
  auto* d = static_cast<uint8_t*>(TbxHandleDeref(h));
  d[kEntryUpper] = 1;
  const double upper = 1234.5;
  std::memcpy(d + kEntryUpper + 2, &upper, 8);
  d[kEntryLower] = 9;
  const int32_t lower = -70000;
  std::memcpy(d + kEntryLower + 2, &lower, 4);
  SetPName(d + kEntryDefaultText, "default");
  unsigned char filter[32];
  SetPName(filter, "###-##");
  EntrySetFilter(h, filter);
  return h;
}

inline void SetEditable(EditableObject* o) {
  o->fontId = 3;
  o->face = 1;
  o->fontSize = 10;
  o->justification = 2;
  o->entryOption = 9;
  o->focusable = 1;
  o->focusOption = 0;
  o->draggable = 1;
  o->droppable = 0;
  o->verticalScrollBar = 0;
  o->lineOption = 1;
  o->horizontalScrollBar = 0;
  o->extraOption1 = 3;
  o->extraOption2 = 4;
  o->methodNumber = 0;
  o->headerWord = 0x0506;
  o->tipIdCheck = 11;
  o->tipIdHigh = 12;
  o->tipIdLow = 13;
  o->eventMask[0] = 0x80000013;
  o->eventMask[1] = 0x00000401;
  SetPName(o->choiceText, "a;b;c");
  o->languageId = 0x0409;
  o->transparent = 1;
  o->SetEntryInfo(SampleEntryInfo());
}

// One object of every kind on page 1, a group holding two more on page 2,
// a static text on page 0.
inline void FillEveryKind(LayoutEditor& e) {
  e.SetPageCount(2);
  e.settings.widthRule = -10;
  e.settings.heightRule = 300;
  e.settings.sizeOption = 1;
  e.settings.minWidth = 50;
  e.settings.maxHeight = 900;
  e.settings.eventMask[0] = 0x12;
  e.settings.eventMask[1] = 0x40000000;
  e.settings.noMirroring = 1;
  SetPName(e.settings.cornerObject, "corner");
  SetPName(e.settings.inheritedName, "Parent");
  e.settings.inheritedTable = 3;
  e.currentLayer = 2;
  SetPName(e.layers[3].name, "Top layer");
  e.layers[3].flag1 = 0;
  int16_t y = 10;
  auto* rect = new RectObject();
  SetBase(rect, "rect", y += 30, 10);
  SetDrawing(rect);
  e.AppendToPage(1, rect);
  auto* rrect = new RoundRectObject();
  SetBase(rrect, "rrect", y += 30, 10);
  SetDrawing(rrect);
  e.AppendToPage(1, rrect);
  auto* oval = new OvalObject();
  SetBase(oval, "oval", y += 30, 10);
  e.AppendToPage(1, oval);
  auto* line = new LineObject();
  SetBase(line, "line", y += 30, 10);
  SetDrawing(line);
  e.AppendToPage(1, line);
  auto* matrix = new MatrixObject();
  SetBase(matrix, "matrix", y += 30, 10);
  SetDrawing(matrix);
  matrix->rowCount = 4;
  matrix->columnCount = 5;
  e.AppendToPage(1, matrix);
  auto* text = new TextObject();
  SetBase(text, "text", y += 30, 10);
  text->fontId = 4;
  text->fontSize = 14;
  text->face = 2;
  text->justification = 1;
  text->filled = 1;
  text->SetText("Hello", 5);
  e.AppendToPage(0, text);
  auto* box = new GroupBoxObj();
  SetBase(box, "box", y += 30, 10);
  box->SetText("Options", 7);
  e.AppendToPage(1, box);
  auto* pict = new ImageObject();
  SetBase(pict, "pict", y += 30, 10);
  pict->SetPicture(HandleOf(std::string("\x00\x20\x00\x01\x00\x02\x00\x03\x00\x04PICTDATA", 18)));
  pict->transparent = 1;
  pict->pictureFormat = 2;
  pict->pictureOption = 6;
  e.AppendToPage(1, pict);
  auto* lib = new LibraryImageObject();
  SetBase(lib, "lib", y += 30, 10);
  lib->libraryPictureId = 301;
  SetPName(lib->libraryPictureName, "Logo");
  lib->pictureFormat = 1;
  lib->pictureOption = 3;
  e.AppendToPage(1, lib);
  auto* sub = new SubFormObject();
  SetBase(sub, "sub", y += 30, 10);
  sub->subformFlags = 0x0200;
  sub->subformSource = 4;
  SetPName(sub->listFormName, "List");
  SetPName(sub->detailFormName, "Detail");
  sub->subformOption = 2;
  sub->scrollOption = 30;
  sub->borderOption = 14;
  sub->selectionMode = 1;
  e.AppendToPage(1, sub);
  auto* field = new FieldObject();
  SetBase(field, "field", y += 30, 10);
  SetEditable(field);
  field->fieldNumber = 2;
  field->tableNumber = 1;
  field->fieldFlag = 1;
  field->fieldOption = 8;
  e.AppendToPage(1, field);
  auto* var = new VarObject();
  SetBase(var, "var", y += 30, 10);
  SetEditable(var);
  SetPName(var->variableName, "vValue");
  var->subKind = 2;
  var->secondarySubKind = 16;
  var->shortcutCharacter = 'K';
  var->shortcutKeyCode = 40;
  var->shortcutModifiers = 0x0900;
  var->displayOption = 1;
  var->interprocess = 1;
  var->option1 = 1;
  var->option2 = 2;
  var->option3 = 3;
  var->option4 = 4;
  var->defaultStyle = HandleOf("STYLEBLOCK");
  e.AppendToPage(1, var);
  auto* group = new GroupObject();
  SetBase(group, "group", 10, 200);
  auto* inner = new OvalObject();
  SetBase(inner, "inner", 20, 210);
  group->AppendSubObject(inner);
  auto* nested = new GroupObject();
  SetBase(nested, "nested", 40, 210);
  auto* deep = new RectObject();
  SetBase(deep, "deep", 50, 220);
  nested->AppendSubObject(deep);
  group->AppendSubObject(nested);
  e.AppendToPage(2, group);
}

inline void ExpectSameBase(const LayoutObject& a, const LayoutObject& b) {
  EXPECT_EQ(a.GetObjectType(), b.GetObjectType());
  EXPECT_EQ(a.GetToolKind(), b.GetToolKind());
  EXPECT_EQ(PName(a.name), PName(b.name));
  EXPECT_EQ(std::memcmp(&a.rect, &b.rect, sizeof a.rect), 0);
  EXPECT_EQ(a.appearanceIndex, b.appearanceIndex);
  EXPECT_EQ(a.borderStyle, b.borderStyle);
  EXPECT_EQ(a.objectOption, b.objectOption);
  EXPECT_EQ(a.layer, b.layer);
  EXPECT_EQ(a.rowFilter, b.rowFilter);
  EXPECT_EQ(a.hidden, b.hidden);
  EXPECT_EQ(a.auxFlag, b.auxFlag);
  EXPECT_EQ(a.themes.themes, b.themes.themes);
}

inline void ExpectSameEditable(const EditableObject& a, const EditableObject& b) {
  EXPECT_EQ(a.foreColor, b.foreColor);
  EXPECT_EQ(a.backColor, b.backColor);
  EXPECT_EQ(a.fontId, b.fontId);
  EXPECT_EQ(a.face, b.face);
  EXPECT_EQ(a.fontSize, b.fontSize);
  EXPECT_EQ(a.justification, b.justification);
  EXPECT_EQ(a.entryOption, b.entryOption);
  EXPECT_EQ(a.lineOption, b.lineOption);
  EXPECT_EQ(a.focusable, b.focusable);
  EXPECT_EQ(a.focusOption, b.focusOption);
  EXPECT_EQ(a.draggable, b.draggable);
  EXPECT_EQ(a.droppable, b.droppable);
  EXPECT_EQ(a.extraOption1, b.extraOption1);
  EXPECT_EQ(a.extraOption2, b.extraOption2);
  EXPECT_EQ(a.headerWord, b.headerWord);
  EXPECT_EQ(a.tipIdCheck, b.tipIdCheck);
  EXPECT_EQ(a.tipIdHigh, b.tipIdHigh);
  EXPECT_EQ(a.tipIdLow, b.tipIdLow);
  EXPECT_EQ(a.eventMask[0], b.eventMask[0]);
  EXPECT_EQ(a.eventMask[1], b.eventMask[1]);
  EXPECT_EQ(PName(a.choiceText), PName(b.choiceText));
  EXPECT_EQ(a.languageId, b.languageId);
  EXPECT_EQ(a.transparent, b.transparent);
  EXPECT_EQ(BytesOf(a.entryInfo), BytesOf(b.entryInfo));
}

inline void ExpectSameObject(const LayoutObject& a, const LayoutObject& b) {
  ExpectSameBase(a, b);
  if (auto* da = dynamic_cast<const DrawingObject*>(&a)) {
    auto* db = dynamic_cast<const DrawingObject*>(&b);
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(da->foreColor, db->foreColor);
    EXPECT_EQ(da->backColor, db->backColor);
    EXPECT_EQ(std::memcmp(da->fillPattern, db->fillPattern, 8), 0);
    EXPECT_EQ(std::memcmp(da->borderPattern, db->borderPattern, 8), 0);
    EXPECT_EQ(da->penWidth, db->penWidth);
    EXPECT_EQ(da->penHeight, db->penHeight);
    EXPECT_EQ(da->filled, db->filled);
    EXPECT_EQ(da->hasBorder, db->hasBorder);
    EXPECT_EQ(da->hairline, db->hairline);
  }
  if (auto* ma = dynamic_cast<const MatrixObject*>(&a)) {
    auto* mb = dynamic_cast<const MatrixObject*>(&b);
    EXPECT_EQ(ma->rowCount, mb->rowCount);
    EXPECT_EQ(ma->columnCount, mb->columnCount);
  }
  if (auto* ta = dynamic_cast<const TextObject*>(&a)) {
    auto* tb = dynamic_cast<const TextObject*>(&b);
    EXPECT_EQ(BytesOf(ta->text), BytesOf(tb->text));
    EXPECT_EQ(ta->fontId, tb->fontId);
    EXPECT_EQ(ta->fontSize, tb->fontSize);
    EXPECT_EQ(ta->face, tb->face);
    EXPECT_EQ(ta->justification, tb->justification);
    EXPECT_EQ(ta->filled, tb->filled);
    EXPECT_EQ(ta->foreColor, tb->foreColor);
    EXPECT_EQ(ta->backColor, tb->backColor);
  }
  if (auto* ia = dynamic_cast<const ImageObject*>(&a)) {
    auto* ib = dynamic_cast<const ImageObject*>(&b);
    EXPECT_EQ(BytesOf(ia->picture), BytesOf(ib->picture));
    EXPECT_EQ(ia->transparent, ib->transparent);
    EXPECT_EQ(ia->pictureFormat, ib->pictureFormat);
    EXPECT_EQ(ia->pictureOption, ib->pictureOption);
  }
  if (auto* la = dynamic_cast<const LibraryImageObject*>(&a)) {
    auto* lb = dynamic_cast<const LibraryImageObject*>(&b);
    EXPECT_EQ(la->libraryPictureId, lb->libraryPictureId);
    EXPECT_EQ(PName(la->libraryPictureName), PName(lb->libraryPictureName));
  }
  if (auto* sa = dynamic_cast<const SubFormObject*>(&a)) {
    auto* sb = dynamic_cast<const SubFormObject*>(&b);
    EXPECT_EQ(sa->subformFlags, sb->subformFlags);
    EXPECT_EQ(sa->subformSource, sb->subformSource);
    EXPECT_EQ(PName(sa->listFormName), PName(sb->listFormName));
    EXPECT_EQ(PName(sa->detailFormName), PName(sb->detailFormName));
    EXPECT_EQ(sa->subformOption, sb->subformOption);
    EXPECT_EQ(sa->scrollOption, sb->scrollOption);
    EXPECT_EQ(sa->borderOption, sb->borderOption);
    EXPECT_EQ(sa->selectionMode, sb->selectionMode);
  }
  if (auto* ea = dynamic_cast<const EditableObject*>(&a)) {
    ExpectSameEditable(*ea, *dynamic_cast<const EditableObject*>(&b));
  }
  if (auto* fa = dynamic_cast<const FieldObject*>(&a)) {
    auto* fb = dynamic_cast<const FieldObject*>(&b);
    EXPECT_EQ(fa->fieldNumber, fb->fieldNumber);
    EXPECT_EQ(fa->tableNumber, fb->tableNumber);
    EXPECT_EQ(fa->fieldFlag, fb->fieldFlag);
    EXPECT_EQ(fa->fieldOption, fb->fieldOption);
  }
  if (auto* va = dynamic_cast<const VarObject*>(&a)) {
    auto* vb = dynamic_cast<const VarObject*>(&b);
    EXPECT_EQ(PName(va->variableName), PName(vb->variableName));
    EXPECT_EQ(va->subKind, vb->subKind);
    EXPECT_EQ(va->secondarySubKind, vb->secondarySubKind);
    EXPECT_EQ(va->shortcutCharacter, vb->shortcutCharacter);
    EXPECT_EQ(va->shortcutKeyCode, vb->shortcutKeyCode);
    EXPECT_EQ(va->shortcutModifiers, vb->shortcutModifiers);
    EXPECT_EQ(va->displayOption, vb->displayOption);
    EXPECT_EQ(va->interprocess, vb->interprocess);
    EXPECT_EQ(va->option1, vb->option1);
    EXPECT_EQ(va->option2, vb->option2);
    EXPECT_EQ(va->option3, vb->option3);
    EXPECT_EQ(va->option4, vb->option4);
    EXPECT_EQ(BytesOf(va->defaultStyle), BytesOf(vb->defaultStyle));
  }
}

inline void ExpectSameSettings(const LayoutEditor& a, const LayoutEditor& b) {
  const LayoutFormSettings &x = a.settings, &y = b.settings;
  EXPECT_EQ(x.formOption, y.formOption);
  EXPECT_EQ(x.sizeOption, y.sizeOption);
  EXPECT_EQ(x.widthRule, y.widthRule);
  EXPECT_EQ(x.heightRule, y.heightRule);
  EXPECT_EQ(x.minWidth, y.minWidth);
  EXPECT_EQ(x.maxHeight, y.maxHeight);
  EXPECT_EQ(x.eventMask[0], y.eventMask[0]);
  EXPECT_EQ(x.eventMask[1], y.eventMask[1]);
  EXPECT_EQ(x.noMirroring, y.noMirroring);
  EXPECT_EQ(PName(x.cornerObject), PName(y.cornerObject));
  EXPECT_EQ(x.inheritedTable, y.inheritedTable);
  EXPECT_EQ(PName(x.inheritedName), PName(y.inheritedName));
  EXPECT_EQ(a.currentLayer, b.currentLayer);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(PName(a.layers[i].name), PName(b.layers[i].name));
    EXPECT_EQ(a.layers[i].flag1, b.layers[i].flag1);
    EXPECT_EQ(a.layers[i].flag2, b.layers[i].flag2);
  }
}
