// Every command that method text can name is checked against its argument
// syntax: called with one argument too few or one too many it is refused
// with an error and does not run; called with its arguments it runs.  The
// commands are walked through the program's own command-name list, so that a
// command given a name and no syntax fails here.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "commands/builtin/method_text_test_support.h"
#include "language/runtime/command_call.h"
#include "language/tokens/token_spellings.h"

namespace {

using method_text_test::MethodTextTest;

int gRuns = 0;
void CountingExecutor(void* const*, int16_t) { ++gRuns; }

// An argument of each kind, written as method text.
std::string SampleOf(uint8_t kind) {
  switch (kind) {
    case kArgNumber:
    case kArgReal:
    case kArgAny:
    case kArgDefined: return "1";
    case kArgString:
    case kArgText: return "\"a\"";
    case kArgDate: return "!01/02/2020!";
    case kArgBoolean: return "(1=1)";
    case kArgTime:
      return "\xA0"
             "01:00:00"
             "\xA0";
    case kArgPointer: return "->v";
    case kArgField:
    case kArgTableField:
    case kArgAnyField: return "[Orders]Total";
    case kArgTable: return "[Orders]";
    case kArgParameter: return "$1";
    case kArgOrderOperator: return ">";
    default:
      if (kind >= kArgOperatorFirst && kind < kArgOrderOperator) return "*";
      return "v";  // the variable kinds
  }
}

// The calls of commands whose syntax has alternatives or repetitions: one
// argument too few and one too many ("" where there is no such call: the
// command takes no argument or any number of them).
struct Shaped {
  const char* fewer;
  const char* more;
  const char* exact;
};
const std::map<int16_t, Shaped> kShaped = {
    {83, {"", "([Orders];1)", "([Orders])"}},
    {89, {"()", "(v;1)", "(v)"}},
    {229, {"()", "", "(v;>)"}},
    {258, {"(1)", "(1;1;a;b;c;d;e;f)", "(1;1;a)"}},
    {282, {"()", "", "(v;w)"}},
    {283, {"()", "", "(v)"}},
    {284, {"()", "", "(v)"}},
    {285, {"()", "", "(v)"}},
    {286, {"()", "", "(v)"}},
    {293, {"(8)", "", "(8;v)"}},
    {297, {"()", "", "(10;v)"}},
    {301, {"()", "", "(v)"}},
    {305, {"()", "", "(v)"}},
    {306, {"()", "", "(v)"}},
    {307, {"()", "", "(v)"}},
    {352, {"()", "", "(v)"}},
    {354, {"()", "", "(v)"}},
    {604, {"()", "", "(v)"}},
    {377, {"()", "(1;1;2)", "(1;*)"}},
    {378, {"(1;1)", "(1;1;a;b;c;d;e)", "(1;*;a)"}},
    {385, {"(1;1;\"t\")", "(1;1;a;b;c;d;e)", "(1;*;\"t\";1;2)"}},
    {386, {"(1;1;a;b)", "(1;1;a;b;c;d;e)", "(1;*;a;b;c)"}},
    {493, {"", "(*;1)", "(*)"}},
    {532, {"(v)", "(v;b;o;1)", "(v;b;*)"}},
    {548, {"(1)", "(1;b;0;o;1)", "(1;b;*)"}},
    {550, {"(1)", "(1;b;0;o;1)", "(1;b;0;o)"}},
    {552, {"(1)", "(1;b;0;o;1)", "(1;b)"}},
    {554, {"(1)", "(1;b;0;o;1)", "(1;b;0;*)"}},
    {556, {"(1)", "(1;b;0;o;1)", "(1;b;*)"}},
    {603, {"(*;\"o\")", "(*;\"o\";1;2)", "(v;1)"}},
    {612, {"(1;2;3;4;5)", "(1;2;3;4;5;6;7;v;9)", "(1;2;3;*;5;6)"}},
    {624, {"(1)", "(1;1;*;2)", "(1;1;*)"}},
    {625, {"(1;1;\"t\")", "(1;1;a;b;c;d;e)", "(1;*;\"t\";1;2)"}},
    {631, {"(1;1)", "(1;1;a;b;c;d;e)", "(1;*;a)"}},
    {633, {"(1)", "(1;*;1)", "(1;*)"}},
    {706, {"(*;\"o\")", "(*;\"o\";1;2)", "(*;\"o\";1)"}},
    {714, {"", "(1;2)", "(1)"}},
    {485, {"", "(1;2)", "(1)"}},
    {487, {"", "(1;2)", "()"}},
    {490, {"", "(1;2)", "(2)"}},
    {718, {"", "", "(v)"}},
    {905, {"", "(1;2;3;4;v;6)", "(1;2)"}},
    // The list box commands: a designation, then their own values.
    {829,
     {"(*;\"o\";1;\"c\";v;\"h\")", "(*;\"o\";1;\"c\";v;\"h\";w;1)", "(*;\"o\";1;\"c\";v;\"h\";w)"}},
    {832, {"(*;\"o\";v;w;a;b;o)", "(*;\"o\";v;w;a;b;o;v;1)", "(*;\"o\";v;w;a;b;o;v)"}},
    {830, {"(*;\"o\")", "(*;\"o\";1;2;3)", "(*;\"o\";1;2)"}},
    {831, {"", "(*;\"o\";1)", "(*;\"o\")"}},
    {834, {"", "(*;\"o\";1)", "(v)"}},
    {836, {"", "(*;\"o\";1)", "(*;\"o\")"}},
    {915, {"", "(*;\"o\";1)", "(*;\"o\")"}},
    {833, {"(*;\"o\")", "(*;\"o\";1;2)", "(v;1)"}},
    {835, {"(*;\"o\")", "(*;\"o\";1;2)", "(*;\"o\";1)"}},
    {913, {"(*;\"o\")", "(*;\"o\";1;2)", "(*;\"o\";1)"}},
    {914, {"(*;\"o\")", "(*;\"o\";1;2)", "(*;\"o\";1)"}},
    {917, {"(*;\"o\")", "(*;\"o\";1;2)", "(*;\"o\";1)"}},
    {837, {"(*;\"o\";v)", "(*;\"o\";v;w;1)", "(*;\"o\";v;w)"}},
    {844, {"(*;\"o\";v)", "(*;\"o\";v;w;1)", "(*;\"o\";v;w)"}},
    {841, {"(*;\"o\";1)", "(*;\"o\";1;2;3)", "(*;\"o\";1;2)"}},
    {842, {"(*;\"o\";1;2)", "(*;\"o\";1;2;3;4)", "(*;\"o\";1;2;3)"}},
    {912, {"(*;\"o\")", "(*;\"o\";1;2;3)", "(*;\"o\";1;2)"}},
    {971, {"(*;\"o\";v)", "(*;\"o\";v;w;a;1)", "(*;\"o\";v;w;a)"}},
    // The set commands and the form checks: an optional table first.
    {561, {"()", "([Orders];\"s\";1)", "([Orders];\"s\")"}},
    {902, {"()", "([Orders];\"s\";1)", "(\"s\")"}},
    {809, {"()", "([Orders];\"f\";1)", "([Orders];\"f\")"}},
    {808, {"([Orders];\"f\")", "([Orders];\"f\";\"a\";1)", "([Orders];\"f\";\"a\")"}},
    {810, {"([Orders];\"f\")", "([Orders];\"f\";\"a\";1)", "(\"f\";\"a\")"}},
    {807,
     {"([Orders];\"f\";\"a\")", "([Orders];\"f\";\"a\";\"b\";1)", "([Orders];\"f\";\"a\";\"b\")"}},
    // The data-entry commands.
    {209, {"(v)", "(*;\"o\";v;w;1)", "(*;\"o\";v;w)"}},
    {210, {"(1)", "(*;\"o\";1;2;3)", "(1;2)"}},
    {891, {"(1)", "(1;2;*;1)", "(\"o\";1;2)"}},
    {38, {"", "([Orders]Total;1)", "([Orders]Total)"}},
    {608, {"", "(v;1)", "(v)"}},
    // The form object commands: a designation, then their own values.
    {93, {"", "(*;\"o\";1)", "(*;\"o\")"}},
    {164, {"(*;\"o\")", "(*;\"o\";1;2)", "(*;\"o\";1)"}},
    {165, {"(*;\"o\")", "(*;\"o\";1;2)", "(*;\"o\";1)"}},
    {166, {"(*;\"o\")", "(*;\"o\";1;2)", "(v;1)"}},
    {174, {"()", "(\"o\";1)", "(\"o\")"}},
    {192, {"", "(*;\"o\";1)", "(*;\"o\")"}},
    {193, {"", "(*;\"o\";1)", "(v)"}},
    {194, {"(*;\"o\")", "(*;\"o\";\"a\";2)", "(*;\"o\";\"a\")"}},
    {206, {"", "(*;\"o\";1)", "(*;\"o\")"}},
    {235, {"(*;\"o\")", "(*;\"o\";\"a\";2)", "(*;\"o\";\"a\")"}},
    {236, {"(*;\"o\")", "(*;\"o\";\"a\";2)", "(*;\"o\";\"a\")"}},
    {237, {"(*;\"o\")", "(*;\"o\";\"a\";2)", "(v;\"a\")"}},
    {238, {"(*;\"o\")", "(*;\"o\";1;2)", "(*;\"o\";1)"}},
    {271, {"(*;\"o\")", "(*;\"o\";1;2;3)", "(*;\"o\";1;2)"}},
    {628, {"(*;\"o\";1)", "(*;\"o\";1;2;3;4)", "(*;\"o\";1;2;3)"}},
    {663, {"(*;\"o\";v;w;a)", "(*;\"o\";v;w;a;b;1)", "(*;\"o\";v;w;a;b)"}},
    {664, {"(*;\"o\";1)", "(*;\"o\";1;2;3;4;*;1)", "(*;\"o\";1;2;3;4;*)"}},
    {707, {"", "(*;\"o\";1)", "(*;\"o\")"}},
    {717, {"(*;\"o\";v)", "(*;\"o\";v;w;1;2)", "(*;\"o\";v;w;1)"}},
    {843, {"(*;\"o\";1)", "(*;\"o\";1;2;3)", "(*;\"o\";1;2)"}},
    {870, {"", "(*;\"o\";1;2)", "(*;\"o\";1)"}},
    {894, {"", "(*;\"o\";1)", "(*;\"o\")"}},
    {898, {"()", "(v;w;a;*;1)", "(v;w;a;*)"}},
    {906, {"(*;\"o\")", "(*;\"o\";1;*;2)", "(*;\"o\";1;*)"}},
    {379, {"()", "(1;v;*;1)", "(1;v;*)"}},
    {635, {"()", "", "(1;v;w)"}},
    {920, {"([Orders]Total;v)", "([Orders]Total;v;w;*;1)", "([Orders]Total;v;w;*)"}},
};

// The calls of a command whose descriptors follow each other plainly:
// required ones first, optional ones after.
bool PlainShape(const CommandSyntax& s, Shaped* out, std::vector<std::string>* storage) {
  const int32_t n = int32_t(s.descriptors.size());
  int32_t required = 0;
  std::vector<std::string> args;
  for (int32_t d = 1; d <= n; ++d) {
    const SyntaxDescriptor& x = s.descriptors[size_t(d - 1)];
    const bool last = d == n;
    if (x.onMismatch != -1 || x.continuation != 0 || x.next != (last ? -1 : d + 1)) return false;
    if (x.kind == kArgEnd) {
      if (n != 1) return false;
      continue;
    }
    if (!x.optional) {
      if (required != int32_t(args.size())) return false;  // a required one after an optional
      ++required;
    }
    args.push_back(SampleOf(x.kind));
  }
  auto call = [](const std::vector<std::string>& a, size_t count) {
    std::string text = "(";
    for (size_t i = 0; i < count; ++i) text += (i ? ";" : "") + a[i];
    return text + ")";
  };
  std::vector<std::string> more = args;
  more.push_back("1");
  storage->push_back(required > 0 ? call(args, size_t(required - 1)) : "");
  storage->push_back(call(more, more.size()));
  storage->push_back(call(args, args.size()));
  out->fewer = (*storage)[storage->size() - 3].c_str();
  out->more = (*storage)[storage->size() - 2].c_str();
  out->exact = (*storage)[storage->size() - 1].c_str();
  return true;
}

class CommandArgumentsTest : public MethodTextTest {
 protected:
  void SetUp() override {
    MethodTextTest::SetUp();
    SetCommandExecutor(&CountingExecutor);  // parse every call, run none
    gRuns = 0;
  }
  // The first error of the call written after the variables it may name.
  int16_t Call(const std::string& name, const std::string& arguments, int* runs) {
    Run("v:=0\rw:=0\ra:=0\rb:=0\ro:=0");
    ClearRecordedLanguageErrors();
    RuntimeErrorCode = 0;
    gRuns = 0;
    Run("x:=" + name + arguments);
    *runs = gRuns;
    return FirstError();
  }
};

bool IsArgumentError(int16_t code) { return code == 1 || code == 24 || code == 58 || code == 59; }

TEST_F(CommandArgumentsTest, EveryNamedCommandRefusesAnArgumentTooFewAndTooMany) {
  const int16_t count = CommandNameCount();
  ASSERT_GT(count, 900);
  int named = 0;
  std::vector<std::string> storage;
  storage.reserve(3 * size_t(count));
  for (int16_t number = 1; number <= count; ++number) {
    unsigned char p[256];
    CommandName(number, p);
    if (p[0] == 0) continue;
    ++named;
    const std::string name(p + 1, p + 1 + p[0]);
    CommandSyntax syntax;
    ASSERT_TRUE(FindCommandSyntax(number, &syntax)) << number << " " << name << " has no syntax";
    Shaped shape{};
    const auto listed = kShaped.find(number);
    if (listed != kShaped.end()) shape = listed->second;
    else ASSERT_TRUE(PlainShape(syntax, &shape, &storage)) << number << " " << name;
    int runs = 0;
    EXPECT_EQ(Call(name, shape.exact, &runs), 0) << name << shape.exact;
    EXPECT_EQ(runs, 1) << name << shape.exact;
    if (*shape.fewer) {
      EXPECT_TRUE(IsArgumentError(Call(name, shape.fewer, &runs))) << name << shape.fewer;
      EXPECT_EQ(runs, 0) << name << shape.fewer;
    }
    if (*shape.more) {
      EXPECT_TRUE(IsArgumentError(Call(name, shape.more, &runs))) << name << shape.more;
      EXPECT_EQ(runs, 0) << name << shape.more;
    }
  }
  EXPECT_GT(named, 230);
}

}  // namespace
