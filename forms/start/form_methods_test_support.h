// The fixture of the tests that run method text on a live form: the
// program's command names, syntax and executor, the forms' services, and a
// sample form whose entry context the method runs in, as the form's event
// would run it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/builtin/method_text_test_support.h"
#include "commands/host/plugin_callback.h"
#include "forms/entry/saisierec.h"
#include "forms/records/form_records.h"
#include "forms/start/forms_start.h"
#include "kernel/system/host_services.h"
#include "language/tokens/method_code.h"
#include "platform/tbx_memory.h"
#include "tests/form_builder.h"

namespace form_methods_test {

using method_text_test::MethodTextTest;

class FormObjectMethodsTest : public MethodTextTest {
 protected:
  void SetUp() override {
    MethodTextTest::SetUp();
    SetHostServiceEntry(&PluginCallback);
    InstallFormsServices();
  }
  void TearDown() override {
    RemoveFormsServices();
    SetHostServiceEntry(nullptr);
    MethodTextTest::TearDown();
  }
  // Runs the text while the entry handles an event: its form is the one the
  // commands act on.
  void RunOn(saisierec* entry, const std::string& text) {
    saisierec::EventScope scope(entry);
    Run(text);
  }
  // Stores text (lines split at CR) as method resource number.
  void Method(int16_t number, const std::string& text) {
    TbxHandle lines = TokenizeTextLines(Tree(), reinterpret_cast<const unsigned char*>(text.data()),
                                        int32_t(text.size()));
    TbxHandle packed = PackTokenizedLines(lines, true);
    std::vector<uint8_t> bytes(size_t(TbxHandleGetSize(packed)));
    std::memcpy(bytes.data(), TbxHandleDeref(packed), bytes.size());
    TbxHandleDispose(packed);
    AddPseudo(TbxFourCC("CCQz"), number, bytes);
  }
  static int16_t TextFont(TbxHandle h) { return ObjGet16(h, kTextFontNumber); }
  static bool StateBit(TbxHandle h) { return (ObjGet8(h, kObjFlags) & 1) != 0; }
};

// A form of two pages: two static texts and a button on page 1, an
// enterable variable on page 2.
struct SampleForm {
  FormBuilder form{2};
  TbxHandle title, note, go, count;
  saisierec entry{nullptr};
  SampleForm() {
    title = form.Add(1, kFormObjText, {10, 20, 30, 120}, "tTitle");
    note = form.Add(1, kFormObjText, {40, 5, 60, 80}, "tNote");
    go = form.AddVariable(1, kVarKindButton, {70, 30, 90, 110}, "bGo", "bGo");
    count = form.AddVariable(2, kVarKindEnterable, {5, 200, 25, 260}, "vCount", "vCount");
    EXPECT_TRUE(entry.AdoptFormRecord(form.Take()));
  }
};

}  // namespace form_methods_test
