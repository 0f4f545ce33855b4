// The forms as the program installs them: a dialog made from a form
// resource opens on the forms' data-entry context, and a click on its
// cancelling button closes it with the button's name as the hit.
#include "forms/start/forms_start.h"

#include <gtest/gtest.h>

#include "commands/builtin/command_neighbours.h"
#include "commands/lists/hlist.h"
#include "forms/context/form_context.h"
#include "forms/objects/form_object.h"
#include "forms/entry/saisierec.h"
#include "kernel/system/host_services.h"
#include "language/interpreter/execution_context.h"
#include "tests/form_builder.h"
#include "forms/context/form_test_support.h"
#include "forms/entry/form_dialog_engine.h"
#include "forms/records/form_records.h"
#include "language/dialogs/dialog_context.h"
#include "language/dialogs/dialog_open.h"
#include "language/dialogs/dialog_step.h"
#include "language/forms/flat_form_test_support.h"
#include "language/tokens/token_text.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_resources.h"
#include "platform/tbx_toolbox_windows.h"

namespace {

class FormsStartTest : public formtest::FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    InstallFormsServices();
  }
  void TearDown() override {
    RemoveFormsServices();
    FormsTest::TearDown();
  }
  // A form resource of the program's chain: one page with a button of
  // standard action 2 (cancel) bound to "bCancel".
  static void AddProbeForm() {
    formtest::FlatForm f = formtest::Head(1);
    f.Variable("bCancel", kVarKindButton, 12, 20);
    // The body (40 bytes from the rectangle) ends before the 2-byte word,
    // the name (8 bytes) and the method number.
    f.b[f.b.size() - 2 - 8 - 2 - 40 + (kVarAction - kObjRect)] = kStandardActionCancel;
    const std::vector<uint8_t> bytes = f.End().b;
    const TbxHandle h = TbxHandleNew(int32_t(bytes.size()));
    std::memcpy(TbxHandleDeref(h), bytes.data(), bytes.size());
    TbxResourceAdd(h, TbxFourCC("FOQz"), 7000, tokentest::P("Probe"));
  }
};

// A list record of the list commands' kind, live in the chain.
HListRec* NewLiveList() {
  auto* list = static_cast<HListRec*>(TbxPtrNew(int32_t(sizeof(HListRec))));
  HListInit(list, false, 255);
  return list;
}

// Freeing a form's records (ObjectTreeDispose, in the language) frees what the
// forms attached: a drop-down's list and every live object still on its
// record.  A radio button's link field holds a group id that happens to name
// a live list too: that list is the radio's by no means and stays.
TEST_F(FormsStartTest, FreeingTheRecordsFreesWhatTheFormsAttached) {
  HListRec* dropDownList = NewLiveList();
  HListRec* someList = NewLiveList();
  const uint32_t dropDownId = dropDownList->id, someId = someList->id;
  FormBuilder form(1);
  const TbxHandle dropDown = form.AddVariable(1, kVarKindDropDown, {0, 0, 20, 80}, "d", "aD");
  ObjPut32(dropDown, kVarLink, int32_t(dropDownId));
  const TbxHandle radio = form.AddVariable(1, kVarKindRadio, {30, 0, 50, 80}, "r", "vR");
  ObjPut32(radio, kVarLink, int32_t(someId));
  const TbxHandle popUp = form.AddVariable(1, kVarKindPopupMenu, {60, 0, 80, 80}, "p", "aP");
  ObjPut32(popUp, kVarHandler, 4);  // an appearance without text input
  ObjPut32(popUp, kVarLink, int32_t(someId));
  form.Add(1, kFormObjRectangle, {0, 100, 10, 110});

  VFormContext context(TbxHandle{}, uint8_t(0));
  context.CreateFormObjects(form.form());
  std::vector<uint32_t> live;
  for (TbxHandle h : {dropDown, radio, popUp}) {
    ASSERT_NE(FormObjectOfRecord(h), nullptr);
    live.push_back(FormObjectOfRecord(h)->id());
  }
  const TbxPort port = TbxPortGet();
  ObjectTreeDispose(form.Take());
  EXPECT_EQ(HListFromId(dropDownId), nullptr) << "the drop-down's own list is freed";
  EXPECT_EQ(HListFromId(someId), someList)
      << "a radio group id or a menu's link is not a list to free";
  for (uint32_t id : live) EXPECT_EQ(VFormObject::FromId(id), nullptr);
  EXPECT_EQ(TbxPortGet(), port);
  if (HListDispose(someList) != nullptr) TbxPtrDispose(someList);
}

TEST_F(FormsStartTest, InstallsTheDialogEngine) {
  EXPECT_EQ(GetDialogFormEngine(), ProgramDialogEngine());
  EXPECT_NE(GetFormRecordDisposeHooks().dispose_attached, nullptr);
  RemoveFormsServices();
  EXPECT_EQ(GetDialogFormEngine(), nullptr);
  EXPECT_EQ(GetFormRecordDisposeHooks().dispose_attached, nullptr);
  InstallFormsServices();
}

TEST_F(FormsStartTest, ADialogFormOpensAndItsCancelButtonClosesIt) {
  AddProbeForm();
  DialogContext* dialog =
      OpenDialogByName("Probe", TbxRect{100, 100, 200, 300}, 0, 0, false, nullptr, false);
  ASSERT_NE(dialog, nullptr);
  DialogEntryFields* fields = DialogFields(dialog);
  ASSERT_NE(fields, nullptr);
  ASSERT_NE(fields->window, 0u);
  DialogFormInfo info;
  ASSERT_TRUE(dialog->engine->FormInfo(dialog->form, &info));
  EXPECT_EQ(info.pageCount, 2);  // the shared list and page 1
  EXPECT_EQ(dialog->engine->ObjectCount(dialog->form, 2), 1);

  // A click on the button, given in global coordinates as events are.
  TbxPoint where{10, 10};
  TbxPortSet(TbxWindowPort(fields->window));
  TbxPointLocalToGlobal(&where);
  ProcessEventRecord click;
  click.kind = kEventMouseDown;
  click.where = where;
  unsigned char hit[32] = {};
  bool wasHit = false;
  ASSERT_TRUE(RunDialogWithCallback(dialog, &click, hit, &wasHit, nullptr));
  EXPECT_TRUE(wasHit);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(hit + 1), hit[0]), "bCancel");
  EXPECT_EQ(fields->closed, 1);
  EXPECT_EQ(fields->cancelled, 1);
  CloseDialogContext(dialog, false);
}

TEST_F(FormsStartTest, ObjectCommandsActOnTheCallersForm) {
  FormBuilder form(1);
  const TbxHandle a = form.AddVariable(1, kVarKindButton, {0, 0, 10, 10}, "bGo", "bGo");
  const TbxHandle b = form.AddVariable(1, kVarKindButton, {20, 0, 30, 10}, "bStop", "bStop");
  saisierec entry(nullptr);
  ASSERT_TRUE(entry.AdoptFormRecord(form.Take()));
  MethodExecContext caller;
  caller.owner = &entry;
  FormObjectDesignation which;
  which.name[0] = 3;
  std::memcpy(which.name + 1, "bGo", 3);
  EXPECT_EQ(NeighbourApplyToObjects(&caller, which, kFormObjectVisible, 0), 1);
  EXPECT_TRUE(ObjectHiddenBit(a));
  EXPECT_FALSE(ObjectHiddenBit(b));
  // A caller that is no form context reaches the running process's form:
  // none here, so nothing matches.
  caller.owner = &which;
  EXPECT_EQ(NeighbourApplyToObjects(&caller, which, kFormObjectVisible, 1), 0);
  EXPECT_TRUE(ObjectHiddenBit(a));
}

// The form object commands' steps: a font for the texts named, a format
// set and read back, and the alignment of the last matching object.
TEST_F(FormsStartTest, FormObjectCommandsChangeAndReadTheMatchingObjects) {
  FormBuilder form(1);
  const TbxHandle title = form.Add(1, kFormObjText, {0, 0, 10, 100}, "tTitle");
  const TbxHandle other = form.Add(1, kFormObjText, {12, 0, 22, 100}, "tOther");
  form.AddVariable(1, kVarKindEnterable, {30, 0, 40, 100}, "vCount", "vCount");
  saisierec entry(nullptr);
  ASSERT_TRUE(entry.AdoptFormRecord(form.Take()));
  MethodExecContext caller;
  caller.owner = &entry;
  auto named = [](const char* name) {
    FormObjectDesignation which;
    which.name[0] = uint8_t(std::strlen(name));
    std::memcpy(which.name + 1, name, which.name[0]);
    return which;
  };
  FormObjectCall font;
  font.command = 164;
  font.values[0] = 102;
  EXPECT_EQ(NeighbourFormObjectCall(&caller, named("tTitle"), &font), 1);
  EXPECT_EQ(ObjGet16(title, kTextFontNumber), 102);
  EXPECT_NE(ObjGet16(other, kTextFontNumber), 102);

  FormObjectCall format;
  format.command = 236;
  std::memcpy(format.text, "\x05###.0", 6);
  EXPECT_EQ(NeighbourFormObjectCall(&caller, named("vCount"), &format), 1);
  FormObjectCall read;
  read.command = 894;
  EXPECT_EQ(NeighbourFormObjectCall(&caller, named("vCount"), &read), 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(read.resultText + 1), read.resultText[0]),
            "###.0");

  FormObjectCall align;
  align.command = 707;
  align.result = -1;
  EXPECT_EQ(NeighbourFormObjectCall(&caller, named("tTitle"), &align), 1);
  EXPECT_EQ(align.result, 0) << "default alignment";
  NeighbourApplyToObjects(&caller, named("tTitle"), kFormObjectJustification, 9);
  EXPECT_EQ(NeighbourFormObjectCall(&caller, named("tTitle"), &align), 1);
  EXPECT_EQ(align.result, 9) << "centred";
  EXPECT_EQ(NeighbourFormObjectCall(&caller, named("nothing"), &align), 0);
}

// The language shows a method's line in the forms' default font: the
// forms install the routine that applies it to the current port.
TEST_F(FormsStartTest, ALineOfAMethodIsShownInTheDefaultFormFont) {
  const TbxWindow window =
      TbxWindowNew(TbxRect{40, 40, 100, 200}, nullptr, false, 0, kTbxWindowInFront, false, 0);
  TbxPortSet(TbxWindowGetPort(window));
  TbxTextFont(3);
  TbxTextSize(20);
  TbxTextFace(1);
  TbxTextEdit edit = 0;
  ShowLineWithToken(&edit, TbxHandle{}, TbxHandle{}, -1, false);  // no record: nothing shown
  int16_t font = -1, size = -1, face = -1;
  TbxPortTextSettings(&font, &size, &face);
  EXPECT_EQ(font, 0);
  EXPECT_EQ(size, 12);
  EXPECT_EQ(face, 0);
  TbxWindowDispose(window);
}

TEST_F(FormsStartTest, HostServicesOfTheCurrentFormWindow) {
  FormBuilder form(1);
  const TbxHandle a = form.AddVariable(1, kVarKindEnterable, {0, 0, 10, 10}, "e", "vE");
  saisierec entry(nullptr);
  ASSERT_TRUE(entry.AdoptFormRecord(form.Take()));
  PluginParamBlock block{};
  block.number = 3;
  block.subNumber = 77;
  CallHostService(446, &block);
  EXPECT_EQ(block.result, -1);  // no current form window
  entry.window_settings[3] = 0;
  {
    // While the entry handles an event it is the current form: 446 then 445
    // reach its settings.
    saisierec::EventScope current(&entry);
    PluginParamBlock w{};
    w.number = 3;
    w.subNumber = 77;
    CallHostService(446, &w);
    PluginParamBlock r{};
    r.number = 3;
    CallHostService(445, &r);
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.subNumber, 77);
  }
  EXPECT_EQ(entry.window_settings[3], 77);
  (void)a;
}

}  // namespace
