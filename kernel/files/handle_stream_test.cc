#include "kernel/files/handle_stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kernel/containers/memory_mgr.h"
#include "platform/tbx_memory.h"

namespace {

class HandleStreamTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(CreateGlobalMemoryMgr()); }
  void TearDown() override {
    if (handle_) GetMemoryMgr()->DisposeHandle(handle_);
    DeleteGlobalMemoryMgr();
  }
  VMemoryMgr* Mgr() { return GetMemoryMgr(); }
  void Fill(const std::string& text) {
    handle_ = Mgr()->NewHandleFromData(text.data(), int32_t(text.size()));
  }
  std::string Text() {
    std::string out(size_t(Mgr()->GetHandleSize(handle_)), '\0');
    bool locked = Mgr()->IsHandleLocked(handle_);
    if (!out.empty()) std::memcpy(out.data(), Mgr()->LockHandle(handle_), out.size());
    if (!locked) Mgr()->UnlockHandle(handle_);
    return out;
  }

  TbxHandle handle_;
};

TEST_F(HandleStreamTest, AVariableWithoutAHandleGetsANewEmptyOne) {
  VHandleStream s(&handle_);
  ASSERT_TRUE(handle_);
  EXPECT_EQ(s.GetHandle(), handle_);
  EXPECT_EQ(Mgr()->GetHandleSize(handle_), 0);
  EXPECT_EQ(s.GetError(), kFileErrNotOpen);
}

TEST_F(HandleStreamTest, AHandleMadeForANullAddressDiesWithTheStream) {
  int64_t before = tbx::LiveHandleCount();
  {
    VHandleStream s(nullptr);
    ASSERT_TRUE(s.GetHandle());
    ASSERT_EQ(s.OpenWriting(), 0);
    EXPECT_EQ(s.PutLong(1), 0);
  }  // closed by nobody: the destructor unlocks and frees
  EXPECT_EQ(tbx::LiveHandleCount(), before);
  // A caller's handle is never freed.
  Fill("abc");
  {
    VHandleStream s(&handle_);
  }
  EXPECT_EQ(Text(), "abc");
}

TEST_F(HandleStreamTest, OneByteGrowsTheHandleBy1024AndSetEndCutsIt) {
  for (bool setEnd : {true, false}) {
    if (handle_) Mgr()->DisposeHandle(handle_);
    handle_ = TbxHandle{};
    VHandleStream s(&handle_);
    ASSERT_EQ(s.OpenWriting(), 0);
    EXPECT_EQ(s.PutByte('x'), 0);
    EXPECT_EQ(Mgr()->GetHandleSize(handle_), 1025);
    EXPECT_EQ(s.GetSize(), 1);
    EXPECT_TRUE(Mgr()->IsHandleLocked(handle_));
    EXPECT_EQ(s.CloseWriting(setEnd), 0);
    EXPECT_FALSE(Mgr()->IsHandleLocked(handle_));
    EXPECT_EQ(Mgr()->GetHandleSize(handle_), setEnd ? 1 : 1025);
    EXPECT_EQ(s.GetError(), kFileErrNotOpen);
  }
}

TEST_F(HandleStreamTest, WritingOverwritesFromTheStartAndKeepsWhatLiesBeyond) {
  Fill("ABCDEF");
  VHandleStream s(&handle_);
  ASSERT_EQ(s.OpenWriting(), 0);
  EXPECT_EQ(s.GetSize(), 6);
  EXPECT_EQ(s.PutData("xy", 2), 0);
  EXPECT_EQ(s.GetPos(), 2);
  EXPECT_EQ(s.CloseWriting(true), 0);
  EXPECT_EQ(Text(), "xyCDEF");
}

TEST_F(HandleStreamTest, OpeningAndTransfersInTheWrongStateGiveTheirCodes) {
  Fill("abc");
  VHandleStream s(&handle_);
  int32_t n = 1;
  char c;
  EXPECT_EQ(s.DoGetData(&c, &n), kFileErrNotOpen);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(s.DoPutData("a", 1), kFileErrNotOpenForWriting);
  EXPECT_EQ(s.GetPos(), -1);
  EXPECT_EQ(s.CloseReading(), kFileErrNotOpen);  // the pending error

  ASSERT_EQ(s.OpenReading(), 0);
  EXPECT_TRUE(Mgr()->IsHandleLocked(handle_));
  EXPECT_EQ(s.OpenReading(), kFileErrAlreadyOpen);
  EXPECT_EQ(s.OpenWriting(), kFileErrAlreadyOpen);
  EXPECT_EQ(s.GetError(), 0);  // a refused open leaves the open stream alone
  EXPECT_EQ(s.DoPutData("a", 1), kFileErrNotOpenForWriting);
  EXPECT_EQ(s.SetSize(1), kFileErrNotOpenForWriting);
  EXPECT_EQ(s.CloseWriting(true), kFileErrNotOpenForWriting);
  EXPECT_EQ(s.CloseReading(), 0);
  EXPECT_FALSE(Mgr()->IsHandleLocked(handle_));

  ASSERT_EQ(s.OpenWriting(), 0);
  n = 1;
  EXPECT_EQ(s.DoGetData(&c, &n), kFileErrOpenForWriting);
  EXPECT_EQ(s.CloseReading(), kFileErrOpenForWriting);
  EXPECT_EQ(s.CloseWriting(false), 0);

  // Someone else holds the handle locked.
  Mgr()->LockHandle(handle_);
  EXPECT_EQ(s.OpenWriting(), kFileErrHandleLocked);
  EXPECT_EQ(s.GetError(), kFileErrNotOpen);
  // Reading it is fine, and the caller's lock outlives the stream's reading.
  ASSERT_EQ(s.OpenReading(), 0);
  EXPECT_EQ(s.GetByte(), 'a');
  EXPECT_EQ(s.CloseReading(), 0);
  EXPECT_TRUE(Mgr()->IsHandleLocked(handle_));
  Mgr()->UnlockHandle(handle_);
}

TEST_F(HandleStreamTest, WithoutAHandleEveryOpenGives208) {
  tbx::FailAllocation(1, true);
  VHandleStream s(&handle_);
  tbx::FailAllocation(0);
  EXPECT_FALSE(handle_);
  EXPECT_EQ(s.OpenReading(), kFileErrNotFound);
  EXPECT_EQ(s.OpenWriting(), kFileErrNotFound);
  EXPECT_EQ(s.PutByte(1), kFileErrNotOpen);
}

TEST_F(HandleStreamTest, AnEmptyHandleReadsAsNoBytes) {
  handle_ = Mgr()->NewEmptyHandle();
  VHandleStream s(&handle_);
  ASSERT_EQ(s.OpenReading(), 0);
  EXPECT_EQ(s.GetSize(), 0);
  EXPECT_EQ(s.GetByte(), 0);
  EXPECT_EQ(s.GetError(), kFileErrEndOfData);
  EXPECT_EQ(s.CloseReading(), kFileErrEndOfData);
}

TEST_F(HandleStreamTest, APositionPastTheEndReadsNothing) {
  Fill("abcdef");
  VHandleStream s(&handle_);
  ASSERT_EQ(s.OpenReading(), 0);
  const int32_t kPositions[] = {6, 7, 100000};
  for (int32_t position : kPositions) {
    EXPECT_EQ(s.SetPos(position), 0);
    char buffer[4] = {'?', '?', '?', '?'};
    int32_t n = 4;
    EXPECT_EQ(s.DoGetData(buffer, &n), kFileErrEndOfData) << position;
    EXPECT_EQ(n, 0) << position;
    EXPECT_EQ(buffer[0], '?');
    EXPECT_EQ(s.GetPos(), position);
  }
  // A negative position is refused and reads stay inside the handle.
  EXPECT_EQ(s.SetPos(2), 0);
  EXPECT_EQ(s.SetPos(-3), kFileErrEndOfData);
  EXPECT_EQ(s.GetPos(), 2);
  s.SetError(0);
  EXPECT_EQ(s.GetByte(), 'c');
}

TEST_F(HandleStreamTest, AWritePastTheEndZeroFillsTheGap) {
  Fill("abc");
  VHandleStream s(&handle_);
  ASSERT_EQ(s.OpenWriting(), 0);
  EXPECT_EQ(s.SetPos(8), 0);  // past the handle: the write grows it
  EXPECT_EQ(s.PutByte('z'), 0);
  EXPECT_EQ(s.SetPos(1500), 0);  // past the logical end, inside the slack
  EXPECT_EQ(s.PutByte('y'), 0);
  EXPECT_EQ(s.GetSize(), 1501);
  EXPECT_EQ(s.CloseWriting(true), 0);
  std::string want = "abc" + std::string(5, '\0') + "z" + std::string(1500 - 9, '\0') + "y";
  EXPECT_EQ(Text(), want);
}

TEST_F(HandleStreamTest, AFailedResizeIsAnErrorAndTheHandleKeepsItsData) {
  // Once and persistently: every resize that grows the handle is refused.
  for (bool persistent : {false, true}) {
    SCOPED_TRACE(persistent);
    if (handle_) Mgr()->DisposeHandle(handle_);
    Fill("abc");
    VHandleStream s(&handle_);
    ASSERT_EQ(s.OpenWriting(), 0);
    tbx::FailAllocation(1, persistent);
    EXPECT_EQ(s.PutData("0123456789", 10), kFileErrCannotGrow);
    EXPECT_EQ(s.GetPos(), -1);  // an error above 200
    EXPECT_EQ(s.GetSize(), 3);
    EXPECT_EQ(s.PutByte('!'), kFileErrCannotGrow);  // kept, nothing more written
    tbx::FailAllocation(0);
    EXPECT_EQ(s.CloseWriting(true), kFileErrCannotGrow);
    EXPECT_EQ(Text(), "abc");

    // A growth refused at SetSize alone is reported too.
    ASSERT_EQ(s.OpenWriting(), 0);
    tbx::FailAllocation(1, persistent);
    EXPECT_EQ(s.SetSize(5000), kFileErrCannotGrow);
    tbx::FailAllocation(0);
    EXPECT_EQ(s.GetSize(), 3);
    EXPECT_EQ(s.SetSize(2), 0);
    EXPECT_EQ(s.CloseWriting(true), 0);
    EXPECT_EQ(Text(), "ab");
  }
}

TEST_F(HandleStreamTest, TheFindsSearchTheBytesWritten) {
  VHandleStream s(&handle_);
  s.SetByteOrders(1, 2);
  ASSERT_EQ(s.OpenWriting(), 0);
  s.PutLong(0x0A0B0C0D);
  s.PutWord(0x0B0C);
  EXPECT_EQ(s.SetPos(1), 0);
  EXPECT_EQ(s.FindWord(0x0B0C), 3);
  EXPECT_EQ(s.FindLong(0x0C0D0B0C), 6);
  EXPECT_EQ(s.FindByte(0), 0);  // the slack beyond the written end is not searched
  EXPECT_EQ(s.CloseWriting(true), 0);
}

}  // namespace
