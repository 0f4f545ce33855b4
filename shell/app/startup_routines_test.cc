// The start-up's small routines: a text found by key in 18-byte records,
// the ROM resource test, the saved variables' release and a new semaphore
// list.
#include "shell/app/startup_routines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kernel/values/object.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_resources.h"
#include "processes/semaphores.h"
#include "resources/pseudo/pseudo_file_test_support.h"
#include "shell/app/record_text.h"

namespace {

std::vector<uint8_t> Record(const std::string& text, int16_t key, uint8_t length = 0) {
  std::vector<uint8_t> r(kRecordTextSize, 0);
  r[0] = length != 0 ? length : uint8_t(text.size());
  std::memcpy(r.data() + 1, text.data(), text.size());
  std::memcpy(r.data() + 16, &key, 2);
  return r;
}

TbxHandle List(const std::vector<std::vector<uint8_t>>& records, int32_t extra = 0) {
  std::vector<uint8_t> bytes;
  for (const auto& r : records) bytes.insert(bytes.end(), r.begin(), r.end());
  bytes.resize(bytes.size() + size_t(extra), 0x7F);
  const TbxHandle h = TbxHandleNew(int32_t(bytes.size()));
  if (!bytes.empty()) std::memcpy(TbxHandleDeref(h), bytes.data(), bytes.size());
  return h;
}

std::string Text(const unsigned char* p) {
  return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}

TEST(FindRecordText, TheFirstRecordOfTheKeyGivesItsTextCutToTheCapacity) {
  // A part record after the last whole one is not read.
  const TbxHandle list =
      List({Record("Alpha", 3), Record("Beta", 7), Record("Gamma", 7), Record("Long", 9, 200)}, 10);
  struct Case {
    int16_t key;
    int16_t capacity;
    bool found;
    std::string text;
  };
  const Case cases[] = {
      {7, 31, true, "Beta"},                                       // the first of two
      {3, 3, true, "Alp"},                                         // cut to the capacity
      {9, 31, true, std::string("Long") + std::string(11, '\0')},  // a length past its field
      {5, 31, false, ""},                                          // no such key
      {0x7F7F, 31, false, ""},  // the bytes after the last whole record
  };
  for (const Case& c : cases) {
    unsigned char out[256] = {9, 'x'};
    EXPECT_EQ(FindRecordText(list, c.key, out, c.capacity), c.found) << c.key;
    EXPECT_EQ(Text(out), c.text) << c.key;
  }
  EXPECT_EQ(TbxHandleGetState(list) & 0x80, 0) << "unlocked again";
  TbxHandleLock(list);
  unsigned char out[256];
  EXPECT_TRUE(FindRecordText(list, 3, out, 31));
  EXPECT_NE(TbxHandleGetState(list) & 0x80, 0) << "left locked as it was";
  TbxHandleDispose(list);
  out[0] = 4;
  EXPECT_FALSE(FindRecordText(TbxHandle{}, 3, out, 31));
  EXPECT_EQ(out[0], 0);
}

class Counted : public IRefCountable {
 public:
  explicit Counted(bool* gone) : gone_(gone) {}
  ~Counted() override { *gone_ = true; }

 private:
  bool* gone_;
};

TEST(StartupRoutines, SavedVariablesAreReleasedOnceAndForgotten) {
  bool gone = false;
  KeepSavedVariables(new Counted(&gone));
  EXPECT_NE(SavedVariables(), nullptr);
  ReleaseSavedVariables();
  EXPECT_TRUE(gone);
  EXPECT_EQ(SavedVariables(), nullptr);
  ReleaseSavedVariables();  // nothing kept: nothing happens
  ReleaseObject(nullptr);
  ASemaList* list = NewSemaList();
  ASSERT_NE(list, nullptr);
  ReleaseObject(list);
  EXPECT_EQ(GrantEveryoneAccessSpec(TbxFileSpec{}), 0);
}

class RomResourceTest : public pseudo_test::PseudoTest {};

TEST_F(RomResourceTest, TheRomResourceIsFoundInTheOpenResourceFiles) {
  const TbxFileSpec file = FileSpecOf("rom.rsrc");
  TbxResourceFileCreateSpec(file, 0, 0, -1);
  const int16_t ref = TbxResourceFileOpenSpec(file, kTbxReadWritePerm);
  ASSERT_GT(ref, 0);
  EXPECT_FALSE(HasRomResource());
  const TbxHandle h = TbxHandleNew(4);
  TbxResourceAdd(h, TbxFourCC("BROM"), 128, nullptr);
  EXPECT_TRUE(HasRomResource());
  tbx::CloseAllResourceFiles();
}

}  // namespace
