// The program's own resource file holds what the system services read.
#include <gtest/gtest.h>

#include <string>

#include "kernel/system/vsystem.h"
#include "kernel/system/vsystem_test_support.h"
#include "platform/tbx_swap.h"

namespace {

using qz_test::Code;

class AppResourcesTest : public qz_test::SystemTest {
 protected:
  void SetUp() override {
    SystemTest::SetUp();
    TbxFileSpec fileSpec;
    ASSERT_EQ(TbxPathToFileSpec(QZ_APP_RESOURCE_FILE, &fileSpec), kNoErr)
        << "the compiled resource file is missing";
    ASSERT_GT(TbxResourceFileOpenSpec(fileSpec, kTbxReadPerm), 0);
  }

  // A resource's bytes (empty when missing).
  static std::string Data(const char* type, int16_t id) {
    const TbxHandle h = TbxResourceGet(Code(type), id);
    if (!h) return std::string();
    return std::string(static_cast<const char*>(TbxHandleDeref(h)), size_t(TbxHandleGetSize(h)));
  }
};

// The extension as the table stores it.  (Upper case comes from the
// international layer's tables, which this file also holds: they read right
// only once the resource swap routine is installed, so the expectations go
// through the same normalisation rather than spelling "QZD".)
OSType Normalized(const char* extension) {
  OSType code = Code(extension);
  VSystem::NormalizeExtension(&code);
  return code;
}

TEST_F(AppResourcesTest, FileTypesAndBooleanWords) {
  VSystem* system = MakeSystem();
  EXPECT_EQ(system->GetFileTypeCount(), 7);  // six rows and the sentinel
  EXPECT_EQ(system->GetExtensionForType(Code("BAS5")), Normalized("QzB"));
  EXPECT_EQ(system->GetExtensionForType(Code("dat5")), Normalized("QzD"));
  EXPECT_EQ(system->GetExtensionForType(Code("BASA")), Normalized("QzA"));
  EXPECT_EQ(system->GetTypeForExtension(Code("QzS")), Code("dax5"));
  EXPECT_EQ(system->GetTypeForExtension(Code("txt")), Code("TEXT"));
  EXPECT_EQ(system->GetTypeFlags(Code("BASY")), Code("BASY"));

  VText text;
  system->GetBooleanText(true, &text);
  char word[16];
  text.ToCString(word, sizeof word, kEncodingAnsi);
  EXPECT_STREQ(word, "True");
  system->GetBooleanText(false, &text);
  text.ToCString(word, sizeof word, kEncodingAnsi);
  EXPECT_STREQ(word, "False");
}

// The stored layouts of the language tables and the segment filter, as the
// file holds them (big-endian).
TEST_F(AppResourcesTest, LayoutsOfTheTables) {
  const std::string xdlc = Data("XDLC", 128);
  ASSERT_GE(xdlc.size(), 2u);
  const uint16_t languages = TbxLoadBE16(xdlc.data());
  EXPECT_EQ(xdlc.size(), 2u + 22u * languages);
  bool english = false;
  for (uint16_t i = 0; i < languages; ++i) {
    const char* entry = xdlc.data() + 2 + 22 * i;
    if (TbxLoadBE32(entry) == 1033) english = TbxLoadBE16(entry + 4) == 0;
  }
  EXPECT_TRUE(english);

  for (const char* type : {"uprn", "upra", "lwrn", "lwra"}) {
    const std::string table = Data(type, 0);
    ASSERT_GE(table.size(), 2u) << type;
    size_t at = 2;
    for (uint16_t r = TbxLoadBE16(table.data()); r > 0 && at + 4 <= table.size(); --r) {
      const uint16_t first = TbxLoadBE16(table.data() + at);
      const uint16_t last = TbxLoadBE16(table.data() + at + 2);
      ASSERT_LE(first, last) << type;
      at += 4 + 2u * (last - first + 1);
    }
    EXPECT_EQ(at, table.size()) << type;
  }
  for (int16_t id = 0; id < 4; ++id) EXPECT_EQ(Data("uset", id).size(), 2u);

  const std::string fget = Data("FGET", 135);
  ASSERT_EQ(fget.size(), 42u + 38u);
  EXPECT_EQ(TbxLoadBE16(fget.data() + 40), 1);  // one entry
  EXPECT_EQ(TbxLoadBE32(fget.data() + 42 + 32), Code("dax5"));
}

}  // namespace
