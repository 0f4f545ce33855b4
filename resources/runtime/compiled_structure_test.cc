// The structure stamp made and raised, and the compiled state of a file by
// the resources it holds, with the current file put back.
#include "resources/runtime/compiled_structure.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "resources/pseudo/pseudo_file_test_support.h"

namespace {

class CompiledStructureTest : public pseudo_test::PseudoTest {
 protected:
  static void Add(TbxResType type, int16_t id, std::vector<uint8_t> bytes = {0}) {
    TbxHandle h = TbxHandleNew(int32_t(bytes.size()));
    std::memcpy(TbxHandleDeref(h), bytes.data(), bytes.size());
    ASSERT_EQ(PseudoAddResource(h, type, id), 0);
  }
  static int32_t Stamp() {
    TbxHandle h = PseudoGet1Resource(TbxFourCC("QzQz"), 2);
    if (!h || TbxHandleGetSize(h) != 4) return -1000;
    int32_t v;
    std::memcpy(&v, TbxHandleDeref(h), 4);
    return v;
  }
};

TEST_F(CompiledStructureTest, TheStampIsMadeHoldingZeroThenRaised) {
  const int16_t ref = Create("S.QzB");
  ASSERT_GT(ref, 0);
  EXPECT_EQ(TouchStructureStamp(), 0);
  EXPECT_EQ(Stamp(), 0);
  EXPECT_EQ(TouchStructureStamp(), 0);
  EXPECT_EQ(Stamp(), 1);
  ASSERT_EQ(PseudoUpdateResFile(ref), 0);
  PseudoCloseResFile(ref, false);
  const int16_t again = PseudoOpenResFile(FileSpecOf("S.QzB"), false);
  ASSERT_GT(again, 0);
  EXPECT_EQ(Stamp(), 1) << "written into the file";
  // A short stamp is widened before it is raised.
  TbxHandle h = PseudoGet1Resource(TbxFourCC("QzQz"), 2);
  TbxHandleSetSize(h, 2);
  std::memset(TbxHandleDeref(h), 0, 2);
  EXPECT_EQ(TouchStructureStamp(), 0);
  EXPECT_EQ(Stamp(), 1);
  PseudoCloseResFile(again, false);
}

TEST_F(CompiledStructureTest, TheCompiledStateFollowsTheCodeResources) {
  const int16_t other = Create("Other.QzB");
  ASSERT_GT(other, 0);
  struct Case {
    bool vart, code, native;
    int16_t kind;
  } cases[] = {
      {false, true, true, kNotCompiled},  {true, false, false, kCompiledWithoutCode},
      {true, true, true, kCompiledNativeCode}, {true, true, false, kNotCompiled},
  };
  int n = 0;
  for (const Case& c : cases) {
    const int16_t ref = Create("C" + std::to_string(n++) + ".QzB");
    ASSERT_GT(ref, 0);
    if (c.vart) Add(TbxFourCC("VART"), 0);
    if (c.code) Add(TbxFourCC("CCQz"), 128);
    if (c.native) Add(TbxFourCC("MX86"), 128);
    EXPECT_EQ(IsStructureCompiledWithoutCode(), c.kind == kCompiledWithoutCode) << n;
    PseudoUseResFile(other);
    EXPECT_EQ(GetCompiledCodeKind(ref), c.kind) << n;
    EXPECT_EQ(PseudoCurResFile(), other) << "the current file is put back";
    PseudoCloseResFile(ref, false);
  }
  EXPECT_EQ(GetCompiledCodeKind(999), kNotCompiled);
  EXPECT_EQ(PseudoCurResFile(), other);
  PseudoCloseResFile(other, false);
}

}  // namespace
