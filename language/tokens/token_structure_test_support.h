// Test fixture of the tokenizer and the renderers: a structure of two tables
// loaded into the engine, the program's resource file (the language's
// spellings) and a resource file of the test's own with a command-name list,
// a constants list and nothing else.
//
//   Customers (table 1): City (alpha, 1), Name (subtable, 2: Last 1,
//                        First 2), Notes (text, 3)
//   Orders (table 2):    Total (real, 1); with blobField_, Data (BLOB, 2);
//                        with booleanField_, Paid (boolean, last)
//   procedures:          Greet (method 9, with code), Later (method 10, none)
//   commands (list 7700): 1 "Beep", 2 "Alert box"
//   constants ('QzK#' 7): 1 "Pi:3.14159:r", 2 "Answer:42"
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/context/engine_errors.h"
#include "engine/records/field_descriptors.h"
#include "engine/datafile/table_list.h"
#include "engine/records/table_list_load.h"
#include "language/tokens/code_line.h"
#include "language/tokens/name_tables.h"
#include "language/tokens/token_test_support.h"
#include "language/tokens/token_spellings.h"
#include "language/tokens/tokenizer.h"
#include "maintenance/open/database_files.h"
#include "platform/tbx_resources.h"
#include "resources/pseudo/pseudo_file_test_support.h"
#include "resources/pseudo/pseudo_manager_calls.h"
#include "resources/runtime/string_lists.h"
#include "shell/constants/load_constants.h"
#include "tests/fixtures/structure_builder.h"

namespace tokentest {

constexpr int16_t kCommandList = 7700;

class TokenStructureTest : public pseudo_test::PseudoTest {
 protected:
  void SetUp() override {
    PseudoTest::SetUp();
    TbxFileSpec app;
    ASSERT_EQ(TbxPathToFileSpec(QZ_APP_RESOURCE_FILE, &app), kNoErr);
    appRef_ = TbxResourceFileOpenSpec(app, kTbxReadPerm);
    ASSERT_GT(appRef_, 0);
    const TbxFileSpec own = FileSpecOf("Fixture.rsr");
    TbxResourceFileCreateSpec(own, 0, 0, -1);
    ownRef_ = TbxResourceFileOpenSpec(own, kTbxReadWritePerm);
    ASSERT_GT(ownRef_, 0);
    AddPlatform(TbxFourCC("STR#"), kCommandList, StringList({"Beep", "Alert box"}));
    AddPlatform(TbxFourCC("QzK#"), 7, StringListNative({"Pi:3.14159:r", "Answer:42"}));
    StringListCacheReset();
    ResetTokenSpellings();
    SetCommandNameList(kCommandList);
    LoadConstantResources();

    fixtures::FieldDef city = Field("City", kFieldAlpha);
    fixtures::FieldDef name = Field("Name", kFieldSubtable);
    name.subfields = {Field("Last", kFieldAlpha), Field("First", kFieldAlpha)};
    fixtures::FieldDef notes = Field("Notes", kFieldText);
    fixtures::FieldDef total = Field("Total", kFieldReal);
    std::vector<fixtures::FieldDef> orders = {total};
    if (blobField_) orders.push_back(Field("Data", kFieldBlob));
    if (booleanField_) orders.push_back(Field("Paid", kFieldBoolean));
    ref_ = fixtures::BuildStructure(FileSpecOf("Base.QzB"),
                                    {{"Customers", {city, name, notes}}, {"Orders", orders}});
    ASSERT_GT(ref_, 0);
    gDatabaseFiles.structureRef = ref_;
    std::vector<uint8_t> procedures(2 * 44, 0);
    Procedure(procedures, 0, "Greet", 9);
    Procedure(procedures, 1, "Later", 10);
    AddPseudo(TbxFourCC("TPQz"), 0, procedures);
    AddPseudo(TbxFourCC("CCQz"), 9, std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    ASSERT_EQ(EngineLoadTables(ref_), 0);
    BuildProcedureIndexes(false);
  }
  void TearDown() override {
    BuildProcedureIndexes(false);
    SetCommandNameList(0);
    SetRunningDefaultTable(0);
    DisposeConstantsTable();
    ResetTokenSpellings();
    EngineClearTables();
    PseudoCloseResFile(ref_, false);
    gDatabaseFiles = DatabaseFiles{};
    TbxResourceFileClose(ownRef_);
    TbxResourceFileClose(appRef_);
    StringListCacheReset();
    PseudoTest::TearDown();
  }

  TbxHandle Tree() const { return EngineTableDescriptor(1); }

  // The tokens of text, tokenized with the default table Customers.
  std::vector<uint8_t> Tokens(const std::string& text, bool keepTable0 = true) {
    TbxHandle line = NewCodeLine();
    TokenizeBytes(Tree(), line, reinterpret_cast<const unsigned char*>(text.data()),
                  int32_t(text.size()), keepTable0);
    std::vector<uint8_t> all = LineBytes(line);
    const int32_t used = CodeLineTokenBytes(line);
    TbxHandleDispose(line);
    return std::vector<uint8_t>(all.begin() + 16, all.begin() + 16 + used);
  }

  static fixtures::FieldDef Field(const char* name, uint8_t type) {
    fixtures::FieldDef f;
    f.name = name;
    f.type = type;
    return f;
  }
  // Set by a test class's constructor: Orders has a BLOB field too, or a
  // boolean field "Paid" last.
  bool blobField_ = false;
  bool booleanField_ = false;

  static std::vector<uint8_t> StringList(std::initializer_list<const char*> items) {
    std::vector<uint8_t> out = {0, uint8_t(items.size())};
    for (const char* s : items) {
      out.push_back(uint8_t(std::strlen(s)));
      out.insert(out.end(), s, s + std::strlen(s));
    }
    return out;
  }
  // 'QzK#' is converted to native order when the platform reads it.
  static std::vector<uint8_t> StringListNative(std::initializer_list<const char*> items) {
    std::vector<uint8_t> out = StringList(items);
    std::swap(out[0], out[1]);
    return out;
  }
  static void AddPlatform(TbxResType type, int16_t id, const std::vector<uint8_t>& bytes) {
    TbxHandle h = TbxHandleNew(int32_t(bytes.size()));
    if (!bytes.empty()) std::memcpy(TbxHandleDeref(h), bytes.data(), bytes.size());
    TbxResourceAdd(h, type, id, nullptr);
  }
  void AddPseudo(TbxResType type, int16_t id, const std::vector<uint8_t>& bytes) {
    PseudoSetCurResFile(ref_);
    TbxHandle h = TbxHandleNew(int32_t(bytes.size()));
    if (!bytes.empty()) std::memcpy(TbxHandleDeref(h), bytes.data(), bytes.size());
    if (const TbxHandle old = PseudoGet1Resource(type, id)) PseudoRemoveResource(old);
    ASSERT_EQ(PseudoAddResource(h, type, id), 0);
  }
  static void Procedure(std::vector<uint8_t>& table, int i, const char* name, int16_t number) {
    table[size_t(i * 44)] = uint8_t(std::strlen(name));
    std::memcpy(table.data() + i * 44 + 1, name, std::strlen(name));
    std::memcpy(table.data() + i * 44 + 32, &number, 2);
  }

  int16_t appRef_ = 0;
  int16_t ownRef_ = 0;
  int16_t ref_ = 0;
};

}  // namespace tokentest
