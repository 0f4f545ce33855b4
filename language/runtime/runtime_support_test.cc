#include "language/runtime/runtime_support.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/context/engine_test_support.h"
#include "engine/datafile/table_list.h"
#include "language/runtime/runtime_files.h"
#include "language/runtime/runtime_tables.h"
#include "language/values/value_test_support.h"
#include "platform/tbx_files.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_resources.h"
#include "shell/app/special_folders.h"

namespace {

using value_test::FromP;
using value_test::P;
namespace fs = std::filesystem;

class RuntimeSupportTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("qz_runtime_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  TbxFileSpec SpecOf(const std::string& name) {
    TbxFileSpec fileSpec;
    TbxPathToFileSpec((dir_ / name).string(), &fileSpec);
    return fileSpec;
  }
  fs::path dir_;
};

TEST_F(RuntimeSupportTest, ExtensionsAreReplacedWhileTheNameHasRoom) {
  struct Case {
    std::string name, extension, want;
  };
  const Case cases[] = {
      {"base.txt", "RSR", "base.RSR"},
      {"base", "RSR", "base.RSR"},
      {"archive.tar.gz", "RSR", "archive.tar.RSR"},
      {std::string(252, 'n'), "RSR", std::string(252, 'n')},
      {std::string(251, 'n'), "RSR", std::string(251, 'n') + ".RSR"},
  };
  for (const Case& k : cases) {
    auto name = P(k.name);
    PStringSetExtension(name.data(), P(k.extension).data());
    EXPECT_EQ(FromP(name.data()), k.want) << k.name.size();
  }
}

TEST_F(RuntimeSupportTest, WritabilityTestNeverWrites) {
  {
    std::ofstream(dir_ / "empty");
  }
  {
    std::ofstream(dir_ / "full") << "contents";
  }
  {
    std::ofstream(dir_ / "locked") << "x";
  }
  fs::permissions(dir_ / "locked", fs::perms::owner_read);
  const auto before = fs::last_write_time(dir_ / "full");
  EXPECT_FALSE(FileIsNotWritable(SpecOf("empty"), false));
  EXPECT_FALSE(FileIsNotWritable(SpecOf("full"), false));
  EXPECT_EQ(fs::last_write_time(dir_ / "full"), before) << "its modification time stays";
  EXPECT_EQ(fs::file_size(dir_ / "full"), 8u);
  if (::geteuid() != 0) {
    EXPECT_TRUE(FileIsNotWritable(SpecOf("locked"), false));
  }
  EXPECT_TRUE(FileIsNotWritable(SpecOf("missing"), false));
  // With the flag the companion ".RSR" is tested.
  {
    std::ofstream(dir_ / "full.RSR");
  }
  EXPECT_FALSE(FileIsNotWritable(SpecOf("full.QzB"), true));
}

TEST_F(RuntimeSupportTest, ConversionsAndComparisons) {
  const ValueCell real = MakeRealCell(2.5), b = MakeBooleanCell(true), l = MakeLongCell(-7);
  ValueCell text = value_test::Text("12");
  EXPECT_EQ(ValueToLong(&real), 2) << "to nearest even";
  EXPECT_EQ(ValueToLong(&b), 0);
  EXPECT_EQ(ValueToLong(&text), 0);
  EXPECT_EQ(ValueToLong(&l), -7);
  ValueCell cell = MakeLongCell(0);
  LongToValue(9, &cell);
  EXPECT_EQ(value_test::Describe(cell), "9:9");
  cell = MakeDateCell(DateRec{1, 1, 2000});
  LongToValue(9, &cell);
  EXPECT_EQ(value_test::Describe(cell), "1:9");
  ValueCell other = value_test::Text("12");
  ValueCell none;
  none.type = kValText;
  EXPECT_EQ(CompareTextHandles(&text, &other), 0);
  EXPECT_EQ(CompareTextHandles(&none, &text), 2) << "a missing handle is an empty text";
  ValueClear(&text);
  ValueClear(&other);
}

TEST_F(RuntimeSupportTest, HandleArraysAndVisibleTables) {
  // A negative count frees as many handles.
  const int64_t live = tbx::LiveHandleCount();
  TbxHandle array = TbxHandleNew(12);
  for (int i = 0; i < 3; ++i) {
    const TbxHandle h = TbxHandleNew(4);
    std::memcpy(static_cast<uint8_t*>(TbxHandleDeref(array)) + 4 * i, &h, 4);
  }
  int32_t count = -3;
  HandleArrayDispose(&array, &count);
  EXPECT_EQ(tbx::LiveHandleCount(), live);
  EXPECT_FALSE(array);
  EXPECT_EQ(count, 0);

  // Table 1: visible with one invisible field; 2: subtable fields only; 3:
  // invisible; 4: every field invisible.
  EngineSetTableCount(4);
  EngineTable(1)->descriptor =
      engine_test::MakeDescriptor(1, {{"a", kFieldAlpha},
                                      {"hidden", kFieldLongInteger, 0, kFieldFlagInvisible},
                                      {"c", kFieldReal}});
  EngineTable(2)->descriptor = engine_test::MakeDescriptor(2, {{"lines", kFieldSubtable, 0, 900}});
  EngineTable(3)->descriptor =
      engine_test::MakeDescriptor(3, {{"x", kFieldAlpha}}, kTableFlagInvisible);
  EngineTable(4)->descriptor =
      engine_test::MakeDescriptor(4, {{"y", kFieldAlpha, 20, kFieldFlagInvisible}});
  EXPECT_TRUE(TableHasOnlySubtables(2));
  EXPECT_FALSE(TableHasOnlySubtables(1));
  for (const bool order : {false, true}) {
    TbxHandle list;
    int16_t tables = 0;
    VisibleTableList(&list, &tables, order);
    ASSERT_EQ(tables, 1) << "only table 1";
    const auto* e = static_cast<const uint8_t*>(TbxHandleDeref(list));
    int16_t table, fields;
    TbxHandle fieldList;
    std::memcpy(&table, e, 2);
    std::memcpy(&fields, e + 2, 2);
    std::memcpy(&fieldList, e + 4, 4);
    EXPECT_EQ(table, 1);
    ASSERT_EQ(fields, 2);
    int16_t numbers[2];
    std::memcpy(numbers, TbxHandleDeref(fieldList), 4);
    EXPECT_EQ(numbers[0], 1);
    EXPECT_EQ(numbers[1], 3);
    FreeTableFieldLists(list, tables);
  }
  EngineClearTables();
}

TEST_F(RuntimeSupportTest, PreferencesFileIsMadeWithDefaultPermissions) {
  const char* old = std::getenv("XDG_CONFIG_HOME");
  const std::string saved = old ? old : "";
  ::setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
  ForgetPreferencesFolder();
  ResetPreferencesFileState();
  // The current resource file names the preferences file ('STR#' 2 item 1).
  TbxResourceFileCreateSpec(SpecOf("App.rsrc"), TbxFourCC("QzTl"), TbxFourCC("rsrc"), -1);
  const int16_t ref = TbxResourceFileOpenSpec(SpecOf("App.rsrc"), kTbxReadWritePerm);
  ASSERT_GT(ref, 0);
  const uint8_t list[] = {0, 1, 8, 'Q', 'z', ' ', 'P', 'r', 'e', 'f', 's'};
  const TbxHandle h = TbxHandleNew(sizeof list);
  std::memcpy(TbxHandleDeref(h), list, sizeof list);
  TbxResourceAdd(h, TbxFourCC("STR#"), 2, reinterpret_cast<const unsigned char*>(""));
  const mode_t mask = ::umask(022);
  const bool made = EnsurePreferencesFile();
  ::umask(mask);
  TbxResourceFileClose(ref);
  ASSERT_TRUE(made);
  const std::string folder = SpecialFolderPath(5, false);
  ASSERT_FALSE(folder.empty());
  bool found = false;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().extension() != ".RSR") continue;
    found = entry.path().filename() == "Qz Prefs.RSR";
    const auto perms = fs::status(entry.path()).permissions();
    EXPECT_EQ(perms & fs::perms::others_write, fs::perms::none) << entry.path();
    EXPECT_EQ(perms & fs::perms::group_write, fs::perms::none) << entry.path();
  }
  EXPECT_TRUE(found);
  EXPECT_TRUE(EnsurePreferencesFile()) << "later calls answer at once";
  ResetPreferencesFileState();
  if (old) ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
  else ::unsetenv("XDG_CONFIG_HOME");
  ForgetPreferencesFolder();
}

}  // namespace

namespace {

// The pixels move inside the rectangle only; with the default colours the
// port's own colours are its own again afterwards.
TEST(ScrollRectPixelsTest, PixelsMoveInsideTheRectangleAndTheColoursComeBack) {
  TbxPort port = 0;
  ASSERT_EQ(TbxOffscreenNew(TbxRect{0, 0, 40, 40}, 32, &port), kNoErr);
  const TbxPort saved = TbxPortGet();
  TbxPortSet(port);
  const uint32_t white = TbxPixelGet(0, 0);
  TbxInvertRect(TbxRect{10, 10, 12, 12});  // a black square at 10..11
  const uint32_t black = TbxPixelGet(10, 10);
  ASSERT_NE(black, white);
  const TbxColor48 red{0xFFFF, 0, 0};
  TbxRGBForeColor(red);
  TbxPaletteBackColor(3);

  ScrollRectPixels(TbxRect{0, 0, 20, 30}, 5, 2, true);
  EXPECT_EQ(TbxPixelGet(15, 12), black) << "moved by 5 across and 2 down";
  EXPECT_EQ(TbxPixelGet(10, 10), white) << "what it uncovered is not kept";
  EXPECT_EQ(TbxPortForeColor().source, TbxColorSource::kRGB);
  EXPECT_EQ(TbxPortForeColor().rgb.red, 0xFFFF);
  EXPECT_EQ(TbxPortBackColor().source, TbxColorSource::kPalette);
  EXPECT_EQ(TbxPortBackColor().index, 3);
  // Outside the rectangle nothing moves.
  TbxInvertRect(TbxRect{30, 30, 32, 32});
  ScrollRectPixels(TbxRect{0, 0, 20, 20}, 5, 0, false);
  EXPECT_EQ(TbxPixelGet(30, 30), black);
  EXPECT_EQ(TbxPixelGet(35, 30), white);

  TbxPortSet(saved);
  TbxPortDispose(port);
}

}  // namespace
