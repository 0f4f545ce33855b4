// The method check: every token of a method ('CCQz', language/tokens/
// method_code.h) read from its stored bytes and judged against the tables,
// the operators, the literal types and the command list.  The walk reads the
// raw line, not through the stream reader, which turns a damaged token into
// an end of line and would hide it.
//
//   32700  a token that runs past its line, or a damaged method resource
//   32701  a command number above the command-name list's count
//   32702  a token code above 36
//   32703  an operator above 24
//   32704  a literal whose value type is not 0, 1, 4, 9, 11 or 25
//   32705  a field reference to a table or field that does not exist, a path
//          through a field that is no subtable, or a path of more than 5 steps
//   32706  a parameter number below -1
//   32707  a line that cannot be read
#include <cstring>

#include "language/tokens/code_line.h"
#include "language/tokens/method_code.h"
#include "language/tokens/token_format.h"
#include "language/tokens/token_spellings.h"
#include "structure/checked_resources.h"
#include "structure/structure_operations.h"
#include "platform/tbx_memory.h"
#include "resources/pseudo/swap_template.h"
#include "resources/pseudo/type_swappers.h"

namespace {

constexpr TbxResType kMethodType = TbxFourCC("CCQz");
constexpr uint8_t kSubtableType = 7;
constexpr uint8_t kLastOperator = 24;
constexpr int16_t kOldPluginGroup = 12256;
constexpr int16_t kNewPluginGroup = 13000;
constexpr int16_t kFirstOldPlugin = 206;
constexpr int16_t kOldPluginOffset = 205;

int16_t At16(const uint8_t* p) {
  int16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

const TableTree* TreeOf(int16_t table, const TableTree* given, const StructureCheckContext& c) {
  if (table == 0) return given;
  if (table < 0 || size_t(table) >= c.tables.size()) return nullptr;
  return &c.tables[size_t(table)];
}

int16_t CheckFieldToken(const uint8_t* t, const TableTree* given, const StructureCheckContext& c) {
  const int16_t field = At16(t + 2), table = At16(t + 4), steps = At16(t + 6);
  const int16_t tableCount = int16_t(c.tables.empty() ? 0 : c.tables.size() - 1);
  if (table < 0 || table > tableCount) return kMethodBadField;
  if (steps < 0 || steps > kFieldPathMax) return kMethodBadField;
  if (field == 0) return 0;
  const TableTree* tree = TreeOf(table, given, c);
  if (table == 0 && !tree) return 0;
  if (!tree || field < 0 || field > tree->FieldCount()) return kMethodBadField;
  if (steps == 0) return 0;
  if (tree->FieldType(field) != kSubtableType) return kMethodBadField;
  const TableTree* sub = tree->Subtable(field);
  for (int16_t s = 0; s < steps; ++s) {
    const int16_t step = At16(t + 8 + 2 * s);
    if (!sub || step < 0 || step > sub->FieldCount()) return kMethodBadField;
    if (s + 1 < steps) {
      if (sub->FieldType(step) != kSubtableType) return kMethodBadField;
      sub = sub->Subtable(step);
    }
  }
  return 0;
}

// Each line of a method's bytes; visit(line handle) ends the walk with a
// non-zero result.  32700 for a damaged resource.
template <typename Visit>
int16_t ForEachLine(const std::vector<uint8_t>& method, TbxHandle* keep, Visit visit) {
  TbxHandle lines{};
  int16_t count = 0;
  uint8_t header[8];
  UnpackCodeResource(method.data(), int32_t(method.size()), &lines, &count, header);
  if (!lines)
    return method.size() <= size_t(kMethodCodeHeader) && method.size() >= 10
               ? int16_t(0)
               : int16_t(kMethodTokensOverrun);
  int16_t result = 0;
  const int32_t n = CodeLineCount(lines);
  for (int32_t i = 0; i < n && result == 0; ++i) {
    const TbxHandle line = CodeLineAt(lines, i);
    result = line ? visit(line) : int16_t(kMethodMissingLine);
  }
  if (keep) *keep = lines;
  else DisposeCodeLines(lines);
  return result;
}

}  // namespace

int16_t VerifyMethodLineTokens(const uint8_t* line, int32_t size, const TableTree* tree,
                               const StructureCheckContext& c) {
  if (size < kCodeLineHeader) return kMethodTokensOverrun;
  const int16_t used = At16(line + 2);
  if (used == -1) return 0;  // a compiled line holds no tokens
  if (used < 0 || kCodeLineHeader + int32_t(used) > size) return kMethodTokensOverrun;
  const uint8_t* t = line + kCodeLineHeader;
  const int16_t commands = CommandNameList() != 0 ? CommandNameCount() : INT16_MAX;
  int32_t pos = 0;
  while (pos < used) {
    const uint8_t code = t[pos];
    if (code >= kTokenCodeCount) return kMethodBadCode;
    if (code == kTokEndOfLine || code == kTokInvalid) break;
    if (pos + TokenHeadBytes(code) > used) return kMethodTokensOverrun;
    const int32_t tokenSize = TokenSizeFromHead(t + pos);
    if (tokenSize == 0)
      return code == kTokLiteral ? kMethodBadLiteral
             : code == kTokField ? kMethodBadField
                                 : kMethodTokensOverrun;
    if (pos + tokenSize > used) return kMethodTokensOverrun;
    const uint8_t* token = t + pos;
    switch (code) {
      case kTokOperator:
        if (token[2] > kLastOperator) return kMethodBadOperator;
        break;
      case kTokCommand:
        if (At16(token + 2) > commands) return kMethodBadCommand;
        break;
      case kTokField:
        if (const int16_t err = CheckFieldToken(token, tree, c)) return err;
        break;
      case kTokParameter:
        if (At16(token + 2) < -1) return kMethodBadParameter;
        break;
      default: break;
    }
    pos += tokenSize;
  }
  return 0;
}

int16_t VerifyMethodTokens(const std::vector<uint8_t>& method, bool foreignOrder,
                           const TableTree* tree, const StructureCheckContext& c) {
  if (foreignOrder) {
    // The method as the file stores it: a copy swapped back, only to see
    // whether the swapper runs past its end.
    std::vector<uint8_t> copy = method;
    SwapErrorFlag = false;
    SwapItemListResource(0, int32_t(copy.size()), copy.data());
    const bool overrun = SwapErrorFlag;
    SwapErrorFlag = false;
    if (overrun) return kMethodSwapOverrun;
  }
  return ForEachLine(method, nullptr, [&](TbxHandle line) -> int16_t {
    const int32_t size = TbxHandleGetSize(line);
    return VerifyMethodLineTokens(static_cast<const uint8_t*>(TbxHandleDeref(line)), size, tree, c);
  });
}

bool RepairMethodCommandNumbers(std::vector<uint8_t>* method) {
  if (method->size() < size_t(kMethodCodeHeader) || Get16(*method, 8) >= 0) return false;
  TbxHandle lines{};
  bool changed = false;
  ForEachLine(*method, &lines, [&](TbxHandle line) -> int16_t {
    auto* p = static_cast<uint8_t*>(TbxHandleDeref(line));
    const int32_t size = TbxHandleGetSize(line);
    const int16_t used = size >= kCodeLineHeader ? At16(p + 2) : 0;
    if (used <= 0 || kCodeLineHeader + used > size) return 0;
    uint8_t* t = p + kCodeLineHeader;
    for (int32_t pos = 0; pos < used;) {
      if (pos + TokenHeadBytes(t[pos]) > used) break;
      const int32_t tokenSize = TokenSizeFromHead(t + pos);
      if (tokenSize == 0 || pos + tokenSize > used) break;
      // A reference token: length 5, the character 2, then the group and
      // the number (16-bit each).
      if (t[pos] == kTokPluginCommand && t[pos + 2] == 5 && t[pos + 3] == 2 && tokenSize >= 8 &&
          At16(t + pos + 4) == kOldPluginGroup && At16(t + pos + 6) >= kFirstOldPlugin) {
        const int16_t group = kNewPluginGroup,
                      number = int16_t(At16(t + pos + 6) - kOldPluginOffset);
        std::memcpy(t + pos + 4, &group, 2);
        std::memcpy(t + pos + 6, &number, 2);
        changed = true;
      }
      pos += tokenSize;
    }
    return 0;
  });
  if (!lines) return false;
  if (!changed) {
    DisposeCodeLines(lines);
    return false;
  }
  const TbxHandle packed = PackTokenizedLines(lines, true);
  if (!packed) return false;
  const auto* p = static_cast<const uint8_t*>(TbxHandleDeref(packed));
  method->assign(p, p + TbxHandleGetSize(packed));
  TbxHandleDispose(packed);
  return true;
}

int16_t CheckMethod(int16_t id, const std::string& name, TbxResType, int16_t, const TableTree* tree,
                    StructureCheckContext& c) {
  if (c.compiledWithoutMethods) return 0;
  LoadedResource method;
  int16_t result = kMethodMissing;
  if (NoteResourceReference(kMethodType, id, name, c, &method)) {
    result = VerifyMethodTokens(method.data, c.foreignOrder != 0, tree, c);
    if (result != 0) LogResourceProblem(c, kMethodType, id, CheckedResourceName(name), result);
  }
  if (c.status != kStatusRunning) return result;
  if (c.repair) {
    if (result != 0) {
      WriteRepairedBytes(c.replacements.method, kMethodType, id, c);
      LogResourceProblem(c, kMethodType, id, CheckedResourceName(name), 32);
    } else {
      if (RepairMethodCommandNumbers(&method.data))
        LogResourceProblem(c, kMethodType, id, CheckedResourceName(name), 31);
      WriteRepairedResource(&method, kMethodType, id, c);
    }
  }
  if (result != 0) {
    c.sound = 0;
    FindCheckedResource(kMethodType, id, c).damaged = 1;
  }
  return result;
}
