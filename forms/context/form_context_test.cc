#include "forms/context/form_context.h"

#include <gtest/gtest.h>

#include "drawing/looks/appearance_manager.h"
#include "drawing/styles/style_sheets.h"
#include "forms/context/form_object_iterator.h"
#include "forms/context/form_test_support.h"
#include "forms/context/form_window.h"
#include "forms/controls/form_control.h"
#include "forms/entry/saisierec.h"
#include "forms/objects/form_object.h"
#include "forms/objects/object_lists.h"
#include "language/forms/flat_form_test_support.h"
#include "language/forms/form_services.h"
#include "language/interpreter/execution_context.h"
#include "language/runtime/language_errors.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_toolbox_windows.h"
#include "shell/windows/window_table.h"
#include "tests/form_builder.h"

namespace {

using formtest::FormsTest;

VFormObject* Live(TbxHandle record) { return FormObjectOfRecord(record); }

TEST(FormFactory, MakesOneObjectPerRecordPageByPage) {
  FormBuilder form(3);
  const TbxHandle shared = form.Add(0, kFormObjText, {0, 0, 10, 10}, "shared");
  const TbxHandle plugin = form.AddVariable(1, kVarKindExternalArea, {0, 0, 10, 10}, "p", "vP");
  FormBuilder::SetByte(plugin, kVarAction, 30);  // other fields do not matter
  const TbxHandle odd = form.AddVariable(3, 200, {0, 0, 10, 10}, "odd", "vOdd");
  // Page 2 stays empty; page 3 is still walked.
  VFormContext context(TbxHandle{}, uint8_t(0));
  ASSERT_TRUE(context.AdoptFormRecord(form.Take()));
  ASSERT_NE(Live(shared), nullptr);
  EXPECT_EQ(Live(shared)->page(), 0);
  EXPECT_EQ(typeid(*Live(shared)), typeid(VFormObject));
  ASSERT_NE(Live(plugin), nullptr);
  EXPECT_EQ(Live(plugin)->page(), 1);
  ASSERT_NE(Live(odd), nullptr);
  EXPECT_EQ(Live(odd)->page(), 3);
  EXPECT_NE(dynamic_cast<VFormObject_Control*>(Live(odd)), nullptr);
}

TEST(FormFactory, ZeroPagesStillWalkPageZero) {
  FormBuilder form(0);
  const TbxHandle only = form.Add(0, kFormObjRectangle, {0, 0, 10, 10});
  VFormContext context(TbxHandle{}, uint8_t(0));
  EXPECT_EQ(context.CreateFormObjects(form.form()), 0);
  EXPECT_NE(Live(only), nullptr);
  delete Live(only);
}

TEST(FormFactory, RefusedAllocationLeavesTheRecordWithoutObject) {
  FormBuilder form(1);
  const TbxHandle a = form.Add(1, kFormObjRectangle, {0, 0, 10, 10});
  const TbxHandle b = form.Add(1, kFormObjRectangle, {0, 0, 10, 10});
  const TbxHandle c = form.Add(1, kFormObjRectangle, {0, 0, 10, 10});
  ObjPut32(b, kObjLive, 77);  // whatever the record held before
  VFormContext context(TbxHandle{}, uint8_t(0));
  // The object of the second record is the second allocation from here (the
  // first object's own members allocate nothing).
  tbx::FailAllocation(2);
  context.CreateFormObjects(form.form());
  tbx::FailAllocation(0);
  EXPECT_NE(Live(a), nullptr);
  EXPECT_EQ(ObjGet32(b, kObjLive), 0);
  EXPECT_NE(Live(c), nullptr);
  // Every walk skips the record without object.
  int live = 0;
  for (VFormObjectIterator it(form.form()); it.current(); it.Next())
    live += Live(it.current()) != nullptr;
  EXPECT_EQ(live, 2);
  delete Live(a);
  delete Live(c);
}

TEST(FormContext, IteratorVisitsEveryPageOnce) {
  FormBuilder form(2);
  const TbxHandle a = form.Add(0, kFormObjRectangle, {0, 0, 1, 1});
  const TbxHandle b = form.Add(1, kFormObjRectangle, {0, 0, 1, 1});
  const TbxHandle c = form.Add(2, kFormObjRectangle, {0, 0, 1, 1});
  // Page 2 is current: page 0's chain runs on into page 2's.
  GetPageObjectList(form.form(), 2);
  std::vector<TbxHandle> seen;
  for (VFormObjectIterator it(form.form()); it.current(); it.Next()) seen.push_back(it.current());
  EXPECT_EQ(seen, (std::vector<TbxHandle>{a, b, c}));
  GetPageObjectList(form.form(), 0);
}

TEST(FormContext, ObjectsOfAnotherPageAreSkipped) {
  FormBuilder form(3);
  const TbxHandle everywhere = form.Add(0, kFormObjRectangle, {0, 0, 10, 10});
  const TbxHandle third = form.Add(3, kFormObjRectangle, {0, 0, 10, 10});
  VFormContext context(TbxHandle{}, uint8_t(0));
  ASSERT_TRUE(context.AdoptFormRecord(form.Take()));
  context.SetCurrentPage(2);
  EXPECT_FALSE(Live(third)->IsVisibleOnPage());
  EXPECT_TRUE(Live(everywhere)->IsVisibleOnPage());
  Live(third)->MarkForRedraw(false);
  Live(third)->UpdateIfMarked();  // off its page: no redraw, the mark stays
  EXPECT_TRUE(Live(third)->needs_redraw());
  context.SetCurrentPage(3);
  EXPECT_TRUE(Live(third)->IsVisibleOnPage());
}

void NoPaint(uint32_t, void*) {}

// The guard of subforms: a subform whose subtable is its form's own table
// or an ancestor's is not entered (a damaged structure would recurse
// without end); a sibling's or another table is entered.
class SubformGuardProbe : public VFormContext {
 public:
  using VFormContext::IsOwnOrAncestorTable;
  using VFormContext::VFormContext;
};

TEST(FormContext, ASubformOfItsOwnOrAnAncestorsTableIsNotEntered) {
  const TbxHandle top = TbxHandleNew(8), middle = TbxHandleNew(8), own = TbxHandleNew(8);
  const TbxHandle sibling = TbxHandleNew(8), other = TbxHandleNew(8);
  SubformGuardProbe root(top, uint8_t(0));
  SubformGuardProbe parent(middle, &root);
  SubformGuardProbe child(own, &parent);
  SubformGuardProbe besides(sibling, &root);
  struct Case {
    TbxHandle subtable;
    bool refused;
  };
  for (const Case& c : {Case{own, true}, Case{middle, true}, Case{top, true}, Case{sibling, false},
                        Case{other, false}})
    EXPECT_EQ(child.IsOwnOrAncestorTable(c.subtable), c.refused) << c.subtable.id;
  EXPECT_FALSE(besides.IsOwnOrAncestorTable(own));
  for (const TbxHandle h : {top, middle, own, sibling, other}) TbxHandleDispose(h);
}

TEST(FormContext, WindowHandlersAreReplacedAndGivenBack) {
  VFormContext context(TbxHandle{}, uint8_t(0));
  int argument = 0;
  // Without a window there is nothing to set and nothing comes back.
  const VFormContext::WindowHandlers none = context.SetWindowHandlers({&NoPaint, &argument});
  EXPECT_EQ(none.handler, nullptr);
  const TbxWindow window =
      TbxWindowNew(TbxRect{0, 0, 50, 50}, nullptr, false, 0, kTbxWindowInFront, false, 0);
  context.SetWindow(new VFormWindow(nullptr, window));
  WindowSetHandlers(window, &NoPaint, &argument, nullptr, nullptr);
  // Set to none for the time of an operation, then put back.
  const VFormContext::WindowHandlers old = context.SetWindowHandlers({});
  EXPECT_EQ(old.handler, &NoPaint);
  EXPECT_EQ(old.argument, &argument);
  const VFormContext::WindowHandlers during = context.SetWindowHandlers(old);
  EXPECT_EQ(during.handler, nullptr);
  EXPECT_EQ(during.argument, nullptr);
  DeliveredUpdateHandler now = nullptr;
  void* nowArgument = nullptr;
  WindowSetHandlers(window, nullptr, nullptr, &now, &nowArgument);
  EXPECT_EQ(now, &NoPaint);
  EXPECT_EQ(nowArgument, &argument);
  context.SetWindow(nullptr);
  WindowForget(window);
  TbxWindowDispose(window);
}

TEST(FormContext, TopmostObjectUnderThePoint) {
  FormBuilder form(1);
  // Non-enterable areas are active without a variable.
  const TbxHandle under = form.AddVariable(1, kVarKindNonEnterable, {0, 0, 50, 50}, "under", "vU");
  const TbxHandle over = form.AddVariable(1, kVarKindNonEnterable, {10, 10, 60, 60}, "over", "vO");
  form.Add(1, kFormObjRectangle, {0, 0, 100, 100});  // static, on top of both
  VFormContext context(TbxHandle{}, uint8_t(0));
  ASSERT_TRUE(context.AdoptFormRecord(form.Take()));
  EXPECT_EQ(context.FindObjectAt({20, 20}, true), Live(over));
  EXPECT_EQ(context.FindObjectAt({5, 5}, true), Live(under));
  EXPECT_EQ(context.FindObjectAt({80, 80}, true), nullptr);
  EXPECT_NE(context.FindObjectAt({80, 80}, false), nullptr);
  Live(over)->SetHidden(true, true, 0);
  EXPECT_EQ(context.FindObjectAt({20, 20}, true), Live(under));
}

class FormLoadTest : public FormsTest {};

TEST_F(FormLoadTest, LoadByNumberMakesTheGroupsStyleSheetsCurrent) {
  AddPseudo(TbxFourCC("FOQz"), 4500, formtest::Head(1).Rect(0, 0, 10, 10).End().b);
  const StyleSheetState outer = LoadStyleSheets(6000);
  VFormContext context(TbxHandle{}, uint8_t(0));
  int16_t result = -1;
  EXPECT_TRUE(context.LoadFormByNumber(4500, 0, &result));
  EXPECT_EQ(result, 0);
  EXPECT_EQ(context.current_page(), 1);
  EXPECT_EQ(CurrentStyleSheetGroup(), 6000);
  SetStyleSheetResource(outer);
}

TEST_F(FormLoadTest, LoadByNumberReportsTheLoadersCode) {
  VFormContext context(TbxHandle{}, uint8_t(0));
  int16_t result = 0;
  EXPECT_FALSE(context.LoadFormByNumber(4501, 0, &result));
  EXPECT_NE(result, 0);
  EXPECT_FALSE(context.form_record());
}

TEST_F(FormLoadTest, StyleSheetGroupDuringTheLoad) {
  // The group is current while the form loads: the variables bound then see it.
  AddPseudo(TbxFourCC("FOQz"), 4500, formtest::Head(1).Rect(0, 0, 10, 10).End().b);
  static int32_t seen = -1;
  FormVariableBinding binding;
  binding.bind_form_variables = [](TbxHandle) { seen = CurrentStyleSheetGroup(); };
  const FormVariableBinding before = GetFormVariableBinding();
  SetFormVariableBinding(binding);
  VFormContext context(TbxHandle{}, uint8_t(0));
  int16_t result = 0;
  context.LoadFormByNumber(4500, 0, &result);
  SetFormVariableBinding(before);
  EXPECT_EQ(seen, 3000);
}

// A scripted run of a built form through the data-entry context.
class EntryRunTest : public FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    VI_CreateManager();
    Method(200, "vForm:=vForm+1");
    Method(201, "vA:=vA+1");
    Method(202, "vB:=vB+1");
    Method(203, "vKey:=vKey+1");
    SetNumbers({"vForm", "vKey"});
  }
  void TearDown() override {
    DeleteVIManager();
    FormsTest::TearDown();
  }
};

TEST_F(EntryRunTest, LoadClickTabAndClose) {
  FormBuilder form(1);
  form.SetFormEvents({1, 3});
  const TbxHandle a = form.AddVariable(1, kVarKindButton, {10, 10, 30, 80}, "bA", "bA");
  FormBuilder::SetMethod(a, 201, {4});
  const TbxHandle b = form.AddVariable(1, kVarKindButton, {20, 20, 40, 90}, "bB", "bB");
  FormBuilder::SetMethod(b, 202, {4});
  const TbxHandle e1 = form.AddVariable(1, kVarKindEnterable, {50, 0, 60, 50}, "e1", "v1");
  form.Add(1, kFormObjText, {70, 0, 80, 50}, "label");
  const TbxHandle e2 = form.AddVariable(1, kVarKindEnterable, {90, 0, 100, 50}, "e2", "v2");
  // Objects take the focus when their variables exist; buttons in a look
  // whose buttons do (the default one).
  SetNumbers({"vA", "vB", "bA", "bB", "v1", "v2"});
  saisierec entry(nullptr);
  ASSERT_TRUE(entry.AdoptFormRecord(form.Take()));
  entry.SetFormMethodNumber(200);

  ProcessEventRecord load;
  load.kind = kFormEventLoad;
  entry.HandleEvent(&load);
  EXPECT_EQ(Number("vForm"), 1);
  EXPECT_EQ(entry.GetCurrentObject(), Live(a));  // the first focusable object

  ProcessEventRecord click;
  click.kind = kEventMouseDown;
  click.where = {25, 25};  // inside both buttons: b is on top
  entry.HandleEvent(&click);
  EXPECT_EQ(Number("vB"), 1);
  EXPECT_EQ(Number("vA"), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(entry.fields.hitName + 1), entry.fields.hitName[0]),
            "bB");
  EXPECT_EQ(entry.GetCurrentObject(), Live(b));

  // Tab goes round the focusable objects in list order, once.
  ProcessEventRecord tab;
  tab.kind = kEventKeyDown;
  tab.message = 9;
  std::vector<VFormObject*> order;
  for (int i = 0; i < 4; ++i) {
    entry.HandleEvent(&tab);
    order.push_back(entry.GetCurrentObject());
  }
  EXPECT_EQ(order, (std::vector<VFormObject*>{Live(e1), Live(e2), Live(a), Live(b)}));
  tab.modifiers = 0x0200;  // Shift-Tab goes back
  entry.HandleEvent(&tab);
  EXPECT_EQ(entry.GetCurrentObject(), Live(a));

  ProcessEventRecord close;
  close.kind = kFormEventClose;
  entry.HandleEvent(&close);
  EXPECT_EQ(Number("vForm"), 2);
  EXPECT_EQ(entry.GetCurrentObject(), nullptr);
}

TEST_F(EntryRunTest, TabStopsWhenNothingTakesTheFocus) {
  FormBuilder form(1);
  const TbxHandle only = form.AddVariable(1, kVarKindEnterable, {0, 0, 10, 10}, "e", "v");
  saisierec entry(nullptr);
  ASSERT_TRUE(entry.AdoptFormRecord(form.Take()));
  Live(only)->SetHidden(true, true, 0);
  ProcessEventRecord tab;
  tab.kind = kEventKeyDown;
  tab.message = 9;
  entry.HandleEvent(&tab);  // one round, then stops
  EXPECT_EQ(entry.GetCurrentObject(), nullptr);
}

TEST_F(EntryRunTest, ShortcutsSkipMissingVariablesAndDefaultTakesSubKind28) {
  FormBuilder form(1);
  const TbxHandle missing = form.AddVariable(1, kVarKindButton, {0, 0, 10, 10}, "m", "vMissing");
  FormBuilder::SetByte(missing, kVarShortcutChar, 'k');
  const TbxHandle present = form.AddVariable(1, kVarKindButton, {20, 0, 30, 10}, "p", "vKeyed");
  FormBuilder::SetByte(present, kVarShortcutChar, 'k');
  FormBuilder::SetMethod(present, 203, {4});
  const TbxHandle deflt = form.AddVariable(1, kVarKindDefaultButton, {40, 0, 50, 10}, "d", "vD");
  saisierec entry(nullptr);
  ASSERT_TRUE(entry.AdoptFormRecord(form.Take()));
  ValueCell zero;
  zero.type = kValLong;
  SetVariableValue(nullptr, kVarProcess, tokentest::P("vKeyed"), &zero, nullptr, nullptr);

  ProcessEventRecord key;
  key.kind = kEventKeyDown;
  key.message = 'K';
  EXPECT_EQ(entry.FindShortcutObject(key, false), Live(present));
  EXPECT_EQ(entry.FindShortcutObject(key, true), Live(deflt));
  entry.HandleEvent(&key);
  EXPECT_EQ(Number("vKey"), 1);
  ProcessEventRecord mouse = key;
  mouse.kind = kEventMouseDown;
  EXPECT_EQ(entry.FindShortcutObject(mouse, false), nullptr);
}

// Goes down the stack until fewer than 30000 bytes are left to methods,
// then runs the object's click method there.
bool RunWithLittleStack(VFormObject* object) {
  volatile char pad[2048];
  pad[0] = 1;
  if (InterpreterStackLeft() < 30000) {
    object->RunObjectMethod(4);
    return pad[0] == 1;
  }
  return RunWithLittleStack(object) && pad[0] == 1;
}

TEST_F(EntryRunTest, MethodsRunOnlyWithEnoughStack) {
  FormBuilder form(1);
  const TbxHandle a = form.AddVariable(1, kVarKindButton, {0, 0, 10, 10}, "bA", "bA");
  FormBuilder::SetMethod(a, 201, {4});
  saisierec entry(nullptr);
  ASSERT_TRUE(entry.AdoptFormRecord(form.Take()));
  SetNumbers({"vA"});
  // The stack is measured from the outermost method: one stands in for it.
  InterpreterStackLeft();
  MethodExecContext outer;
  CurrentMethodContext = &outer;
  EXPECT_TRUE(RunWithLittleStack(Live(a)));
  CurrentMethodContext = nullptr;
  EXPECT_EQ(Number("vA"), 0);
  EXPECT_NE(RuntimeErrorCode, 0);
  RuntimeErrorCode = 0;
  Live(a)->RunObjectMethod(4);
  EXPECT_EQ(Number("vA"), 1);
}

TEST_F(EntryRunTest, CodeOfAnUnknownKindIsRefused) {
  FormMethodCode code;
  ASSERT_TRUE(code.Load(201));
  SetNumbers({"vA"});
  const int16_t kind = code.kind;
  code.kind = 0;  // neither layout the language runs
  int32_t result = 5;
  RunFormMethodCode(code, nullptr, nullptr, 4, &result);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(Number("vA"), 0);
  code.kind = kind;
  RunFormMethodCode(code, nullptr, nullptr, 4, nullptr);
  EXPECT_EQ(Number("vA"), 1);
  code.Dispose();
}

TEST(EntryContext, IdleRateBecomesAWait) {
  saisierec entry(nullptr);
  const struct {
    int32_t rate, wait;
  } cases[] = {{-1, 0}, {0, 5}, {1, 1}, {4, 4}, {5, 5}, {60, 5}, {-7, 5}};
  for (const auto& c : cases) {
    entry.fields.idleRate = c.rate;
    EXPECT_EQ(ClampStyleIndex(&entry), c.wait) << c.rate;
  }
}

}  // namespace
