#include "kernel/values/object.h"

#include <gtest/gtest.h>

#include <cstring>

#include "kernel/containers/memory_mgr.h"
#include "kernel/files/handle_stream.h"
#include "kernel/files/vstream.h"
#include "platform/tbx_memory.h"

namespace {

struct Counted : VObject, IRefCountable {
  explicit Counted(int* deaths, int* countAtDeath) : deaths_(deaths), atDeath_(countAtDeath) {}
  ~Counted() override {
    ++*deaths_;
    *atDeath_ = GetRefCount();
  }
  int* deaths_;
  int* atDeath_;
};

TEST(RefCountable, CountsFromOneAndIsDeletedAtZero) {
  int deaths = 0, atDeath = -1;
  auto* object = new Counted(&deaths, &atDeath);
  EXPECT_EQ(object->GetRefCount(), 1);
  object->Retain();
  EXPECT_EQ(object->Release(), 1);
  EXPECT_EQ(deaths, 0);
  EXPECT_EQ(object->Release(), 0);
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(atDeath, 1);  // the count seen during destruction
}

TEST(VObject, WithoutAStreamFormReadsAndWritesNothing) {
  VObject object;
  EXPECT_EQ(object.ReadFromStream(nullptr, 0), kObjNoStreamForm);
  EXPECT_EQ(object.WriteToStream(nullptr, kStreamTagValue), kObjNoStreamForm);
  int32_t version = 7;
  EXPECT_TRUE(object.GetStreamVersion(&version));
  EXPECT_EQ(version, 0);
}

struct Handler : VMsgHandler {
  bool DoMessage(int32_t a, int32_t b, int32_t c, int32_t d) override {
    seen = a + b + c + d;
    return true;
  }
  int seen = 0;
};

TEST(VMsgHandler, HandleMessageReachesTheDerivedDoMessage) {
  Handler h;
  EXPECT_TRUE(h.HandleMessage(1, 2, 3, 4));
  EXPECT_EQ(h.seen, 10);
  EXPECT_FALSE(h.PreviewMessage(1, 2, 3, 4));
  EXPECT_FALSE(h.CheckMessage(1, 2, 3));
  VMsgHandler base;
  EXPECT_FALSE(base.HandleMessage(1, 2, 3, 4));
}

// An object whose form is a 32-bit value and a 16-bit value, in the stream's
// default (little-endian) order.
struct Pair : VObject {
  int32_t ReadFromStream(VStream* s, uint32_t tag) override {
    seenTag = tag;
    first = s->GetLong();
    second = s->GetWord();
    return s->GetError();
  }
  int32_t WriteToStream(VStream* s, uint32_t tag) override {
    seenTag = tag;
    s->PutLong(first);
    return s->PutWord(second);
  }
  int32_t first = 0x01020304;
  int16_t second = 0x0506;
  uint32_t seenTag = 1;
};

const uint8_t kPairForm[6] = {0x04, 0x03, 0x02, 0x01, 0x06, 0x05};

class ObjectHandleTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(CreateGlobalMemoryMgr()); }
  void TearDown() override {
    if (handle_) GetMemoryMgr()->DisposeHandle(handle_);
    DeleteGlobalMemoryMgr();
  }
  TbxHandle handle_;
};

TEST_F(ObjectHandleTest, WriteToHandleMakesAHandleOfExactlyTheForm) {
  Pair p;
  EXPECT_EQ(p.WriteToHandle(&handle_, kStreamTagValue), 0);
  EXPECT_EQ(p.seenTag, kStreamTagValue);
  ASSERT_TRUE(handle_);
  VMemoryMgr* mgr = GetMemoryMgr();
  ASSERT_EQ(mgr->GetHandleSize(handle_), 6);
  EXPECT_FALSE(mgr->IsHandleLocked(handle_));
  EXPECT_EQ(std::memcmp(mgr->LockHandle(handle_), kPairForm, 6), 0);
  mgr->UnlockHandle(handle_);

  // An existing, longer handle is overwritten from its start and cut.
  TbxHandle first = handle_;
  p.first = 7;
  EXPECT_EQ(p.WriteToHandle(&handle_, 0), 0);
  EXPECT_EQ(handle_, first);
  Pair back;
  back.first = back.second = 0;
  EXPECT_EQ(back.ReadFromHandle(handle_, 0), 0);
  EXPECT_EQ(back.seenTag, 0u);
  EXPECT_EQ(back.first, 7);
  EXPECT_EQ(back.second, 0x0506);
}

TEST_F(ObjectHandleTest, ReadFromPtrReadsTheCallersBlock) {
  Pair back;
  back.first = back.second = 0;
  EXPECT_EQ(back.ReadFromPtr(kPairForm, 6, kStreamTagValue), 0);
  EXPECT_EQ(back.seenTag, kStreamTagValue);
  EXPECT_EQ(back.first, 0x01020304);
  EXPECT_EQ(back.second, 0x0506);
}

TEST_F(ObjectHandleTest, TheFirstFailureIsTheResult) {
  Pair p;
  // The object's own read fails: a short block, a handle without bytes.
  EXPECT_EQ(p.ReadFromPtr(kPairForm, 5, 0), kFileErrEndOfData);
  int64_t live = tbx::LiveHandleCount();
  EXPECT_EQ(p.ReadFromHandle(TbxHandle{}, 0), kFileErrEndOfData);
  EXPECT_EQ(tbx::LiveHandleCount(), live);  // the stream's own empty handle is gone
  // The open fails: the handle is locked by its owner.
  handle_ = GetMemoryMgr()->NewHandle(4);
  GetMemoryMgr()->LockHandle(handle_);
  EXPECT_EQ(p.WriteToHandle(&handle_, 0), kFileErrHandleLocked);
  EXPECT_EQ(GetMemoryMgr()->GetHandleSize(handle_), 4);
  GetMemoryMgr()->UnlockHandle(handle_);
  // The object has no form: its -2 wins over the close's result.
  VObject plain;
  EXPECT_EQ(plain.ReadFromPtr(kPairForm, 6, 0), kObjNoStreamForm);
  EXPECT_EQ(plain.WriteToHandle(&handle_, 0), kObjNoStreamForm);
  EXPECT_EQ(plain.ReadFromHandle(handle_, 0), kObjNoStreamForm);
  // The write fails as the handle cannot grow.
  tbx::FailAllocation(1, true);
  EXPECT_EQ(p.WriteToHandle(&handle_, 0), kFileErrCannotGrow);
}

}  // namespace
