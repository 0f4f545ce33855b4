// Layout objects made into object records, the older flat records read into
// layout objects, and the model's own operations (clones, scaling, pens).
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "forms/layout/flat_layout.h"
#include "forms/layout/form_layout.h"
#include "forms/layout/layout_editable.h"
#include "forms/layout/layout_records.h"
#include "forms/layout/layout_test_support.h"
#include "forms/records/form_records.h"
#include "gui/clipboard/drag_drop.h"
#include "language/forms/object_records.h"
#include "language/tokens/token_structure_test_support.h"
#include "platform/tbx_memory.h"
#include "resources/runtime/string_lists.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct RecordOf {
  explicit RecordOf(LayoutObject& o) : h(o.MakeObjectRecord()) {}
  ~RecordOf() { ObjectTreeDispose(h); }
  TbxHandle h;
};

TEST(LayoutRecords, LineDirectionAndThinLinesWidened) {
  struct Case {
    const char* name;
    TbxRect rect;
    uint8_t direction;
    TbxRect want;
  } const cases[] = {
      {"left to right, downwards", {10, 10, 40, 50}, 0, {10, 10, 40, 50}},
      {"right to left, downwards", {10, 50, 40, 10}, 1, {10, 10, 40, 50}},
      {"left to right, upwards", {40, 10, 10, 50}, 1, {10, 10, 40, 50}},
      {"both reversed", {40, 50, 10, 10}, 0, {10, 10, 40, 50}},
      {"vertical, no width", {10, 20, 60, 20}, 0, {10, 20, 60, 23}},
      {"horizontal, no height", {30, 10, 30, 80}, 0, {30, 10, 32, 80}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LineObject line;
    line.rect = c.rect;
    line.penWidth = 3;
    line.penHeight = 2;
    RecordOf r(line);
    ASSERT_TRUE(r.h);
    EXPECT_EQ(ObjGet8(r.h, kShapeFilled), c.direction);
    const TbxRect got = ObjectRect(r.h);
    EXPECT_EQ(std::memcmp(&got, &c.want, sizeof got), 0)
        << got.top << "," << got.left << "," << got.bottom << "," << got.right;
  }
}

TEST(LayoutRecords, ShapesRecordPatternsOrTheNoBorderMarker) {
  RectObject rect;
  SetDrawing(&rect);
  rect.hasBorder = 0;
  RecordOf r(rect);
  EXPECT_EQ(ObjGet8(r.h, kObjType), 2);
  EXPECT_EQ(uint32_t(ObjGet32(r.h, kShapeBorderPattern)), 0x01020304u);
  EXPECT_EQ(ObjGet16(r.h, kShapePenWidth), 3);
  rect.hasBorder = 1;
  RecordOf bordered(rect);
  EXPECT_EQ(ObjGet8(bordered.h, kShapeBorderPattern), 0xAA);
  OvalObject oval;
  RoundRectObject rrect;
  EXPECT_EQ(oval.GetObjectType(), 4);
  EXPECT_EQ(rrect.GetObjectType(), 3);
}

TEST(LayoutRecords, RecordTypesOfLibraryPicturesAndGroupBoxes) {
  LibraryImageObject lib;
  lib.libraryPictureId = 301;
  SetPName(lib.libraryPictureName, "Logo");
  RecordOf a(lib);
  EXPECT_EQ(ObjGet8(a.h, kObjType), 21);
  EXPECT_EQ(ObjGet16(a.h, kLibraryPictureId), 301);
  EXPECT_FALSE(ObjGetHandle(a.h, kPictureData));
  GroupBoxObj box;
  box.SetText("Title", 5);
  RecordOf b(box);
  EXPECT_EQ(ObjGet8(b.h, kObjType), 20);
  EXPECT_EQ(BytesOf(ObjGetHandle(b.h, kTextHandle)), "Title");
  EXPECT_FALSE(box.text);  // moved into the record
}

TEST(LayoutRecords, AppearancePairAndCommonFields) {
  OvalObject oval;
  SetBase(&oval, "ring", 5, 6);
  RecordOf r(oval);
  unsigned char name[32];
  ObjectName(r.h, name);
  EXPECT_EQ(PName(name), "ring");
  EXPECT_EQ(ObjGet32(r.h, kShapeHandler), 3);
  EXPECT_EQ(ObjGet32(r.h, kShapeBorder), 2);
  EXPECT_TRUE(ObjectHiddenBit(r.h));
  EXPECT_EQ(ObjGet8(r.h, kObjOption), 5);
  oval.appearanceIndex = 0;
  oval.borderStyle = 0;
  RecordOf none(oval);
  EXPECT_EQ(ObjGet32(none.h, kShapeHandler), 0);
}

class LayoutListRecords : public tokentest::TokenStructureTest {};

TEST_F(LayoutListRecords, TextNamingAListItemHoldsTheItem) {
  AddPlatform(TbxFourCC("STR#"), 5, StringList({"first", "second item"}));
  StringListCacheReset();
  TextObject text;
  text.SetText(":5,2", 4);
  RecordOf r(text);
  EXPECT_EQ(BytesOf(ObjGetHandle(r.h, kTextHandle)), "second item");
  VarObject var;
  SetPName(var.choiceText, ":5,1");
  RecordOf v(var);
  unsigned char format[256];
  std::memcpy(format, static_cast<uint8_t*>(TbxHandleDeref(v.h)) + kVarFormat, 6);
  EXPECT_EQ(PName(format), "first");
  // A bevel button keeps the reference as it stands.
  var.subKind = 18;
  RecordOf bevel(var);
  std::memcpy(format, static_cast<uint8_t*>(TbxHandleDeref(bevel.h)) + kVarFormat, 5);
  EXPECT_EQ(PName(format), ":5,1");
}

TEST(LayoutRecords, OwnFormsGiveVariablesWithoutAppearanceTheDefaultOne) {
  LayoutEditor own(1, 0, 0), database(1, 0, 0);
  own.ownForms = true;
  for (LayoutEditor* e : {&own, &database}) {
    VarObject var(e);
    var.appearanceIndex = -1;
    RecordOf r(var);
    EXPECT_EQ(ObjGet32(r.h, kVarHandler), e == &own ? 6 : -1);
  }
}

TEST(LayoutRecords, VariableRecordFields) {
  VarObject var;
  SetBase(&var, "b", 1, 1);
  SetEditable(&var);
  SetPName(var.variableName, "vOK");
  var.subKind = 4;
  var.option2 = 1;
  var.secondarySubKind = 12;
  var.transparent = 1;
  RecordOf r(var);
  EXPECT_EQ(ObjGet8(r.h, kVarSubKind), 4);
  EXPECT_EQ(ObjGet8(r.h, kVarAction), 12);
  EXPECT_EQ(ObjGet8(r.h, kVarCheckBoxState), 1);
  EXPECT_EQ(ObjGet8(r.h, kVarFocusable), 0);            // secondary kind 12 takes no focus
  EXPECT_EQ(ObjGet32(r.h, kVarBackColor), 0x00ABCDEF);  // opaque unless plain
  EXPECT_EQ(ObjGet32(r.h, kVarEventMask), int32_t(0x80000013));
  unsigned char name[32];
  std::memcpy(name, static_cast<uint8_t*>(TbxHandleDeref(r.h)) + kVarName, 32);
  EXPECT_EQ(PName(name), "vOK");
  EXPECT_TRUE(ObjGetHandle(r.h, kVarEntryInfo));
  EXPECT_NE(ObjGetHandle(r.h, kVarEntryInfo), var.entryInfo);  // a copy
  EXPECT_EQ(TbxHandleGetSize(r.h), 466);
}

TEST(LayoutRecords, FieldRecordFields) {
  FieldObject field;
  SetEditable(&field);
  field.fieldNumber = 3;
  field.tableNumber = 2;
  field.transparent = 1;
  SetPName(field.choiceText, "###");
  RecordOf r(field);
  EXPECT_EQ(ObjGet8(r.h, kObjType), 1);
  EXPECT_EQ(ObjGet16(r.h, kFieldNumber), 3);
  EXPECT_EQ(ObjGet8(r.h, kFieldTable), 2);
  EXPECT_EQ(ObjGet32(r.h, kFieldBackColor), -2);
  EXPECT_EQ(ObjGet8(r.h, kFieldListRow), 1);
  EXPECT_EQ(TbxHandleGetSize(r.h), 3 + 140);
}

// --- Flat records -------------------------------------------------------------

TEST(LayoutFlatRecords, RecordsShorterThanTheirMinimumReadNothing) {
  const Bytes twenty(20, 0x41);
  struct Case {
    const char* name;
    uint8_t kind;
    int32_t want;
  } const cases[] = {
      {"text reports its minimum", 5, 30},     {"shape reports its minimum", 2, 34},
      {"subform reports its minimum", 11, 48}, {"variable: the stream ends", 9, 20},
      {"field: the stream ends", 1, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<LayoutObject> o(NewLayoutObjectForKind(c.kind, nullptr));
    ASSERT_TRUE(o);
    EXPECT_EQ(o->ReadRecordData(twenty.data(), 20), c.want);
    EXPECT_EQ(o->rect.top, 0);  // nothing was read
  }
}

Bytes FlatVariable(const std::string& name, int16_t fontSize) {
  Bytes b(42, 0);
  const int16_t rect[4] = {1, 2, 30, 100};
  std::memcpy(b.data(), rect, 8);
  b[8] = uint8_t(name.size());
  std::memcpy(b.data() + 9, name.data(), name.size());
  std::memcpy(b.data() + 24, &fontSize, 2);
  b[32] = 15;                 // sub-kind 15: read as 0
  b.insert(b.end(), {0, 0});  // empty choice text, padded
  b.insert(b.end(), {0, 0});  // no entry block
  return b;
}

TEST(LayoutFlatRecords, VariableNamesAndInterprocessFontSizes) {
  const Bytes b = FlatVariable("vElevenChr", -12);
  VarObject v;
  EXPECT_EQ(v.ReadRecordData(b.data(), int32_t(b.size())), int32_t(b.size()));
  EXPECT_EQ(PName(v.variableName), "vElevenChr");
  const Bytes eleven = FlatVariable("v1234567890", 9);
  VarObject w;
  w.ReadRecordData(eleven.data(), int32_t(eleven.size()));
  EXPECT_EQ(PName(w.variableName), "v1234567890");
  EXPECT_EQ(w.interprocess, 0);
  EXPECT_EQ(v.interprocess, 1);
  EXPECT_EQ(v.fontSize, 12);
  EXPECT_EQ(v.subKind, 0);
}

TEST(LayoutFlatRecords, PictureLargerThanTheDataIsDamaged) {
  Bytes b(12, 0);
  const int32_t size = 100;
  std::memcpy(b.data() + 8, &size, 4);
  ImageObject image;
  EXPECT_EQ(image.ReadRecordData(b.data(), int32_t(b.size())), -1);
}

TEST(LayoutFlatRecords, FlatFormOfTwoPagesWithAGroup) {
  Bytes form{13, 0, 2, 0};
  auto object = [&](uint8_t kind, Bytes body) {
    form.push_back(kind);
    form.push_back(0);
    form.insert(form.end(), body.begin(), body.end());
  };
  Bytes shape(34, 0);
  shape[0] = 5;
  Bytes text(30, 0);
  text[28] = 2;
  text.insert(text.end(), {'h', 'i'});
  object(2, shape);
  object(5, text);
  form.insert(form.end(), {0, 0});  // end of page 1
  object(18, Bytes(8, 0));
  object(4, shape);
  object(3, shape);
  form.insert(form.end(), {0, 0});  // end of the group
  form.insert(form.end(), {0, 0});  // end of page 2
  LayoutEditor editor(1, 0, 0);
  EXPECT_EQ(ReadFlatLayout(editor, form.data(), int32_t(form.size()), false), 0);
  ASSERT_EQ(editor.PageCount(), 2);
  ASSERT_NE(editor.PageFirst(1), nullptr);
  EXPECT_EQ(editor.PageFirst(1)->GetObjectType(), 2);
  EXPECT_EQ(editor.PageFirst(1)->next->GetObjectType(), 5);
  LayoutObject* group = editor.PageFirst(2);
  ASSERT_NE(group, nullptr);
  ASSERT_TRUE(group->IsGroup());
  EXPECT_EQ(group->firstSubObject->GetObjectType(), 4);
  EXPECT_EQ(group->lastSubObject->GetObjectType(), 3);
  EXPECT_EQ(BytesOf(static_cast<TextObject*>(editor.PageFirst(1)->next)->text), "hi");
}

// --- The model's operations ---------------------------------------------------

TEST(LayoutModel, ClonesTakeARunningNumberWithinThirtyOneCharacters) {
  LayoutEditor editor(1, 0, 0);
  auto* a = new RectObject(&editor);
  SetPName(a->name, "Box7");
  editor.AppendToPage(1, a);
  LayoutObject* b = a->Clone();
  EXPECT_EQ(PName(b->name), "Box1");
  editor.AppendToPage(1, b);
  LayoutObject* c = a->Clone();
  EXPECT_EQ(PName(c->name), "Box2");
  editor.AppendToPage(1, c);
  auto* long_ = new RectObject(&editor);
  SetPName(long_->name, std::string(31, 'n'));
  editor.AppendToPage(1, long_);
  LayoutObject* d = long_->Clone();
  EXPECT_EQ(PName(d->name), std::string(30, 'n') + "1");
  delete d;
  // A clone without an owner keeps the name.
  RectObject free;
  SetPName(free.name, "Box7");
  std::unique_ptr<LayoutObject> e(free.Clone());
  EXPECT_EQ(PName(e->name), "Box7");
}

TEST(LayoutModel, CloneOfAGroupCopiesItsMembersDeeply) {
  GroupObject g;
  auto* text = new TextObject();
  text->SetText("abc", 3);
  g.AppendSubObject(text);
  std::unique_ptr<LayoutObject> c(g.Clone());
  ASSERT_NE(c->firstSubObject, nullptr);
  auto* copy = static_cast<TextObject*>(c->firstSubObject);
  EXPECT_NE(copy, text);
  EXPECT_NE(copy->text, text->text);
  EXPECT_EQ(BytesOf(copy->text), "abc");
  EXPECT_EQ(copy->parentGroup, c.get());
}

TEST(LayoutModel, ScaleByHalf) {
  GroupObject g;
  g.rect = TbxRect{10, 21, 101, 200};
  auto* image = new ImageObject();
  image->rect = TbxRect{40, 60, 80, 160};
  g.AppendSubObject(image);
  auto* text = new TextObject();
  text->rect = TbxRect{2, 4, 6, 8};
  text->fontSize = 13;
  g.AppendSubObject(text);
  g.Scale(50, false);
  EXPECT_EQ(g.rect.top, 5);
  EXPECT_EQ(g.rect.left, 10);
  EXPECT_EQ(g.rect.bottom, 50);
  EXPECT_EQ(g.rect.right, 100);
  // The picture moves but keeps its size.
  EXPECT_EQ(image->rect.top, 20);
  EXPECT_EQ(image->rect.left, 30);
  EXPECT_EQ(image->rect.bottom, 60);
  EXPECT_EQ(image->rect.right, 130);
  EXPECT_EQ(text->rect.bottom, 3);
  EXPECT_EQ(text->fontSize, 6);
}

TEST(LayoutModel, PenSizeZeroMeansAHairline) {
  RectObject r;
  r.SetPenSize(0, 3);
  EXPECT_EQ(r.penWidth, 1);
  EXPECT_EQ(r.penHeight, 1);
  EXPECT_EQ(r.hairline, 1);
  r.SetPenSize(2, 3);
  EXPECT_EQ(r.penWidth, 2);
  EXPECT_EQ(r.penHeight, 3);
  EXPECT_EQ(r.hairline, 0);
}

TEST(LayoutModel, SubKindFifteenIsStoredAsZero) {
  LayoutEditor editor(1, 0, 0);
  auto* v = new VarObject(&editor);
  v->subKind = 15;
  editor.AppendToPage(1, v);
  TbxHandle h;
  ASSERT_EQ(WriteFormLayout(editor, &h), 0);
  LayoutEditor back(1, 0, 0);
  ASSERT_EQ(
      ReadFormLayout(back, static_cast<const uint8_t*>(TbxHandleDeref(h)), TbxHandleGetSize(h)), 0);
  TbxHandleDispose(h);
  auto* read = static_cast<VarObject*>(back.PageFirst(1));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->subKind, 0);
  EXPECT_EQ(read->GetToolKind(), 13);
  read->SetSubKind(15);
  EXPECT_EQ(read->subKind, 0);
}

TEST(LayoutModel, SubObjectListsAndNewVariableNames) {
  GroupObject g;
  EXPECT_EQ(g.AppendSubObject(nullptr), nullptr);
  EXPECT_EQ(g.firstSubObject, nullptr);
  auto* a = g.AppendSubObject(new RectObject());
  auto* b = g.AppendSubObject(new OvalObject());
  g.RemoveSubObject(a);
  EXPECT_EQ(g.firstSubObject, b);
  EXPECT_EQ(g.lastSubObject, b);
  EXPECT_EQ(b->previous, nullptr);
  LayoutEditor editor(1, 0, 0);
  VarObject one(&editor), two(&editor);
  EXPECT_NE(PName(one.variableName), PName(two.variableName));
  EXPECT_EQ(PName(one.variableName).back(), '1');
  EXPECT_EQ(GroupObject().GetOwnerNumber(), 1);
  EXPECT_EQ(VarObject(&editor).GetOwnerNumber(), 1);
  LayoutEditor numbered(2001, 0, 0);
  EXPECT_EQ(RectObject(&numbered).GetOwnerNumber(), 2001);
}

}  // namespace

namespace {

TEST(LayoutRecords, DragAndDropPropertiesAndDefaultStylesAreTheRecordsOwn) {
  const int64_t before = tbx::LiveHandleCount();
  {
    FieldObject field;
    field.draggable = 1;
    field.droppable = 1;
    RecordOf r(field);
    const TbxHandle block = ObjGetHandle(r.h, kFieldDragDrop);
    ASSERT_TRUE(block);
    VDragDropProperties p;
    ASSERT_TRUE(
        p.SetFrom(static_cast<const uint8_t*>(TbxHandleDeref(block)), TbxHandleGetSize(block)));
    EXPECT_TRUE(p.HasAction(1024));
    EXPECT_EQ(p.GetProvideFlags(u"__OBJECTQz__"), 1);
    EXPECT_EQ(p.GetAcceptFlags(u"__OBJECTQz__"), 1);
    VarObject var;
    var.draggable = 1;
    var.defaultStyle = HandleOf("STYLE");
    RecordOf v(var);
    const TbxHandle vb = ObjGetHandle(v.h, kVarDragDrop);
    ASSERT_TRUE(vb);
    VDragDropProperties q;
    ASSERT_TRUE(q.SetFrom(static_cast<const uint8_t*>(TbxHandleDeref(vb)), TbxHandleGetSize(vb)));
    EXPECT_FALSE(q.HasAction(1024));
    EXPECT_EQ(q.GetAcceptFlags(u"__OBJECTQz__"), 0);
    EXPECT_EQ(BytesOf(ObjGetHandle(v.h, kVarDefaultStyle)), "STYLE");
    FieldObject plain;
    RecordOf none(plain);
    EXPECT_FALSE(ObjGetHandle(none.h, kFieldDragDrop));
  }
  // Freeing the records freed what they owned.
  EXPECT_EQ(tbx::LiveHandleCount(), before);
}

TEST(LayoutModel, SourceNames) {
  LayoutEditor editor(1, 0, 0);
  editor.fieldName = [](int16_t table, int16_t field, unsigned char out[256]) {
    const std::string n = "T" + std::to_string(table) + "F" + std::to_string(field);
    SetPName(out, n);
  };
  FieldObject field(&editor);
  field.tableNumber = 2;
  field.fieldNumber = 5;
  unsigned char name[256];
  field.GetSourceName(name);
  EXPECT_EQ(PName(name), "T2F5");
  VarObject var;
  const unsigned char ip[] = "\x06<vShar";
  var.SetVariableName(ip);
  EXPECT_EQ(var.interprocess, 1);
  EXPECT_EQ(PName(var.variableName), "vShar");
  var.GetSourceName(name);
  EXPECT_EQ(PName(name), "<vShar");
}

}  // namespace

namespace {

TEST(LayoutModel, LibraryPicturesCountTheirUsers) {
  LibraryImageObject lib;
  lib.libraryPictureId = 128;
  lib.AcquirePicture();
  lib.AcquirePicture();
  EXPECT_EQ(lib.pictureUseCount, 2);
  lib.ReleasePicture();
  EXPECT_EQ(lib.pictureUseCount, 1);
  lib.ReleasePicture();
  lib.ReleasePicture();  // never below none
  EXPECT_EQ(lib.pictureUseCount, 0);
  EXPECT_FALSE(lib.picture);
  int16_t id;
  unsigned char name[32];
  EXPECT_TRUE(lib.GetLibraryPictureRef(&id, name));
  EXPECT_EQ(id, 128);
  ImageObject plain;
  EXPECT_FALSE(plain.GetLibraryPictureRef(&id, name));
}

}  // namespace
