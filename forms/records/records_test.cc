#include <gtest/gtest.h>

#include "forms/objects/object_lists.h"
#include "forms/records/form_records.h"
#include "forms/records/object_classes.h"
#include "forms/records/shortcuts.h"
#include "platform/tbx_memory.h"
#include "tests/form_builder.h"

namespace {

TEST(FormRecords, ClassByTypeAndSubKind) {
  struct Case {
    uint8_t type;
    int subKind;  // -1: not a variable object
    FormObjectClass want;
  };
  const Case cases[] = {
      {kFormObjField, -1, FormObjectClass::kControl},
      {kFormObjText, -1, FormObjectClass::kPlain},
      {kFormObjPageSet, -1, FormObjectClass::kPlain},  // a tab control's pages
      {kFormObjSubform, -1, FormObjectClass::kSubform},
      {kFormObjListBox, -1, FormObjectClass::kGrid},
      {77, -1, FormObjectClass::kPlain},
      {kFormObjVariable, 6, FormObjectClass::kArray},
      {kFormObjVariable, 10, FormObjectClass::kPlugin},
      {kFormObjVariable, 11, FormObjectClass::kPlugin},
      {kFormObjVariable, 17, FormObjectClass::kPictureMenu},
      {kFormObjVariable, 19, FormObjectClass::kBevelButton},
      {kFormObjVariable, 23, FormObjectClass::kList},
      {kFormObjVariable, 25, FormObjectClass::kComboBox},
      {kFormObjVariable, 27, FormObjectClass::kPictureButton},
      {kFormObjVariable, 2, FormObjectClass::kControl},
      {kFormObjVariable, 200, FormObjectClass::kControl},  // unknown sub-kind
  };
  for (const Case& c : cases) {
    const TbxHandle h = NewObjectRecord(c.type, kVariableRecordSize);
    if (c.subKind >= 0) FormBuilder::SetByte(h, kVarSubKind, uint8_t(c.subKind));
    EXPECT_EQ(FormObjectClassOf(h), c.want) << int(c.type) << "/" << c.subKind;
    ObjectTreeDispose(h);
  }
}

TEST(FormRecords, PluginAreaWhateverTheRestSays) {
  const TbxHandle h = NewObjectRecord(kFormObjVariable, kVariableRecordSize);
  FormBuilder::SetByte(h, kVarSubKind, 11);
  FormBuilder::SetByte(h, kVarAction, 34);
  ObjPut16(h, kVarMethod, 12);
  EXPECT_TRUE(IsPluginAreaObject(h));
  EXPECT_FALSE(IsPluginAreaObject(TbxHandle{}));
  ObjectTreeDispose(h);
}

TEST(FormRecords, PageCountIsCutToTheRecord) {
  FormBuilder form(2);
  EXPECT_EQ(FormPageCount(form.form()), 2);
  ObjPut16(form.form(), kFormPageCount, 400);  // more pages than the record holds
  EXPECT_EQ(FormPageCount(form.form()), 2);
  EXPECT_FALSE(FormPageFirst(form.form(), 3));
  ObjPut16(form.form(), kFormPageCount, -5);
  EXPECT_EQ(FormPageCount(form.form()), 0);
  ObjPut16(form.form(), kFormPageCount, 2);
}

TEST(FormRecords, ShortcutsCompareOneModifierMask) {
  struct Case {
    const char* name;
    uint8_t own;
    uint16_t ownModifiers;
    uint8_t typed;
    uint16_t modifiers;
    bool want;
  };
  constexpr uint16_t kCommand = 0x0100, kShift = 0x0200, kOption = 0x0800, kControl = 0x1000;
  const Case cases[] = {
      {"plain letter, either case", 'k', 0, 'K', 0, true},
      {"command", 'k', kCommand, 'k', kCommand, true},
      {"command missing", 'k', kCommand, 'k', 0, false},
      {"shift", 'k', kShift, 'k', kShift, true},
      {"option", 'k', kOption, 'k', kOption, true},
      {"control", 'k', kControl, 'k', kControl, true},
      {"control typed, not asked", 'k', 0, 'k', kControl, false},
      {"caps lock ignored", 'k', kCommand, 'k', kCommand | 0x0400, true},
      {"other letter", 'k', 0, 'j', 0, false},
      {"no shortcut", 0, 0, 0, 0, false},
  };
  for (const Case& c : cases) {
    const TbxHandle h = NewObjectRecord(kFormObjVariable, kVariableRecordSize);
    FormBuilder::SetByte(h, kVarShortcutChar, c.own);
    ObjPut16(h, kVarShortcutModifiers, int16_t(c.ownModifiers));
    EXPECT_EQ(ShortcutMatches(h, c.typed, 0, c.modifiers), c.want) << c.name;
    ObjectTreeDispose(h);
  }
  // A function key compares the key code.
  const TbxHandle f = NewObjectRecord(kFormObjVariable, kVariableRecordSize);
  FormBuilder::SetByte(f, kVarShortcutChar, 16);
  FormBuilder::SetByte(f, kVarShortcutKey, 0x7A);
  EXPECT_TRUE(ShortcutMatches(f, 16, 0x7A, 0));
  EXPECT_FALSE(ShortcutMatches(f, 16, 0x78, 0));
  ObjectTreeDispose(f);
}

TEST(FormRecords, SmallHelpers) {
  int32_t a = 0, b = 0;
  EXPECT_TRUE(ParseColonNumberPair(reinterpret_cast<const unsigned char*>("\x06"
                                                                          ":12,34"),
                                   &a, &b));
  EXPECT_EQ(a, 12);
  EXPECT_EQ(b, 34);
  EXPECT_FALSE(ParseColonNumberPair(reinterpret_cast<const unsigned char*>("\x00"), &a, &b));
  EXPECT_FALSE(ParseColonNumberPair(reinterpret_cast<const unsigned char*>("\x04"
                                                                           "12,3"),
                                    &a, &b));
  EXPECT_FALSE(ParseColonNumberPair(reinterpret_cast<const unsigned char*>("\x03"
                                                                           ":12"),
                                    &a, &b));

  // A horizontal line counts one pixel high, a vertical one one pixel wide.
  EXPECT_TRUE(ObjectRectMeets({10, 0, 11, 50}, {10, 5, 10, 40}, kFormObjLine));
  EXPECT_FALSE(ObjectRectMeets({10, 0, 11, 50}, {10, 5, 10, 40}, kFormObjRectangle));
  EXPECT_TRUE(ObjectRectMeets({0, 20, 50, 21}, {5, 20, 40, 20}, kFormObjLine));
  EXPECT_FALSE(ObjectRectMeets({0, 0, 10, 10}, {10, 10, 20, 20}, kFormObjRectangle));

  EXPECT_EQ(RecordJustificationToAlign(0), -2);
  EXPECT_EQ(RecordJustificationToAlign(10), -2);
  EXPECT_EQ(RecordJustificationToAlign(9), -1);
  EXPECT_EQ(RecordJustificationToAlign(11), 1);

  const TbxHandle v = NewObjectRecord(kFormObjVariable, kVariableRecordSize);
  FormBuilder::SetByte(v, kVarSubKind, 21);
  EXPECT_TRUE(IsTextInputObject(v));
  FormBuilder::SetByte(v, kVarSubKind, 26);
  ObjPut32(v, kVarHandler, 4);
  EXPECT_FALSE(IsTextInputObject(v));
  ObjPut32(v, kVarHandler, 2);
  EXPECT_TRUE(IsTextInputObject(v));
  ObjectTreeDispose(v);
}

TEST(FormRecords, PageListsChainPageZeroInFront) {
  FormBuilder form(2);
  const TbxHandle a = form.Add(0, kFormObjRectangle, {0, 0, 10, 10});
  const TbxHandle b = form.Add(2, kFormObjRectangle, {0, 0, 10, 10});
  const TbxHandle c = form.Add(1, kFormObjRectangle, {0, 0, 10, 10});
  EXPECT_EQ(GetPageObjectList(form.form(), 2), a);
  EXPECT_EQ(ObjectNext(a), b);
  EXPECT_EQ(GetPageObjectList(form.form(), 0), a);
  EXPECT_FALSE(ObjectNext(a));
  EXPECT_EQ(GetPageObjectList(form.form(), 1), a);
  EXPECT_EQ(ObjectNext(a), c);
  GetPageObjectList(form.form(), 0);
  // Not a page set: answered as it is.
  EXPECT_EQ(GetPageObjectList(b, 3), b);
}

}  // namespace
