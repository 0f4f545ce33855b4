#include "commands/builtin/command_table.h"

#include <array>
#include <cstddef>

#include "commands/blob/blob_commands.h"
#include "commands/builtin/array_commands.h"
#include "commands/builtin/array_declarations.h"
#include "commands/builtin/chart_commands.h"
#include "commands/builtin/date_commands.h"
#include "commands/builtin/declare_commands.h"
#include "commands/builtin/document_choice.h"
#include "commands/builtin/error_method_commands.h"
#include "commands/builtin/field_statistics.h"
#include "commands/builtin/inline_commands.h"
#include "commands/builtin/internal_commands.h"
#include "commands/builtin/number_commands.h"
#include "commands/builtin/resource_file_commands.h"
#include "commands/builtin/string_commands.h"
#include "commands/builtin/structure_commands.h"
#include "commands/builtin/users_groups_commands.h"
#include "commands/builtin/system_commands.h"
#include "commands/builtin/variable_commands.h"
#include "commands/clipboard/clipboard_commands.h"
#include "commands/lists/list_commands.h"
#include "commands/pictures/color_icon_picture.h"
#include "commands/pictures/picture_commands.h"
#include "commands/printing/printer_commands.h"
#include "language/runtime/command_call.h"

namespace {

struct ListedCommand {
  int16_t number;
  CommandEntry entry;
};

constexpr ListedCommand kListed[] = {
#define QZ_COMMAND(number, family, run, selector) {number, {run, selector, CommandFamily::family}},
#include "commands/builtin/command_list.inc"
#undef QZ_COMMAND
};

// The commands that work in the form of their numbers: given long integers
// they compute as 32-bit integers (a divisor of 0 gives 0), else as reals.
// Every other command finds its result cell undefined.
constexpr int16_t kNumberResults[] = {8, 9, 94, 95, 98, 99};

constexpr int32_t kInternalCount = kInternalCommandLast - kInternalCommandFirst + 1;

struct Tables {
  std::array<CommandEntry, kMainCommandCount> main{};
  std::array<CommandEntry, kInternalCount> internal{};
};

constexpr Tables MakeTables() {
  Tables t;
  for (const ListedCommand& c : kListed) {
    if (c.number >= 1 && c.number <= kMainCommandCount) t.main[size_t(c.number - 1)] = c.entry;
    else if (c.number >= kInternalCommandFirst && c.number <= kInternalCommandLast)
      t.internal[size_t(c.number - kInternalCommandFirst)] = c.entry;
  }
  for (int16_t n : kNumberResults) t.main[size_t(n - 1)].result = kCommandResultNumber;
  return t;
}

constexpr Tables kTables = MakeTables();
constexpr CommandEntry kEmpty{};

// The list is transcribed in number order; a number twice or out of both
// ranges would silently lose an entry.
constexpr bool ListIsSortedAndInRange() {
  int32_t last = 0;
  for (const ListedCommand& c : kListed) {
    if (c.number <= last) return false;
    const bool main = c.number >= 1 && c.number <= kMainCommandCount;
    const bool internal = c.number >= kInternalCommandFirst && c.number <= kInternalCommandLast;
    if (!main && !internal) return false;
    last = c.number;
  }
  return true;
}
static_assert(ListIsSortedAndInRange());

}  // namespace

const CommandEntry& CommandEntryOf(int32_t number) {
  if (number >= 1 && number <= kMainCommandCount) return kTables.main[size_t(number - 1)];
  if (number >= kInternalCommandFirst && number <= kInternalCommandLast)
    return kTables.internal[size_t(number - kInternalCommandFirst)];
  return kEmpty;
}

uint8_t CommandResultKindOf(int16_t number) { return CommandEntryOf(number).result; }
