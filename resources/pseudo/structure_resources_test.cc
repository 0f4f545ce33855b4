// A new structure's defaults, tables and relations in the table directory,
// relation targets and pending indexes, the path preference and locations.
#include "resources/pseudo/structure_resources.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "resources/pseudo/pseudo_file_test_support.h"
#include "resources/pseudo/structure_resources_int.h"

namespace {

using namespace pseudo_test;
using structure_int::BytesOf;
using structure_int::Get16;

const unsigned char* P(const std::string& s) {
  static unsigned char buf[4][256];
  static int next = 0;
  unsigned char* b = buf[next++ % 4];
  b[0] = uint8_t(s.size());
  std::memcpy(b + 1, s.data(), s.size());
  return b;
}

TbxResType T(const char* s) {
  return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 |
         uint32_t(uint8_t(s[2])) << 8 | uint32_t(uint8_t(s[3]));
}

int16_t WidthOfTen(TbxConstPString name) { return int16_t(10 * name[0]); }

std::vector<std::string> gCalls;
bool RecordSchd() {
  gCalls.push_back("schd");
  return true;
}
bool FailFont() {
  gCalls.push_back("font");
  return false;
}

class StructureTest : public PseudoTest {
 protected:
  void SetUp() override {
    PseudoTest::SetUp();
    StructureResourceHooks hooks;
    hooks.name_width = WidthOfTen;
    SetStructureResourceHooks(hooks);
    gCalls.clear();
  }
  void TearDown() override {
    SetStructureResourceHooks(StructureResourceHooks{});
    SetStructureAccountHooks(StructureAccountHooks{});
    PseudoTest::TearDown();
  }

  int16_t NewStructure() {
    const int16_t ref = Create("S.QzB");
    EXPECT_GT(ref, 0);
    EXPECT_TRUE(CreateStructureDefaults(ref));
    return ref;
  }
  std::vector<uint8_t> Res(const char* type, int16_t id) {
    return BytesOf(PseudoGetResource(T(type), id, true));
  }
  std::vector<uint8_t> Directory() { return Res("PRQz", 0); }
  int16_t DescriptorId(int16_t table) {
    return int16_t(Get16(Directory(), 78 + size_t(table - 1) * 14));
  }

  // Appends fields of the given types to a table's descriptor.
  void AddFields(int16_t descId, std::initializer_list<uint8_t> types) {
    TbxHandle h = PseudoGetResource(kTableDescriptorType, descId, true);
    ASSERT_TRUE(h);
    std::vector<uint8_t> b = BytesOf(h);
    for (uint8_t type : types) {
      std::vector<uint8_t> field(66, 0);
      field[32] = type;
      b.insert(b.end(), field.begin(), field.end());
    }
    structure_int::Put16(b, 0, uint16_t((b.size() - 30) / 66));
    ASSERT_TRUE(structure_int::SetBytes(h, b));
    ASSERT_EQ(PseudoWriteResource(h), kNoErr);
  }
  // Sets a 16-bit value of field k of a descriptor.
  void SetField16(int16_t descId, int16_t k, size_t at, uint16_t v) {
    TbxHandle h = PseudoGetResource(kTableDescriptorType, descId, true);
    std::vector<uint8_t> b = BytesOf(h);
    structure_int::Put16(b, 30 + size_t(k - 1) * 66 + at, v);
    ASSERT_TRUE(structure_int::SetBytes(h, b));
    ASSERT_EQ(PseudoWriteResource(h), kNoErr);
  }
};

TEST_F(StructureTest, NewStructureHasEveryDefaultResource) {
  StructureResourceHooks hooks;
  hooks.write_schd_resource = RecordSchd;
  SetStructureResourceHooks(hooks);
  const int16_t ref = NewStructure();
  EXPECT_EQ(gCalls, std::vector<std::string>{"schd"});
  EXPECT_EQ(GetStructureLayoutDefaults().fieldRowHeight, 13);
  EXPECT_EQ(GetStructureLayoutDefaults().titleHeight, 16);
  ASSERT_EQ(PseudoCloseResFile(ref, false), kNoErr);
  ASSERT_GT(Open("S.QzB"), 0);

  const std::vector<uint8_t> dir = Directory();
  ASSERT_EQ(dir.size(), 78u);
  EXPECT_EQ(Get16(dir, 0), 0);
  EXPECT_EQ(Get16(dir, 2), 6414);
  EXPECT_EQ(dir[4], 15);
  EXPECT_EQ(dir[5], 15);
  EXPECT_EQ(Get16(dir, 10), 4444);
  for (size_t at : {12u, 20u, 28u, 36u, 58u}) {
    TbxRect r;
    std::memcpy(&r, &dir[at], 8);
    EXPECT_EQ(r.left, 0) << at;
    EXPECT_EQ(r.top, 0) << at;
    EXPECT_EQ(r.right, -1) << at;
    EXPECT_EQ(r.bottom, -1) << at;
  }
  uint32_t v44;
  std::memcpy(&v44, &dir[44], 4);
  EXPECT_EQ(v44, 54000u);
  EXPECT_EQ(Get16(dir, 68), 80);
  EXPECT_EQ(std::vector<uint8_t>(dir.begin() + 70, dir.end()),
            (std::vector<uint8_t>{1, 0, 1, 1, 1, 0, 0, 0}));

  EXPECT_EQ(Res("Look", 128), std::vector<uint8_t>{0xFF});
  EXPECT_EQ(Res("DBPR", 0), std::vector<uint8_t>(20, 0xFF));
  EXPECT_EQ(Res("LIBA", 0), std::vector<uint8_t>(2, 0));
  EXPECT_EQ(Res("LEQz", 0), std::vector<uint8_t>(50, 0));
  for (const char* empty : {"WNQz", "TPQz", "LiHe"}) {
    EXPECT_TRUE(PseudoGetResource(T(empty), 0, true)) << empty;
    EXPECT_TRUE(Res(empty, 0).empty()) << empty;
  }
  // A 32-bit zero scrambled with the default account key.
  const std::vector<uint8_t> scrambledZero{'Q', 'z', 'A', 'c'};
  EXPECT_EQ(Res("PAQz", 0), scrambledZero);
  EXPECT_EQ(Res("PAQz", 1), scrambledZero);
}

TEST_F(StructureTest, FirstFailureStopsTheDefaults) {
  StructureResourceHooks hooks;
  hooks.write_schd_resource = RecordSchd;
  hooks.save_font_settings = FailFont;
  SetStructureResourceHooks(hooks);
  const int16_t ref = Create("S.QzB");
  EXPECT_FALSE(CreateStructureDefaults(ref));
  EXPECT_EQ(gCalls, (std::vector<std::string>{"schd", "font"}));
  EXPECT_TRUE(PseudoGetResource(TbxFourCC("DBPR"), 0, true));
  EXPECT_FALSE(PseudoGetResource(TbxFourCC("LIBA"), 0, true)) << "nothing after the failure";
  EXPECT_FALSE(CreateStructureDefaults(999));
}

TEST_F(StructureTest, AddedTablesGetDirectoryEntriesNamesAndBoxes) {
  const int16_t ref = NewStructure();
  int16_t first = 0, second = 0;
  ASSERT_EQ(AddStructureTable(ref, P("Customers"), false, true, 10, 20, &first), kNoErr);
  const std::string longName(40, 'x');
  ASSERT_EQ(AddStructureTable(ref, P(longName), false, false, 0, 0, &second), kNoErr);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 2);
  ASSERT_EQ(PseudoCloseResFile(ref, false), kNoErr);
  ASSERT_GT(Open("S.QzB"), 0);

  const std::vector<uint8_t> dir = Directory();
  ASSERT_EQ(dir.size(), 78u + 2 * 14);
  EXPECT_EQ(Get16(dir, 0), 2);
  for (int16_t t : {1, 2}) {
    const size_t at = 78 + size_t(t - 1) * 14;
    EXPECT_EQ(std::vector<uint8_t>(dir.begin() + at + 2, dir.begin() + at + 12),
              std::vector<uint8_t>(10, 0));
    EXPECT_EQ(dir[at + 12], t == 1 ? 0 : 1) << "1 for a table added invisible";
    EXPECT_EQ(dir[at + 13], 0);
  }

  const std::vector<uint8_t> names = Res("WNQz", 0);
  ASSERT_EQ(names.size(), 64u);
  EXPECT_EQ(std::string(names.begin() + 1, names.begin() + 1 + names[0]), "Customers");
  EXPECT_EQ(names[32], 31) << "names are cut to 31 characters";

  const std::vector<uint8_t> desc = Res("FIQz", DescriptorId(1));
  ASSERT_EQ(desc.size(), 30u);
  EXPECT_EQ(Get16(desc, 0), 0);
  EXPECT_EQ(Get16(desc, 6), 1);
  TbxRect box;
  std::memcpy(&box, &desc[14], 8);
  EXPECT_EQ(box.left, 10);
  EXPECT_EQ(box.top, 20);
  EXPECT_EQ(box.right, 10 + 35 + 90) << "35 pixels wider than the name";
  EXPECT_EQ(box.bottom, 20 + 55);
  EXPECT_EQ(Res("TFQz", int16_t(Get16(desc, 4))), std::vector<uint8_t>(6, 0));
  EXPECT_EQ(Get16(Res("FIQz", DescriptorId(2)), 6), 2);
}

TEST_F(StructureTest, SubtableStaysOutOfTheDirectory) {
  const int16_t ref = NewStructure();
  int16_t id = 0;
  ASSERT_EQ(AddStructureTable(ref, P("Lines"), true, true, 0, 0, &id), kNoErr);
  const std::vector<uint8_t> desc = Res("FIQz", id);
  ASSERT_EQ(desc.size(), 30u) << "the number given is the descriptor's id";
  EXPECT_EQ(Get16(desc, 6), 0) << "a subtable has no table number";
  EXPECT_EQ(Directory().size(), 78u);
  EXPECT_TRUE(Res("WNQz", 0).empty());
}

TEST_F(StructureTest, DirectoryHoldsAtMost255Tables) {
  const int16_t ref = NewStructure();
  int16_t number = 0;
  for (int i = 1; i <= 255; ++i) {
    ASSERT_EQ(AddStructureTable(ref, P("T" + std::to_string(i)), false, true, 0, 0, &number),
              kNoErr)
        << i;
  }
  EXPECT_EQ(number, 255);
  const int16_t descriptors = PseudoCountResources(kTableDescriptorType, true);
  const int16_t forms = PseudoCountResources(kTableFormsType, true);
  const std::vector<uint8_t> names = Res("WNQz", 0);
  EXPECT_EQ(AddStructureTable(ref, P("One too many"), false, true, 0, 0, &number),
            kStructErrTables);
  EXPECT_EQ(ResErrorCode, kStructErrTables);
  EXPECT_EQ(number, 255) << "the out number is untouched";
  EXPECT_EQ(PseudoCountResources(kTableDescriptorType, true), descriptors);
  EXPECT_EQ(PseudoCountResources(kTableFormsType, true), forms);
  EXPECT_EQ(Get16(Directory(), 0), 255);
  EXPECT_EQ(Res("WNQz", 0), names);
}

TEST_F(StructureTest, RelationsCheckTablesFieldsAndTypes) {
  const int16_t ref = NewStructure();
  int16_t t1 = 0, t2 = 0;
  ASSERT_EQ(AddStructureTable(ref, P("A"), false, true, 0, 0, &t1), kNoErr);
  ASSERT_EQ(AddStructureTable(ref, P("B"), false, true, 0, 0, &t2), kNoErr);
  AddFields(DescriptorId(1), {0, 2, 8});  // alpha, text, integer
  AddFields(DescriptorId(2), {8});

  struct Case {
    int16_t table, field, targetTable, targetField;
    OSErr expected;
  } cases[] = {
      {0, 1, 2, 1, kStructErrTables}, {1, 1, 3, 1, kStructErrTables},
      {3, 1, 2, 1, kStructErrTables}, {1, 1, 2, 2, kStructErrField},
      {1, 4, 2, 1, kStructErrField},  {1, 0, 2, 1, kStructErrField},
      {1, 2, 2, 1, kStructErrField},  // a text field cannot start a relation
  };
  const std::vector<uint8_t> before = Res("FIQz", DescriptorId(1));
  for (const Case& c : cases) {
    EXPECT_EQ(AddStructureRelation(ref, c.table, c.field, c.targetTable, c.targetField), c.expected)
        << c.table << "." << c.field << " -> " << c.targetTable << "." << c.targetField;
  }
  EXPECT_EQ(Res("FIQz", DescriptorId(1)), before) << "failed relations change nothing";

  SetField16(DescriptorId(1), 3, 50, 7);
  ASSERT_EQ(AddStructureRelation(ref, 1, 3, 2, 1), kNoErr);
  ASSERT_EQ(PseudoCloseResFile(ref, false), kNoErr);
  ASSERT_GT(Open("S.QzB"), 0);
  const std::vector<uint8_t> desc = Res("FIQz", DescriptorId(1));
  const size_t f3 = 30 + 2 * 66;
  EXPECT_EQ(Get16(desc, f3 + 48), 0x8200);
  EXPECT_EQ(Get16(desc, f3 + 40), 2);
  EXPECT_EQ(Get16(desc, f3 + 42), 1);
  EXPECT_EQ(Get16(desc, f3 + 50), 0);
}

TEST_F(StructureTest, RelationTargets) {
  const int16_t ref = NewStructure();
  int16_t t1 = 0, t2 = 0, sub = 0;
  ASSERT_EQ(AddStructureTable(ref, P("A"), false, true, 0, 0, &t1), kNoErr);
  ASSERT_EQ(AddStructureTable(ref, P("B"), false, true, 0, 0, &t2), kNoErr);
  ASSERT_EQ(AddStructureTable(ref, P("B lines"), true, true, 0, 0, &sub), kNoErr);
  const int16_t a = DescriptorId(1), b = DescriptorId(2);
  AddFields(a, {8, 2, 7, 8, 8});
  AddFields(b, {8, 7});
  AddFields(sub, {8, 4});
  SetField16(a, 1, 40, 2);  // A.1 -> B.1
  SetField16(a, 1, 42, 1);
  SetField16(a, 2, 40, 2);  // a text field leads nowhere, even when related
  SetField16(a, 2, 42, 1);
  SetField16(a, 3, 48, uint16_t(sub));
  SetField16(b, 2, 48, uint16_t(sub));
  SetField16(a, 4, 40, 2);  // A.4 -> B.2 (subtable) -> its field 2
  SetField16(a, 4, 42, 2);
  SetField16(a, 4, 50, 1);
  SetField16(a, 4, 52, 2);
  SetField16(a, 5, 40, 3);  // table 3 is not in the directory
  SetField16(a, 5, 42, 1);

  TbxHandle desc = PseudoGetResource(kTableDescriptorType, a, true);
  int16_t related = -1, target = -1;
  ASSERT_TRUE(ResolveRelationTarget(1, &related, desc, &target));
  EXPECT_EQ(target, b);
  EXPECT_EQ(related, 1);
  EXPECT_FALSE(ResolveRelationTarget(2, &related, desc, &target));
  target = -1;
  ASSERT_TRUE(ResolveRelationTarget(3, &related, desc, &target));
  EXPECT_EQ(target, sub);
  ASSERT_TRUE(ResolveRelationTarget(4, &related, desc, &target));
  EXPECT_EQ(target, sub) << "the chain leads into the subtable";
  EXPECT_EQ(related, 2);
  EXPECT_FALSE(ResolveRelationTarget(5, &related, desc, &target));
  EXPECT_FALSE(ResolveRelationTarget(6, &related, desc, &target)) << "no such field";
  EXPECT_FALSE(ResolveRelationTarget(0, &related, desc, &target));
}

std::vector<std::pair<std::vector<int16_t>, int16_t>> gQueued;
void RecordQueue(const std::vector<int16_t>& path, int16_t field, int16_t fill, bool bulk) {
  EXPECT_EQ(fill, 50);
  EXPECT_TRUE(bulk);
  gQueued.emplace_back(path, field);
}

TEST_F(StructureTest, PendingIndexesAreQueuedThroughSubtables) {
  StructureResourceHooks hooks;
  hooks.queue_index_creation = RecordQueue;
  SetStructureResourceHooks(hooks);
  gQueued.clear();
  const int16_t ref = NewStructure();
  int16_t t = 0, sub = 0;
  ASSERT_EQ(AddStructureTable(ref, P("A"), false, true, 0, 0, &t), kNoErr);
  ASSERT_EQ(AddStructureTable(ref, P("A lines"), true, true, 0, 0, &sub), kNoErr);
  const int16_t a = DescriptorId(1);
  AddFields(a, {8, 8, 7, 2});
  AddFields(sub, {25});
  SetField16(a, 1, 48, 0x8200);
  SetField16(a, 2, 48, 0x8000);  // indexed, nothing pending
  SetField16(a, 3, 48, uint16_t(sub));
  SetField16(a, 4, 48, 0x8200);  // text: never queued
  SetField16(sub, 1, 48, 0x8200);
  QueuePendingIndexes(PseudoGetResource(kTableDescriptorType, a, true), {});
  using Q = std::pair<std::vector<int16_t>, int16_t>;
  EXPECT_EQ(gQueued, (std::vector<Q>{Q{{}, 1}, Q{{3}, 1}}));
}

std::string gPrefPath;
bool gHavePref = false;
int gFlushes = 0;
bool StructurePath(TbxPString out) {
  std::memcpy(out, P("/data/S.QzB"), 12);
  return true;
}
bool GetPref(TbxPString out) {
  if (!gHavePref) return false;
  out[0] = uint8_t(gPrefPath.size());
  std::memcpy(out + 1, gPrefPath.data(), gPrefPath.size());
  return true;
}
void SetPref(TbxConstPString p) {
  gPrefPath.assign(reinterpret_cast<const char*>(p + 1), p[0]);
  gHavePref = true;
}
void Flush() { ++gFlushes; }
void Location(int16_t* volume, int32_t* folder) {
  *volume = -1;
  *folder = 77;
}

TEST_F(StructureTest, PathPreferenceIsWrittenOnlyWhenItChanged) {
  StructureResourceHooks hooks;
  hooks.structure_path = StructurePath;
  hooks.get_pref_structure_path = GetPref;
  hooks.set_pref_structure_path = SetPref;
  hooks.flush_all_volumes = Flush;
  SetStructureResourceHooks(hooks);
  gHavePref = false;
  gFlushes = 0;
  UpdateStructurePathPref();
  EXPECT_EQ(gPrefPath, "/data/S.QzB");
  EXPECT_EQ(gFlushes, 1);
  UpdateStructurePathPref();
  EXPECT_EQ(gFlushes, 1) << "same path: nothing written";
  gPrefPath = "/old/S.QzB";
  UpdateStructurePathPref();
  EXPECT_EQ(gPrefPath, "/data/S.QzB");
  EXPECT_EQ(gFlushes, 2);
}

TEST_F(StructureTest, PathDefaultLocation) {
  StructureResourceHooks hooks;
  hooks.structure_location = Location;
  SetStructureResourceHooks(hooks);
  struct Case {
    const char* path;
    bool own;
  } cases[] = {{"Data.QzD", false}, {"", false},      {"/x/Data.QzD", true},
               {"sub/Data", true},  {"C:Data", true}, {"Data:x", false}};
  for (const Case& c : cases) {
    int16_t volume = 5;
    int32_t folder = 5;
    PathDefaultLocation(P(c.path), &volume, &folder);
    EXPECT_EQ(volume, c.own ? 0 : -1) << c.path;
    EXPECT_EQ(folder, c.own ? 0 : 77) << c.path;
  }
}

TbxHandle Users() { return NewData("users!"); }

TEST_F(StructureTest, UsersAndGroupsAreWrittenScrambledWhenAsked) {
  StructureAccountHooks hooks;
  hooks.user_records = Users;
  SetStructureAccountHooks(hooks);
  NewStructure();
  SaveUsersAndGroups(false);
  EXPECT_EQ(DataOf(PseudoGetResource(TbxFourCC("PAQz"), 0, true)), "users!");
  SaveUsersAndGroups(true);
  std::string expected = "users!";
  const std::string key = "QzAccounts";
  for (size_t i = 0; i < expected.size(); ++i)
    expected[i] = char(expected[i] ^ key[i % key.size()]);
  EXPECT_EQ(DataOf(PseudoGetResource(TbxFourCC("PAQz"), 0, true)), expected);
  EXPECT_EQ(Res("PAQz", 1).size(), 4u) << "no group records: left as it was";
}

}  // namespace
