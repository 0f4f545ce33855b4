#include <gtest/gtest.h>

#include "kernel/system/vsystem.h"
#include "kernel/system/vsystem_test_support.h"

namespace {

using qz_test::Bytes;
using qz_test::Code;

constexpr TbxResType kFmap = TbxFourCC("FMAP");

// One 'FMAP' entry.
void Entry(Bytes& b, const char* type, const char* filter, const char* extension, bool flag) {
  b.U32(Code(type)).U32(Code(filter)).U32(Code(extension)).U8(flag ? 0x80 : 0x7F).U8(0xEE);
}

class FileTypesTest : public qz_test::SystemTest {};

TEST_F(FileTypesTest, NormalizeExtension) {
  struct Case {
    const char* in;
    const char* want;
  };
  const Case cases[] = {
      {".tx ", "TX"},  {".txt", "TXT"}, {"QzD", "QZD"}, {"TXT", "TXT"},
      {"ab1 ", "AB1"}, {"GZ  ", "GZ"},  {".", ""},      {"q-z", "Q-Z"},
  };
  for (const Case& c : cases) {
    OSType code = Code(c.in);
    VSystem::NormalizeExtension(&code);
    EXPECT_EQ(code, Code(c.want)) << c.in;
  }
}

TEST_F(FileTypesTest, ExtensionCodeOfPathText) {
  struct Case {
    const char* text;
    const char* want;  // "" for 0
  };
  const Case cases[] = {
      {"report.final", "FINA"},  // at most four characters
      {"archive.tar.gz", "GZ"},  // the first '.' of the last six characters
      {"notes.x", "X"},         {"readme", ""},
      {"letter.backup", ""},                        // its '.' lies seven characters from the end
      {"base.QzD", "QZD"},      {"trailing.", ""},  // the last character is never the '.'
  };
  for (const Case& c : cases) {
    VText text;
    text.FromAnsiCString(c.text);
    EXPECT_EQ(VSystem::GetExtensionCode(text), Code(c.want)) << c.text;
  }
}

// The map is read in either byte order: the delivered (host) order once the
// swap routine runs, the file's big-endian order before it.
TEST_F(FileTypesTest, LoadsMapsInEitherByteOrderAndSkipsDamagedOnes) {
  ASSERT_GT(qz_test::NewResourceFile(folder_, "map.rsrc"), 0);
  Bytes host;
  host.U16(2);
  Entry(host, "dat5", "dat5", ".QzD", false);
  Entry(host, "TEXT", "TEXT", "txt ", true);
  qz_test::AddResource(kFmap, 128, host.data());

  Bytes big(true);
  big.U16(1);
  Entry(big, "BAS5", "BAS5", "QZB", false);
  qz_test::AddResource(kFmap, 129, big.data());

  // Counts that fit neither way: the resource is passed over.
  Bytes tooMany;
  tooMany.U16(0x0303);
  Entry(tooMany, "bad1", "bad1", "BAD", false);
  qz_test::AddResource(kFmap, 130, tooMany.data());
  Bytes negative;
  negative.U16(0xFFFF);
  Entry(negative, "bad2", "bad2", "BAD", false);
  qz_test::AddResource(kFmap, 131, negative.data());
  qz_test::AddResource(kFmap, 132, {0x00});  // shorter than the count

  VSystem* system = MakeSystem();
  EXPECT_EQ(system->GetFileTypeCount(), 4);  // three rows and the sentinel
  EXPECT_EQ(system->GetExtensionForType(Code("dat5")), Code("QZD"));
  EXPECT_EQ(system->GetExtensionForType(Code("BAS5")), Code("QZB"));
  EXPECT_EQ(system->GetTypeForExtension(Code(".qzd")), Code("dat5"));
  EXPECT_EQ(system->GetTypeForExtension(Code("TXT")), Code("TEXT"));
  EXPECT_FALSE(system->IsRegisteredType(Code("bad1")));
  EXPECT_FALSE(system->IsRegisteredType(Code("bad2")));
  EXPECT_TRUE(system->IsRegisteredType(kAllFilesType));
}

TEST_F(FileTypesTest, QueriesChangesAndTheSentinel) {
  VSystem* system = MakeSystem();
  ASSERT_EQ(system->GetFileTypeCount(), 1);

  system->AddFileType(Code("dat5"), Code(".QzD"), Code("dat5"));
  system->AddFileType(Code("dat5"), Code("XXX"), Code("XXX"));  // already there
  EXPECT_EQ(system->GetFileTypeCount(), 2);
  EXPECT_EQ(system->GetExtensionForType(Code("dat5")), Code("QZD"));
  EXPECT_EQ(system->GetTypeFlags(Code("dat5")), Code("dat5"));

  // Unknown types, and '????' answered as it is.
  EXPECT_EQ(system->GetExtensionForType(Code("nope")), 0u);
  EXPECT_EQ(system->GetTypeForExtension(Code("NOP")), 0u);
  EXPECT_EQ(system->GetTypeFlags(Code("nope")), 0u);
  EXPECT_EQ(system->GetExtensionForType(kAllFilesType), kAllFilesType);
  EXPECT_EQ(system->GetTypeForExtension(kAllFilesType), kAllFilesType);
  EXPECT_EQ(system->GetTypeForCode(kAllFilesType, false, nullptr), kAllFilesType);

  // A row added later stays in front of the sentinel, so that an extension
  // of 0 never finds the sentinel before a real row.
  system->AddFileType(Code("none"), 0, Code("none"));
  EXPECT_EQ(system->GetTypeForExtension(0), Code("none"));

  system->RemoveFileType(Code("dat5"));
  EXPECT_FALSE(system->IsRegisteredType(Code("dat5")));
  EXPECT_EQ(system->GetFileTypeCount(), 2);
}

TEST_F(FileTypesTest, TypeForCodeByFlagAndByPath) {
  ASSERT_GT(qz_test::NewResourceFile(folder_, "codes.rsrc"), 0);
  Bytes map;
  map.U16(4);
  Entry(map, "TXT1", "FLTR", "TX1", true);
  Entry(map, "TXT2", "FLTR", "TX2", false);
  Entry(map, "ONLY", "ONE ", "ONE", true);
  Entry(map, "MARK", "TEXT", "MRK", true);
  qz_test::AddResource(kFmap, 128, map.data());
  VSystem* system = MakeSystem();

  // The first row of the code, or the next one when the flag differs.
  EXPECT_EQ(system->GetTypeForCode(Code("FLTR"), true, nullptr), Code("TXT1"));
  EXPECT_EQ(system->GetTypeForCode(Code("FLTR"), false, nullptr), Code("TXT2"));
  // Without a further row the first one stands.
  EXPECT_EQ(system->GetTypeForCode(Code("ONE "), false, nullptr), Code("ONLY"));
  EXPECT_EQ(system->GetTypeForCode(Code("none"), false, nullptr), 0u);

  // 'TEXT' with a path goes by the path's extension and its row's flag.
  VText path;
  path.FromAnsiCString("notes.mrk");
  EXPECT_EQ(system->GetTypeForCode(kPlainTextType, true, &path), Code("MARK"));
  EXPECT_EQ(system->GetTypeForCode(kPlainTextType, false, &path), kPlainTextType);
  path.FromAnsiCString("notes.zzz");
  EXPECT_EQ(system->GetTypeForCode(kPlainTextType, true, &path), kPlainTextType);
  path.FromAnsiCString("notes");
  EXPECT_EQ(system->GetTypeForCode(kPlainTextType, true, &path), kPlainTextType);
}

TEST_F(FileTypesTest, MadeUpTypesAreNumberedByTheRowsAndNeverReused) {
  VSystem* system = MakeSystem();  // the sentinel only: the next number is 2
  const OSType forCode = system->NewTypeForCode(Code("QzXX"));
  EXPECT_EQ(forCode, (OSType(8) << 24) | (OSType('2') << 16));
  EXPECT_EQ(system->GetTypeFlags(forCode), Code("QzXX"));
  EXPECT_EQ(system->GetExtensionForType(forCode), forCode);
  EXPECT_EQ(system->GetTypeForCode(Code("QzXX"), false, nullptr), forCode);

  const OSType forExtension = system->NewTypeForExtension(Code(".abc"));
  EXPECT_EQ(forExtension, (OSType(8) << 24) | (OSType('3') << 16));
  EXPECT_EQ(system->GetTypeForExtension(Code("ABC")), forExtension);
  EXPECT_EQ(system->GetTypeFlags(forExtension), forExtension);

  // Removing the first leaves two rows, so the number would be 3 again: it
  // is taken by the extension's type, and the next free one is used.
  system->RemoveFileType(forCode);
  const OSType next = system->NewTypeForCode(Code("QzYY"));
  EXPECT_EQ(next, (OSType(8) << 24) | (OSType('4') << 16));
  EXPECT_EQ(system->GetTypeFlags(forExtension), forExtension);
}

}  // namespace
