#include "forms/objects/form_frame.h"

#include <gtest/gtest.h>

#include "forms/context/form_test_support.h"
#include "forms/entry/saisierec.h"
#include "forms/objects/form_object_ref.h"
#include "language/values/value_cell.h"
#include "tests/form_builder.h"

namespace {

// A frame whose own method records what it saw and may dispatch again
// from inside, as a method that triggers another event on the frame does.
class ProbeFrame : public VFormFrame {
 public:
  using VFormFrame::VFormFrame;
  int32_t RunObjectMethod(int16_t code) override {
    codes.push_back(code);
    if (nestOnce) {
      nestOnce = false;
      VFrameScriptContext* outer = pending_context();
      DispatchEvent(37);
      outerKept =
          pending_context() == outer && outer && outer->claimed() && outer->claim_depth() == 1;
    }
    return VFormFrame::RunObjectMethod(code);
  }
  std::vector<int16_t> codes;
  bool nestOnce = false;
  bool outerKept = false;
};

class FormFrameTest : public formtest::FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    Method(3, "vS3:=vS3+1");
    Method(4, "vS4:=vS4+1");
    SetNumbers({"vS3", "vS4"});
  }
  // An entry context holding one list box record with a probe frame.
  ProbeFrame* Build(saisierec* entry) {
    FormBuilder form(1);
    const TbxHandle box = form.Add(1, kFormObjListBox, {0, 0, 50, 50}, "box");
    ObjPut16(box, kGridMethod, 0);
    EXPECT_TRUE(entry->AdoptFormRecord(form.Take()));
    delete FormObjectOfRecord(box);
    auto* frame = new ProbeFrame(entry, box, 1);
    ObjPut32(box, kObjLive, int32_t(frame->id()));
    FormEventMask all;
    all.words[0] = all.words[1] = 0xFFFFFFFFu;
    frame->AddSubObject(
        new VSubObjectScriptRef(tokentest::P("c3"), 3, all.words[0], all.words[1], nullptr));
    frame->AddSubObject(
        new VSubObjectScriptRef(tokentest::P("c4"), 4, all.words[0], all.words[1], nullptr));
    return frame;
  }
};

TEST_F(FormFrameTest, ModeOneRunsOnlyTheSubObjectOfItsKey) {
  saisierec entry(nullptr);
  ProbeFrame* frame = Build(&entry);
  frame->SetPendingScriptContext(new VFrameScriptContext(42, nullptr, 1, 3));
  frame->RunPendingScriptContext();
  EXPECT_EQ(Number("vS3"), 1);
  EXPECT_EQ(Number("vS4"), 0);
  EXPECT_EQ(frame->codes, (std::vector<int16_t>{42}));
  EXPECT_EQ(frame->pending_context(), nullptr);  // consumed by its dispatch
  // Mode 0 runs every sub-object; mode 2 none.
  frame->SetPendingScriptContext(new VFrameScriptContext(42, nullptr, 0, 0));
  frame->RunPendingScriptContext();
  EXPECT_EQ(Number("vS3"), 2);
  EXPECT_EQ(Number("vS4"), 1);
  frame->SetPendingScriptContext(new VFrameScriptContext(42, nullptr, 2, 0));
  frame->RunPendingScriptContext();
  EXPECT_EQ(Number("vS3"), 2);
  EXPECT_EQ(Number("vS4"), 1);
  EXPECT_EQ(frame->codes.size(), 3u);
}

TEST_F(FormFrameTest, NestedDispatchLeavesTheOuterContext) {
  saisierec entry(nullptr);
  ProbeFrame* frame = Build(&entry);
  frame->nestOnce = true;
  frame->SetPendingScriptContext(new VFrameScriptContext(42, nullptr, 1, 4));
  frame->RunPendingScriptContext();
  EXPECT_TRUE(frame->outerKept);
  // The inner dispatch raised its own code and ran no sub-object (the
  // context was claimed at the outer depth); the outer ran key 4 once.
  EXPECT_EQ(frame->codes, (std::vector<int16_t>{42, 37}));
  EXPECT_EQ(Number("vS4"), 1);
  EXPECT_EQ(Number("vS3"), 0);
  EXPECT_EQ(frame->pending_context(), nullptr);
}

TEST_F(FormFrameTest, DisabledFrameRunsNoPendingContext) {
  saisierec entry(nullptr);
  ProbeFrame* frame = Build(&entry);
  frame->set_enabled(false);
  frame->SetPendingScriptContext(new VFrameScriptContext(42, nullptr, 0, 0));
  EXPECT_EQ(frame->RunPendingScriptContext(), 0);
  EXPECT_TRUE(frame->codes.empty());
  int32_t result = 9;
  EXPECT_TRUE(frame->FindByKey(4, &result));
  EXPECT_EQ(result, 0);
  EXPECT_FALSE(frame->FindByKey(5, &result));
}

TEST_F(FormFrameTest, AFrameIsMatchedByAVariablePointerOnly) {
  saisierec entry(nullptr);
  ProbeFrame* frame = Build(&entry);
  FormBuilder::PutName(frame->record(), kGridVariableName, "lbRows");
  auto* byVariable = new VFormObjectRef(tokentest::P("lbRows"), false);
  EXPECT_TRUE(frame->MatchesRef(byVariable));
  byVariable->Release();
  // A field pointer never designates a frame.
  ValueCell field;
  field.type = kValPointer;
  VPointerDesc d{};
  d.item.first = 1;
  d.item.second = 1;
  const TbxHandle h = TbxHandleNew(kPointerRecordBytes);
  std::memset(TbxHandleDeref(h), 0, kPointerRecordBytes);
  std::memcpy(TbxHandleDeref(h), &d, sizeof d);
  SetCellHandle(field, h);
  auto* byField = new VFormObjectRef(&field, nullptr);
  EXPECT_TRUE(byField->IsFieldPointer());
  EXPECT_FALSE(frame->MatchesRef(byField));
  byField->Release();
  ValueClear(&field);
}

}  // namespace
