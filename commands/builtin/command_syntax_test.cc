// Method text calls the commands with the argument syntax of the program's
// resource file: a variable, array or field argument reaches the command as
// the reference itself, so the command can declare, resize or walk it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "commands/builtin/method_text_test_support.h"
#include "platform/tbx_files.h"
#include "shell/app/special_folders.h"

namespace {

using CommandSyntaxTest = method_text_test::MethodTextTest;

TEST_F(CommandSyntaxTest, VariableAndArrayArgumentsReachTheCommandsAsReferences) {
  // Array long declares its argument; Element count, Insert elements and
  // Copy array read and change the arrays they are given.
  Run("Array long(a;3)\rn:=Element count(a)\rInsert elements(a;1;2)\rCopy array(a;b)\r"
      "m:=Element count(b)");
  EXPECT_EQ(FirstError(), 0);
  EXPECT_EQ(Number("n"), 3);
  EXPECT_EQ(Number("m"), 5);
  EXPECT_EQ(Value("a").type, kValLongArray);
}

TEST_F(CommandSyntaxTest, ClearVariableTakesAVariableOrTheTextOfNames) {
  Run("a1:=1\ra2:=2\rb:=3\rc:=4\rClear variable(\"a@\")\rClear variable(c)");
  EXPECT_EQ(FirstError(), 0);
  EXPECT_EQ(Value("a1").type, kValUndefined);
  EXPECT_EQ(Value("a2").type, kValUndefined);
  EXPECT_EQ(Number("b"), 3);
  EXPECT_EQ(Value("c").type, kValUndefined);
}

TEST_F(CommandSyntaxTest, SortArrayTakesItsArraysAndDirectionMarks) {
  Run("Array long(a;3)\ra{1}:=2\ra{2}:=3\ra{3}:=1\rArray long(b;3)\rb{1}:=20\rb{3}:=10\r"
      "Sort array(a;>;b)\rup:=Find in array(a;3)\rbu:=b{1}\r"
      "Sort array(a;<)\rdown:=Find in array(a;3)");
  EXPECT_EQ(FirstError(), 0);
  EXPECT_EQ(Number("up"), 3);
  EXPECT_EQ(Number("bu"), 10);  // carried along with a
  EXPECT_EQ(Number("down"), 1);
}

TEST_F(CommandSyntaxTest, DeclarationsTakeEveryNamedVariable) {
  Run("Declare text(t;u)\rt:=\"x\"\rDeclare long(k)\rk:=2");
  EXPECT_EQ(FirstError(), 0);
  EXPECT_EQ(Value("t").type, kValText);
  EXPECT_EQ(Value("u").type, kValText);
  EXPECT_EQ(Value("k").type, kValLong);
}

TEST_F(CommandSyntaxTest, AFieldStatisticTakesTheFieldItself) {
  Run("x:=Field sum([Orders]Total)");
  EXPECT_EQ(FirstError(), 0);
  EXPECT_EQ(Number("x"), 0);
}

TEST_F(CommandSyntaxTest, AnArgumentOfTheWrongKindIsAParameterError) {
  const struct {
    const char* line;
    int16_t error;
  } kCases[] = {
      {"n:=Element count(1)", 59},            // a value where a variable is due
      {"Array long(1+2;3)", 59},              // an expression is no variable
      {"v:=1\rx:=Field sum(v)", 59},          // a variable where a field is due
      {"x:=Field sum([Orders])", 59},         // a table without a field
      {"x:=Field sum([Orders]Total;1)", 59},  // more arguments than the syntax
      {"Declare text(t;2)", 59},              // every argument a variable
  };
  for (const auto& c : kCases) {
    ClearRecordedLanguageErrors();
    RuntimeErrorCode = 0;
    Run(c.line);
    EXPECT_EQ(FirstError(), c.error) << c.line;
  }
}

TEST_F(CommandSyntaxTest, BlobCommandsChangeTheirBlobInPlaceAndMoveTheOffset) {
  // Put replaces, * appends, an offset variable writes there and moves on;
  // a take reads at the offset and moves it past what it read.
  Run("Blob put long(7;b)\rBlob put long(9;b;*)\rn:=Blob byte size(b)\r"
      "o:=4\rx:=Blob get long(b;0;o)\r"
      "Blob put text(\"hi\";b;0;o)\rs:=Blob byte size(b)\r"
      "v:=12\rBlob put variable(v;c;*)\rBlob get variable(c;w)\r"
      "Blob resize(c;0)\rz:=Blob byte size(c)");
  EXPECT_EQ(FirstError(), 0);
  EXPECT_EQ(Number("n"), 8);
  EXPECT_EQ(Number("x"), 9);
  EXPECT_EQ(Number("o"), 11);  // 8, then the text and its terminator
  EXPECT_EQ(Number("s"), 11);
  EXPECT_EQ(Number("w"), 12);
  EXPECT_EQ(Number("z"), 0);
  EXPECT_EQ(Value("b").type, kValBlob);
}

TEST_F(CommandSyntaxTest, ListCommandsTakeTheStarForTheSelectedItem) {
  Run("l:=List create\rList append(l;\"a\";1)\rList append(l;\"b\";2)\r"
      "n:=List item count(l)\rList item at(l;2;r;t)\r"
      "List select at(l;1)\rList item at(l;*;r2)\r"
      "List delete item(l;*)\rm:=List item count(l;*)\r"
      "List into array(l;names;refs)\rk:=Element count(names)\rList dispose(l;*)");
  EXPECT_EQ(FirstError(), 0);
  EXPECT_EQ(Number("n"), 2);
  EXPECT_EQ(Number("r"), 2);
  EXPECT_EQ(Value("t").type, kValText);
  EXPECT_EQ(Number("r2"), 1);
  EXPECT_EQ(Number("m"), 1);
  EXPECT_EQ(Number("k"), 1);
  EXPECT_EQ(Value("refs").type, kValRealArray);
}

TEST_F(CommandSyntaxTest, OptionalFirstArgumentsAndAlternativeForms) {
  // Version code with and without its marker and parentheses; Field
  // properties by numbers and by a field pointer; the arrays of the
  // resource, picture and structure lists; Sort arrays together with marks.
  Run("a:=Version code\rb:=Version code()\rc:=Version code(*)\r"
      "r:=Table record count([Orders])\r"
      "Field properties(1;1;t1;l1)\rp:=Field pointer(1;1)\rField properties(p;t2;l2;i2)\r"
      "Table list(names;numbers)\rtables:=Element count(numbers)\r"
      "Picture library list(ids;pictures)\rResource read string list(7000;commands)\r"
      "named:=Element count(commands)\r"
      "Array long(x;3)\rx{1}:=2\rx{2}:=3\rx{3}:=1\rArray long(y;3)\ry{3}:=5\r"
      "Sort arrays together(x;>;y)\rfirst:=y{1}");
  EXPECT_EQ(FirstError(), 0);
  EXPECT_EQ(TextOf("a").size(), 4u);
  EXPECT_EQ(TextOf("b").size(), 4u);
  EXPECT_EQ(TextOf("c").size(), 8u);
  EXPECT_EQ(Number("r"), 0);
  EXPECT_EQ(Number("t1"), 0);  // an alpha field
  EXPECT_EQ(Number("t2"), 0);
  EXPECT_EQ(Number("l1"), Number("l2"));
  EXPECT_EQ(Value("i2").type, kValBoolean);
  EXPECT_EQ(Number("tables"), 2);
  EXPECT_EQ(Value("ids").type, kValRealArray);
  EXPECT_GT(Number("named"), 500);
  EXPECT_EQ(Number("first"), 5);  // carried with the smallest key
}

TEST_F(CommandSyntaxTest, ReferenceArgumentsOfTheWrongKindAreParameterErrors) {
  const struct {
    const char* line;
    int16_t error;
  } kCases[] = {
      {"n:=Blob byte size(1)", 59},                  // a value where a BLOB holder is due
      {"Blob put long(1;b;0;2)", 59},                // the offset must be a variable
      {"List touch(3)", 59},                         // the list variable itself
      {"List item at(1;*;2)", 59},                   // the reference's variable
      {"Field properties(1;1;2)", 59},               // outputs are variables
      {"r:=Table record count([Orders]Total)", 59},  // a table, not a field
      {"c:=Version code(1)", 59},                    // only the marker
      {"Sort arrays together()", 52},                // the command's own error
      {"Sort arrays together", 52},
  };
  for (const auto& c : kCases) {
    ClearRecordedLanguageErrors();
    RuntimeErrorCode = 0;
    Run(c.line);
    EXPECT_EQ(FirstError(), c.error) << c.line;
  }
}

TEST_F(CommandSyntaxTest, AFileCommandFindsABareNameInTheStructureFilesFolder) {
  // The structure file lies in a folder of its own; the working directory
  // is another.  A bare document name read and written by the BLOB commands
  // is the structure folder's, and the working directory stays as it was.
  namespace fs = std::filesystem;
  const fs::path folder = fs::temp_directory_path() / ("qz-folder-" + std::to_string(getpid()));
  fs::create_directories(folder);
  {
    std::ofstream(folder / "Base.QzB") << "s";
  }
  {
    std::ofstream(folder / "doc.bin", std::ios::binary) << "12345";
  }
  TbxFileSpec structure{}, data{};
  ASSERT_EQ(TbxPathToFileSpec((folder / "Base.QzB").string(), &structure), kNoErr);
  SetDatabaseLocations(&structure, &data);
  const fs::path before = fs::current_path();
  Run("Blob read document(\"doc.bin\";b)\rn:=Blob byte size(b)\r"
      "Blob put text(\"ab\";b;3)\rBlob write document(\"out.bin\";b)");
  const fs::path after = fs::current_path();
  const TbxFileSpec none{};
  SetDatabaseLocations(&none, &none);
  EXPECT_EQ(FirstError(), 0);
  EXPECT_EQ(Number("n"), 5);
  EXPECT_EQ(after, before);
  EXPECT_TRUE(fs::exists(folder / "out.bin"));
  EXPECT_EQ(fs::file_size(folder / "out.bin"), 2u);  // "ab" without a terminator
  EXPECT_FALSE(fs::exists(before / "out.bin"));
  fs::remove_all(folder);
}

TEST_F(CommandSyntaxTest, ADocumentPathTooLongIsRefusedNeverCut) {
  // 300 characters: cut to 255 they would name another document.
  namespace fs = std::filesystem;
  const fs::path folder = fs::temp_directory_path() / ("qz-long-" + std::to_string(getpid()));
  fs::create_directories(folder);
  {
    std::ofstream(folder / "Base.QzB") << "s";
  }
  TbxFileSpec structure{}, data{};
  ASSERT_EQ(TbxPathToFileSpec((folder / "Base.QzB").string(), &structure), kNoErr);
  SetDatabaseLocations(&structure, &data);
  Run("Blob put text(\"ab\";b)\rp:=\"a\"*300\rn:=Length of(p)\rOK:=1\r"
      "Blob write document(p;b)");
  const int16_t error = FirstError();
  const TbxFileSpec none{};
  SetDatabaseLocations(&none, &none);
  EXPECT_EQ(error, kBdNamErr);
  EXPECT_EQ(Number("n"), 300);
  EXPECT_EQ(Number("OK"), 0);
  size_t documents = 0;
  for (const auto& entry : fs::directory_iterator(folder))
    documents += entry.path() != folder / "Base.QzB" ? 1 : 0;
  EXPECT_EQ(documents, 0u) << "nothing written under a cut name";
  fs::remove_all(folder);
}

}  // namespace
