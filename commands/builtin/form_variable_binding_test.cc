// Binding a form's variable objects through the host's request routine: the
// objects bound and those left alone, the encoded name, the request asked,
// and nothing at all without the routine.
#include "commands/builtin/form_variable_binding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "language/forms/object_records.h"
#include "language/runtime/command_call.h"
#include "platform/tbx_memory.h"

namespace {

std::vector<std::string> gAsked;
std::vector<int16_t> gCodes;

void Resolver(HostRequest* request) {
  const std::string name(reinterpret_cast<const char*>(request->name + 1), request->name[0]);
  gAsked.push_back(name);
  gCodes.push_back(HostRequestCode);
  request->result = name == "UNKNOWN" ? 0 : 0x11223344;
}

class FormVariableBindingTest : public testing::Test {
 protected:
  void SetUp() override {
    gAsked.clear();
    gCodes.clear();
    form_ = NewFormRecord();
    TbxHandleSetSize(form_, kFormPages + 8 * 2);
  }
  void TearDown() override {
    HostRuntimeHook = nullptr;
    for (int page = 0; page < 2; ++page)
      ObjectTreeDispose(ObjGetHandle(form_, kFormPages + 8 * page));
    TbxHandleDispose(form_);
  }
  // Appends a variable object (or another kind) named name to page.
  TbxHandle Add(int page, uint8_t kind, const std::string& name, uint8_t displayType = 0,
                uint8_t flags = 0) {
    const TbxHandle o = kind == kFormObjVariable ? NewVariableObjectRecord()
                                                 : NewObjectRecord(kind, kVariableRecordSize);
    unsigned char n[32] = {uint8_t(name.size())};
    std::memcpy(n + 1, name.data(), name.size());
    ObjPutBytes(o, kVarName, n, 32);
    ObjPutBytes(o, kVarSubKind, &displayType, 1);
    ObjPutBytes(o, kObjFlags, &flags, 1);
    const int32_t at = kFormPages + 8 * page;
    const TbxHandle last = ObjGetHandle(form_, at + 4);
    if (last) {
      ObjPutHandle(last, kObjNext, o);
    } else {
      ObjPutHandle(form_, at, o);
    }
    ObjPutHandle(form_, at + 4, o);
    ObjPut16(form_, kFormPageCount,
             int16_t(std::max<int>(ObjGet16(form_, kFormPageCount), page + 1)));
    return o;
  }
  static std::vector<uint8_t> NameBytes(TbxHandle o) {
    const auto* p = static_cast<const uint8_t*>(TbxHandleDeref(o)) + kVarName;
    return std::vector<uint8_t>(p, p + 7);
  }
  TbxHandle form_;
};

TEST_F(FormVariableBindingTest, VariableObjectsOfEveryPageAreBound) {
  const TbxHandle plain = Add(0, kFormObjVariable, "vTotal");
  const TbxHandle object = Add(0, kFormObjVariable, "oList", 0, 0x04);
  const TbxHandle area = Add(1, kFormObjVariable, "area", 11);
  const TbxHandle text = Add(1, kFormObjText, "label");
  const TbxHandle unknown = Add(1, kFormObjVariable, "unknown");
  TbxHandleLock(plain);
  HostRuntimeHook = &Resolver;
  BindFormVariables(form_);
  EXPECT_EQ(gAsked, (std::vector<std::string>{"VTOTAL", "OLIST", "UNKNOWN"}));
  EXPECT_EQ(gCodes, (std::vector<int16_t>{kHostRequestVariable, kHostRequestObjectVariable,
                                          kHostRequestVariable}));
  EXPECT_EQ(NameBytes(plain), (std::vector<uint8_t>{5, 3, 0x44, 0x33, 0x22, 0x11, 'v'}));
  EXPECT_NE(TbxHandleGetState(plain) & kTbxHandleLocked, 0) << "its lock state is kept";
  EXPECT_EQ(NameBytes(object)[1], 3);
  EXPECT_EQ(NameBytes(area)[1], 'a') << "a plug-in area keeps its name";
  EXPECT_EQ(NameBytes(text)[1], 'l');
  EXPECT_EQ(NameBytes(unknown)[1], 'u') << "a name the host does not know stays";
  // Bound once: a second pass asks nothing for the encoded ones.
  gAsked.clear();
  BindFormVariables(form_);
  EXPECT_EQ(gAsked, (std::vector<std::string>{"UNKNOWN"}));
}

TEST_F(FormVariableBindingTest, WithoutTheHostsRoutineNothingChanges) {
  const TbxHandle plain = Add(0, kFormObjVariable, "vTotal");
  BindFormVariables(form_);
  EXPECT_TRUE(gAsked.empty());
  EXPECT_EQ(NameBytes(plain)[1], 'v');
  EXPECT_FALSE(BindObjectVariable(plain));
}

}  // namespace
