#include "kernel/values/object.h"

#include <gtest/gtest.h>

namespace {

struct Counted : VObject, IRefCountable {
  explicit Counted(int* deaths, int* countAtDeath) : deaths_(deaths), at_death_(countAtDeath) {}
  ~Counted() override {
    ++*deaths_;
    *at_death_ = GetRefCount();
  }
  int* deaths_;
  int* at_death_;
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

}  // namespace
