// The structure stamp made and raised, and the compiled state of a file by
// the resources it holds, with the current file put back.
#include "resources/runtime/compiled_structure.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "resources/pseudo/pseudo_errors.h"
#include "resources/pseudo/pseudo_file_test_support.h"
#include "resources/pseudo/pseudo_manager.h"

namespace {

class CompiledStructureTest : public pseudo_test::PseudoTest {
 protected:
  static void Add(TbxResType type, int16_t id, std::vector<uint8_t> bytes = {0}) {
    TbxHandle h = TbxHandleNew(int32_t(bytes.size()));
    std::memcpy(TbxHandleDeref(h), bytes.data(), bytes.size());
    ASSERT_EQ(PseudoAddResource(h, type, id), 0);
  }
  // Closes the file with an update and opens it again: nothing loaded.
  int16_t Reopen(int16_t ref) {
    EXPECT_EQ(PseudoCloseResFile(ref, true), 0);
    return PseudoOpenResFile(FileSpecOf("S.QzB"), false);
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

// The stamp's events heard by the file's watchers: "2" added, "1" written,
// "3" removed.
std::vector<std::string> gStampEvents;
void WatchTheStamp(TbxResType type, int16_t id, int16_t event) {
  if (type == TbxFourCC("QzQz") && id == 2) gStampEvents.push_back(std::to_string(event));
}

// A write that fails (the file's space cannot be read, so the fresh bytes
// find no room) leaves the stamp as it was: none when there was none, the old
// size and bytes when it was short, the old count when it was whole.
TEST_F(CompiledStructureTest, AFailedWriteLeavesTheStampAsItWas) {
  // A file whose first bitmap page has one free unit left, the bits of the
  // next page still on disk: adding the stamp takes that unit, reading the
  // first page, and writing it must read the next.
  int16_t ref = Create("S.QzB");
  ASSERT_GT(ref, 0);
  TbxHandle gap = TbxHandleNew(1);
  ASSERT_EQ(PseudoAddResource(gap, TbxFourCC("TEXT"), 1), 0);
  Add(TbxFourCC("TEXT"), 2, std::vector<uint8_t>(300000));
  ASSERT_EQ(PseudoUpdateResFile(ref), 0);
  ASSERT_EQ(PseudoRemoveResource(gap), 0);
  TbxHandleDispose(gap);
  ref = Reopen(ref);
  ASSERT_GT(ref, 0);
  PseudoManagerHooks hooks;
  hooks.notify_watchers = WatchTheStamp;
  SetPseudoManagerHooks(hooks);
  gStampEvents.clear();
  tbx::FailFileRead(2, kIOErr, true);
  EXPECT_EQ(TouchStructureStamp(), kIOErr);
  EXPECT_EQ(ResErrorCode, kIOErr);
  tbx::ResetFileControls();
  EXPECT_EQ(gStampEvents, (std::vector<std::string>{"2", "3"}))
      << "added, not written, taken out again";
  EXPECT_EQ(PseudoCountResources(TbxFourCC("QzQz"), true), 0) << "no stamp was made";

  // Reopened, the file reads its first bitmap page again when the write
  // looks for room: the stamp, read before, is all there is to read before.
  Add(TbxFourCC("QzQz"), 2, {7, 9});
  ref = Reopen(ref);
  ASSERT_GT(ref, 0);
  TbxHandle h = PseudoGet1Resource(TbxFourCC("QzQz"), 2);
  ASSERT_TRUE(h);
  tbx::FailFileRead(1, kIOErr, true);
  EXPECT_EQ(TouchStructureStamp(), kIOErr);
  tbx::ResetFileControls();
  h = PseudoGet1Resource(TbxFourCC("QzQz"), 2);
  ASSERT_TRUE(h);
  ASSERT_EQ(TbxHandleGetSize(h), 2) << "a short stamp keeps its size";
  EXPECT_EQ(std::vector<uint8_t>(static_cast<uint8_t*>(TbxHandleDeref(h)),
                                 static_cast<uint8_t*>(TbxHandleDeref(h)) + 2),
            (std::vector<uint8_t>{7, 9}));

  ASSERT_EQ(TouchStructureStamp(), 0);
  const int32_t whole = Stamp();
  ref = Reopen(ref);
  ASSERT_GT(ref, 0);
  ASSERT_EQ(Stamp(), whole);
  tbx::FailFileRead(1, kIOErr, true);
  EXPECT_EQ(TouchStructureStamp(), kIOErr);
  tbx::ResetFileControls();
  EXPECT_EQ(Stamp(), whole);
  // The file as updated holds the stamp the last good write gave it.
  ASSERT_EQ(PseudoUpdateResFile(ref), 0);
  PseudoCloseResFile(ref, false);
  ASSERT_GT(PseudoOpenResFile(FileSpecOf("S.QzB"), false), 0);
  EXPECT_EQ(Stamp(), whole);
}

TEST_F(CompiledStructureTest, TheCompiledStateFollowsTheCodeResources) {
  const int16_t other = Create("Other.QzB");
  ASSERT_GT(other, 0);
  struct Case {
    bool vart, code, native;
    int16_t kind;
  } cases[] = {
      {false, true, true, kNotCompiled},
      {true, false, false, kCompiledWithoutCode},
      {true, true, true, kCompiledNativeCode},
      {true, true, false, kNotCompiled},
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
