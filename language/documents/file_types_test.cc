#include "language/documents/file_types.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "language/documents/path_names.h"
#include "platform/tbx_file_types.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_resources.h"
#include "resources/pseudo/pseudo_file_test_support.h"
#include "resources/pseudo/type_swappers.h"
#include "shell/entry/file_type_table.h"

namespace {

// One stored record: type, three extension bytes, description (not ended
// when it fills its 33 bytes).
std::vector<uint8_t> Record(OSType type, const std::string& extension,
                            const std::string& description) {
  std::vector<uint8_t> r(kFileTypeRecordSize, 0);
  std::memcpy(r.data(), &type, 4);
  std::memcpy(r.data() + kFileTypeExtension, extension.data(),
              std::min<size_t>(extension.size(), 3));
  std::memcpy(r.data() + kFileTypeDescription, description.data(),
              std::min<size_t>(description.size(), 33));
  return r;
}

std::vector<uint8_t> Join(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

struct Found {
  std::string extension, description;
};
Found Find(OSType type) {
  char extension[4] = "x", description[33] = "x";
  if (!FindFileType(type, extension, description)) return {"<none>", ""};
  return {extension, description};
}

class FileTypeTableTest : public pseudo_test::PseudoTest {
 protected:
  void SetUp() override {
    PseudoTest::SetUp();
    const TbxFileSpec fileSpec = FileSpecOf("Types.rsr");
    TbxResourceFileCreateSpec(fileSpec, 0, 0, -1);
    ref_ = TbxResourceFileOpenSpec(fileSpec, kTbxReadWritePerm);
    ASSERT_GT(ref_, 0);
  }
  void TearDown() override {
    DisposeFileTypeTable();
    TbxFileTypesSet(nullptr, 0, nullptr);
    tbx::ResetMemoryControls();
    TbxResourceFileClose(ref_);
    PseudoTest::TearDown();
  }
  static void Add(int16_t id, const std::vector<uint8_t>& bytes) {
    const TbxHandle h = TbxHandleNew(int32_t(bytes.size()));
    if (!bytes.empty()) std::memcpy(TbxHandleDeref(h), bytes.data(), bytes.size());
    TbxResourceAdd(h, kFileTypeResourceType, id, nullptr);
  }
  // The records of the table up to its end record, as (type, extension).
  static std::vector<std::pair<OSType, std::string>> Table() {
    std::vector<std::pair<OSType, std::string>> out;
    const uint8_t* table = GetFileTypeTable();
    for (int32_t i = 0; table && i < FileTypeRecordCount(); ++i) {
      const uint8_t* r = table + i * kFileTypeRecordSize;
      OSType type = 0;
      std::memcpy(&type, r, 4);
      out.emplace_back(type, std::string(reinterpret_cast<const char*>(r) + 4, 3));
    }
    return out;
  }
  int16_t ref_ = 0;
};

TEST_F(FileTypeTableTest, WithoutExtWOnlyTheEndRecord) {
  BuildFileTypeTable();
  EXPECT_EQ(Table(), (std::vector<std::pair<OSType, std::string>>{{0, "???"}}));
  EXPECT_EQ(Find(TbxFourCC("BAS5")).extension, "<none>");
  EXPECT_EQ(Find(0).extension, "<none>");
  EXPECT_TRUE(TbxFileTypes().empty());
}

TEST_F(FileTypeTableTest, RecordsOfEveryResourceTheLastFoundFirst) {
  Add(128, Join({Record(TbxFourCC("AAAA"), "ONE", "First file"),
                 Record(TbxFourCC("BBBB"), "BBB", "B")}));
  Add(129, Record(TbxFourCC("AAAA"), "TWO", "Second file"));
  BuildFileTypeTable();
  const auto table = Table();
  ASSERT_EQ(table.size(), 4u);
  EXPECT_EQ(table[0].second, "TWO");
  EXPECT_EQ(Find(TbxFourCC("AAAA")).extension, "TWO");
  EXPECT_EQ(Find(TbxFourCC("AAAA")).description, "Second file");
  EXPECT_EQ(Find(TbxFourCC("BBBB")).extension, "BBB");
  // The layer has them too, under their extensions.
  OSType type = 0;
  ASSERT_TRUE(TbxFileTypeOfExtension("bbb", &type));
  EXPECT_EQ(type, TbxFourCC("BBBB"));
  EXPECT_EQ(TbxFileTypes().size(), 3u);
}

TEST_F(FileTypeTableTest, DamagedRecordsCostOnlyThemselves) {
  std::vector<uint8_t> cut = Record(TbxFourCC("CCCC"), "CCC", "cut off");
  cut.resize(25);
  Add(128, Join({Record(TbxFourCC("AAAA"), "AAA", "a"),
                 Record(0, "ZZZ", "type zero would end the table"),
                 Record(TbxFourCC("EEEE"), std::string("E\0E", 3), "zero in the extension"),
                 Record(TbxFourCC("LLLL"), "LLL", std::string(33, 'd')),  // no end within 33
                 Record(TbxFourCC("BBBB"), "BBB", "b"), cut}));
  BuildFileTypeTable();
  const auto table = Table();
  ASSERT_EQ(table.size(), 4u) << "A, L, B and the end record";
  EXPECT_EQ(Find(TbxFourCC("LLLL")).description, std::string(32, 'd'));
  EXPECT_EQ(Find(TbxFourCC("CCCC")).extension, "<none>");
  EXPECT_EQ(Find(TbxFourCC("EEEE")).extension, "<none>");
  // The layer read every record that stands before the end record.
  EXPECT_EQ(TbxFileTypes().size(), 3u);
  EXPECT_TRUE(TbxFileTypeListed(TbxFourCC("BBBB")));
}

TEST_F(FileTypeTableTest, AddingATypeOnlyOnce) {
  Add(128, Record(TbxFourCC("AAAA"), "AAA", "a"));
  BuildFileTypeTable();
  AddFileType(TbxFourCC("NEW1"), "NW1", "A description longer than thirty-two characters");
  EXPECT_EQ(Find(TbxFourCC("NEW1")).extension, "NW1");
  EXPECT_EQ(Find(TbxFourCC("NEW1")).description, "A description longer than thirty");
  ASSERT_EQ(Table().size(), 3u);
  EXPECT_EQ(Table().back().second, "???");
  EXPECT_TRUE(TbxFileTypeListed(TbxFourCC("NEW1")));
  const std::vector<uint8_t> before(GetFileTypeTable(),
                                    GetFileTypeTable() + 3 * kFileTypeRecordSize);
  AddFileType(TbxFourCC("NEW1"), "XXX", "other");
  AddFileType(TbxFourCC("AAAA"), "XXX", "other");
  ASSERT_EQ(Table().size(), 3u);
  EXPECT_EQ(std::vector<uint8_t>(GetFileTypeTable(), GetFileTypeTable() + 3 * kFileTypeRecordSize),
            before);
}

TEST_F(FileTypeTableTest, WithoutMemoryTheTableHoldsWholeRecordsOnly) {
  Add(128, Join({Record(TbxFourCC("AAAA"), "AAA", "a"), Record(TbxFourCC("BBBB"), "BBB", "b")}));
  for (int64_t n = 1; n < 6; ++n) {
    DisposeFileTypeTable();
    tbx::FailAllocation(n, true);
    BuildFileTypeTable();
    AddFileType(TbxFourCC("NEW1"), "NW1", "new");
    tbx::ResetMemoryControls();
    // Whatever could be had: records the layer can read, the end record last
    // when there is one.
    for (const auto& [type, extension] : Table())
      EXPECT_TRUE(type == 0 ? extension == "???" : extension != "???") << n;
  }
}

// The program's own resource file holds the system's types, converted as the
// start-up reads them: the table the layer got at the start, every record once.
TEST_F(FileTypeTableTest, TheProgramsResourceFileHoldsTheSystemsTypes) {
  TbxFileSpec app;
  ASSERT_EQ(TbxPathToFileSpec(QZ_APP_RESOURCE_FILE, &app), kNoErr);
  const int16_t appRef = TbxResourceFileOpenSpec(app, kTbxReadPerm);
  ASSERT_GT(appRef, 0);
  InstallPlatformSwapCallback();
  InstallFileTypeTable();
  std::set<std::tuple<OSType, std::string, std::string>> entry, built;
  for (const TbxFileTypeEntry& e : TbxFileTypes())
    entry.emplace(e.type, e.extension, e.description);
  BuildFileTypeTable();
  for (const TbxFileTypeEntry& e : TbxFileTypes())
    built.emplace(e.type, e.extension, e.description);
  EXPECT_EQ(built, entry);
  EXPECT_EQ(Find(TbxFourCC("BAS5")).extension, "QzB");
  EXPECT_EQ(Find(TbxFourCC("dat5")).description, "Data file");
  EXPECT_EQ(TbxFileTypesOptions(), 0x8000u) << "the start-up's options stay";
  TbxResourceSwapInstall(nullptr, 0, nullptr);
  TbxResourceFileClose(appRef);
}

TEST(PathNamesTest, ExtensionsOfAtMostThreeCharactersAreStripped) {
  const struct {
    const char* name;
    const char* want;
    // clang-format off
  } cases[] = {{"Base.QzB", "Base"}, {"a.b", "a"}, {"notes.text", "notes.text"},
               {"archive.tar.gz", "archive.tar"}, {"plain", "plain"}, {".QzB", ""},
               {"", ""}, {"x.", "x"}};
  // clang-format on
  for (const auto& c : cases) {
    unsigned char p[256] = {uint8_t(std::strlen(c.name))};
    std::memcpy(p + 1, c.name, p[0]);
    PStringStripExtension(p);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(p + 1), p[0]), c.want) << c.name;
  }
}

TEST(PathNamesTest, PathsSplitAtTheirLastSeparatorOfEitherKind) {
  const struct {
    const char* path;
    const char* folder;
    const char* name;
    bool extension;
  } cases[] = {{"/home/u/Base.QzB", "/home/u/", "Base.QzB", true},
               {"C:\\Data\\Base", "C:\\Data\\", "Base", false},
               {"/mixed\\dir/file.txt", "/mixed\\dir/", "file.txt", true},
               {"/dir.d/file", "/dir.d/", "file", false},
               {"Base.QzB", "", "Base.QzB", true},
               {"/", "/", "", false},
               {"", "", "", false}};
  for (const auto& c : cases) {
    unsigned char path[256] = {uint8_t(std::strlen(c.path))}, folder[256], name[256];
    std::memcpy(path + 1, c.path, path[0]);
    SplitPathAtLastSeparator(path, folder, name);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(folder + 1), folder[0]), c.folder) << c.path;
    EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), c.name) << c.path;
    EXPECT_EQ(PathNameHasExtension(path), c.extension) << c.path;
  }
}

}  // namespace
