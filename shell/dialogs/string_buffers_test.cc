// Shared text buffers live as long as their references: a second reference
// keeps the text through one release, the last release frees it (the
// sanitizer's leak and use-after-free checks see both), and the shared empty
// string outlives any number of releases.  The second word of a plain record
// is its second member.
#include "shell/dialogs/string_buffers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(StringBuffers, TheLastReleaseFreesAndEarlierOnesKeepTheText) {
  char* text = StrNewBuffer("Customers", 9);
  ASSERT_NE(text, nullptr);
  const StrBufferHeader* header = StrHeader(text);
  EXPECT_EQ(header->references, 1);
  EXPECT_EQ(header->length, 9);
  EXPECT_GE(header->capacity, 9);
  EXPECT_EQ(text[9], 0);
  StrRetain(text);
  EXPECT_EQ(header->references, 2);
  StrRelease(text);
  EXPECT_EQ(header->references, 1);
  EXPECT_EQ(std::string(text), "Customers");
  StrRelease(text);  // freed: a leak or a second free would be reported
}

TEST(StringBuffers, ACountAtZeroOrBelowStillFreesOnRelease) {
  for (const int32_t count : {0, -3}) {
    char* text = StrNewBuffer("x", 1);
    ASSERT_NE(text, nullptr);
    StrHeader(text)->references = count;
    StrRelease(text);  // at most 1: freed, else the leak check fails
  }
}

TEST(StringBuffers, TheSharedEmptyStringAndNullAreNeverTouched) {
  char* empty = StrNewBuffer("ignored", 0);
  EXPECT_EQ(empty, StrEmptyBuffer());
  const StrBufferHeader before = *StrHeader(empty);
  for (int i = 0; i < 5; ++i) StrRelease(empty);
  StrRetain(empty);
  EXPECT_EQ(StrHeader(empty)->references, before.references);
  EXPECT_EQ(StrHeader(empty)->length, 0);
  EXPECT_EQ(empty[0], 0);
  StrRelease(nullptr);
  EXPECT_EQ(StrHeader(nullptr), nullptr);
  EXPECT_EQ(StrNewBuffer("x", -1), nullptr);
  char* blank = StrNewBuffer(nullptr, 4);
  ASSERT_NE(blank, nullptr);
  EXPECT_EQ(std::string(blank, 4), std::string(4, '\0'));
  StrRelease(blank);
}

TEST(StringBuffers, TheSecondWordIsTheRecordsSecondMember) {
  struct Record {
    void* items;
    uintptr_t count;
    int32_t flags;
  };
  int storage = 0;
  const Record r{&storage, 42, 7};
  EXPECT_EQ(GetSecondWord(r), 42u);
  struct Pair {
    uintptr_t first, second;
  };
  EXPECT_EQ(GetSecondWord(Pair{1, 0xFFFF0000u}), 0xFFFF0000u);
}

}  // namespace
