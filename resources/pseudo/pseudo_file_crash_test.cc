// Crash safety of the update: a write failure is injected at each write of an
// update in turn, then the file is reopened; it must hold every resource of
// the last completed update (or of the new one, when the failure came after
// it was committed), and its space must check.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "resources/pseudo/pseudo_file_test_support.h"

namespace {

using namespace pseudo_test;

using Content = std::map<std::pair<TbxResType, int16_t>, std::string>;

Content ReadContent(int16_t ref) {
  Content c;
  PseudoUseResFile(ref);
  for (int16_t t = 1; t <= PseudoCountTypes(); ++t) {
    const TbxResType type = PseudoGetIndType(t);
    for (int16_t i = 1; i <= PseudoCountResources(type, true); ++i) {
      int16_t id = 0;
      PseudoGetIndResInfo(type, i, &id);
      TbxHandle h = PseudoGet1IndResource(type, i, true);
      c[{type, id}] = h ? DataOf(h) : "<error " + std::to_string(ResErrorCode) + ">";
    }
  }
  return c;
}

class PseudoCrashTest : public PseudoTest, public testing::WithParamInterface<bool> {
 protected:
  // The last completed update: a few resources, one hidden.
  void MakeCommitted() {
    const int16_t ref = Create("Crash.QzB");
    ASSERT_GT(ref, 0);
    for (int16_t id = 1; id <= 5; ++id) {
      PseudoAddResource(NewData("old " + std::to_string(id) + std::string(size_t(id) * 30, '.')),
                        kText, id);
    }
    TbxHandle hidden = NewData("hidden old value");
    PseudoAddResource(hidden, kLong, 1);
    PseudoSetResourceHidden(hidden, false);
    ASSERT_EQ(PseudoCloseResFile(ref, true), kNoErr);
    committedBytes_ = ReadBytes("Crash.QzB");
    const int16_t check = Open("Crash.QzB", true);
    committed_ = ReadContent(check);
    PseudoCloseResFile(check, false);
  }

  // The changes of the update under test: replace, rewrite, remove, add
  // (with `large`, enough to move the map past its area; without, the map
  // keeps the size of its area), and a direct write.
  void MakeChanges(int16_t ref) {
    PseudoUseResFile(ref);
    if (hideOnly_) {
      MakeHideChanges();
      return;
    }
    PseudoAddResource(NewData("replaced 1"), kText, 1);
    TbxHandle two = PseudoGet1Resource(kText, 2);
    TbxHandleSetSize(two, 500);
    std::memset(TbxHandleDeref(two), 'W', 500);
    PseudoWriteResource(two);
    PseudoRemoveResourceByID(kText, 3, true);
    for (int16_t id = 100; id < (large_ ? 160 : 102); ++id) {
      PseudoAddResource(NewData("new " + std::to_string(id)), kText, id);
    }
    PseudoWriteResourceNow(direct_, kText, 4);
  }

  // Changes of the hidden state only: the hidden resource made plain, two
  // plain ones hidden (one with the second key).  Every block changes its
  // bytes while the map keeps its size.
  void MakeHideChanges() {
    PseudoSetResourceProtected(PseudoGet1IndResource(kLong, 1, true), false);
    PseudoSetResourceHidden(PseudoGet1Resource(kText, 2), false);
    PseudoSetResourceHidden(PseudoGet1Resource(kText, 5), true);
  }

  Content Expected() {
    if (expected_.empty()) {
      WriteBytes("Crash.QzB", committedBytes_);
      const int16_t ref = Open("Crash.QzB");
      MakeChanges(ref);
      PseudoCloseResFile(ref, true);
      const int16_t check = Open("Crash.QzB", true);
      expected_ = ReadContent(check);
      PseudoCloseResFile(check, false);
    }
    return expected_;
  }

  void TearDown() override {
    TbxHandleDispose(direct_);
    PseudoTest::TearDown();
  }

  bool large_ = true;
  bool hideOnly_ = false;
  TbxHandle direct_ = NewData("direct 4");
  std::vector<uint8_t> committedBytes_;
  Content committed_;
  Content expected_;
};

TEST_P(PseudoCrashTest, EveryWriteOfAnUpdateCanFail) {
  large_ = GetParam();
  MakeCommitted();
  ASSERT_EQ(committed_.size(), 6u);
  const Content updated = Expected();
  ASSERT_EQ(updated.size(), 6u - 1 + (large_ ? 60 : 2));

  // Count the writes of the update itself.
  WriteBytes("Crash.QzB", committedBytes_);
  int16_t ref = Open("Crash.QzB");
  MakeChanges(ref);
  const int64_t before = tbx::FileWriteCount();
  ASSERT_EQ(PseudoUpdateResFile(ref), kNoErr);
  const int64_t writes = tbx::FileWriteCount() - before;
  PseudoCloseResFile(ref, false);
  ASSERT_GT(writes, 5);

  for (bool persistent : {true, false}) {
    for (int64_t n = 1; n <= writes; ++n) {
      SCOPED_TRACE("write " + std::to_string(n) + (persistent ? " and all after it" : " alone"));
      WriteBytes("Crash.QzB", committedBytes_);
      ref = Open("Crash.QzB");
      ASSERT_GT(ref, 0);
      MakeChanges(ref);
      // A persistent failure is a crash: nothing more reaches the disk, not
      // even the close.  A single failure ends the update; the file is then
      // closed without update.
      tbx::FailFileWrite(n, persistent ? kIOErr : kDskFulErr, persistent);
      const OSErr result = PseudoUpdateResFile(ref);
      PseudoCloseResFile(ref, false);
      tbx::ResetFileControls();

      ref = Open("Crash.QzB", true);
      ASSERT_GT(ref, 0) << "reopen: " << ResErrorCode;
      const Content now = ReadContent(ref);
      EXPECT_TRUE(now == committed_ || now == updated) << "update result " << result;
      if (result != kNoErr && !persistent) {
        EXPECT_EQ(now, committed_);
      }
      EXPECT_TRUE(PseudoCheckSpace(nullptr, nullptr)) << ResErrorCode;
      PseudoCloseResFile(ref, false);
    }
  }
}

// Hiding and unhiding rewrite a block with other bytes: a crash at any write
// leaves the old state or the new one, never scrambled bytes under an entry
// the stored map calls plain (or the reverse).
TEST_F(PseudoCrashTest, EveryWriteOfAHideOrUnhideCanFail) {
  hideOnly_ = true;
  MakeCommitted();
  const Content updated = Expected();
  ASSERT_EQ(updated, committed_) << "the data read back do not change";

  WriteBytes("Crash.QzB", committedBytes_);
  int16_t ref = Open("Crash.QzB");
  MakeChanges(ref);
  const int64_t before = tbx::FileWriteCount();
  ASSERT_EQ(PseudoUpdateResFile(ref), kNoErr);
  const int64_t writes = tbx::FileWriteCount() - before;
  PseudoCloseResFile(ref, false);
  ASSERT_GT(writes, 3);

  for (bool persistent : {true, false}) {
    for (int64_t n = 1; n <= writes; ++n) {
      SCOPED_TRACE("write " + std::to_string(n) + (persistent ? " and all after it" : " alone"));
      WriteBytes("Crash.QzB", committedBytes_);
      ref = Open("Crash.QzB");
      MakeChanges(ref);
      tbx::FailFileWrite(n, persistent ? kIOErr : kDskFulErr, persistent);
      PseudoUpdateResFile(ref);
      PseudoCloseResFile(ref, false);
      tbx::ResetFileControls();

      ref = Open("Crash.QzB", true);
      ASSERT_GT(ref, 0) << "reopen: " << ResErrorCode;
      EXPECT_EQ(ReadContent(ref), committed_);
      EXPECT_TRUE(PseudoCheckSpace(nullptr, nullptr)) << ResErrorCode;
      PseudoCloseResFile(ref, false);
    }
  }
}

TEST_P(PseudoCrashTest, AFailedUpdateCanBeRepeated) {
  large_ = GetParam();
  MakeCommitted();
  const Content updated = Expected();
  for (int64_t n = 1; n <= 8; ++n) {
    WriteBytes("Crash.QzB", committedBytes_);
    const int16_t ref = Open("Crash.QzB");
    MakeChanges(ref);
    tbx::FailFileWrite(n, kDskFulErr);
    PseudoUpdateResFile(ref);
    tbx::ResetFileControls();
    EXPECT_EQ(PseudoUpdateResFile(ref), kNoErr) << n;
    PseudoCloseResFile(ref, false);
    const int16_t check = Open("Crash.QzB", true);
    EXPECT_EQ(ReadContent(check), updated) << n;
    EXPECT_TRUE(PseudoCheckSpace(nullptr, nullptr)) << n;
    PseudoCloseResFile(check, false);
  }
}

TEST_P(PseudoCrashTest, ReadFailuresAreRetriedOnceAndReported) {
  MakeCommitted();
  const int16_t ref = Open("Crash.QzB", true);
  // One I/O error: the retry (after 10 ticks on the fake clock) reads it.
  const uint32_t ticks = TbxTickCount();
  tbx::FailFileRead(1, kIOErr);
  EXPECT_EQ(DataOf(PseudoGet1Resource(kText, 1)), committed_.at({kText, 1}));
  EXPECT_EQ(TbxTickCount() - ticks, 10u);
  // Persistent: reported, nothing returned.
  tbx::FailFileRead(1, kIOErr, true);
  EXPECT_FALSE(PseudoGet1Resource(kText, 2));
  EXPECT_EQ(ResErrorCode, kIOErr);
  tbx::ResetFileControls();
  EXPECT_EQ(DataOf(PseudoGet1Resource(kText, 2)), committed_.at({kText, 2}));
  PseudoCloseResFile(ref, false);
}

INSTANTIATE_TEST_SUITE_P(MapMovesOrStays, PseudoCrashTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                           return info.param ? std::string("MapMoves") : std::string("MapStays");
                         });

}  // namespace
