#include "commands/builtin/command_table.h"

#include <array>
#include <cstddef>

#include "commands/blob/blob_commands.h"
#include "commands/builtin/alert_commands.h"
#include "commands/builtin/array_commands.h"
#include "commands/builtin/array_declarations.h"
#include "commands/builtin/chart_commands.h"
#include "commands/builtin/date_commands.h"
#include "commands/builtin/declare_commands.h"
#include "commands/builtin/document_choice.h"
#include "commands/builtin/error_method_commands.h"
#include "commands/builtin/field_statistics.h"
#include "commands/builtin/document_commands.h"
#include "commands/builtin/folder_commands.h"
#include "commands/builtin/form_run_command.h"
#include "commands/builtin/inline_commands.h"
#include "commands/builtin/input_commands.h"
#include "commands/builtin/input_state_commands.h"
#include "commands/builtin/internal_commands.h"
#include "commands/builtin/context_commands.h"
#include "commands/builtin/environment_commands.h"
#include "commands/builtin/entry_commands.h"
#include "commands/builtin/form_object_commands.h"
#include "commands/builtin/list_box_commands.h"
#include "commands/builtin/message_window.h"
#include "commands/builtin/print_area_command.h"
#include "commands/builtin/number_commands.h"
#include "commands/builtin/process_flag_commands.h"
#include "commands/builtin/resource_file_commands.h"
#include "commands/builtin/screen_commands.h"
#include "commands/builtin/set_commands.h"
#include "commands/builtin/sound_commands.h"
#include "commands/builtin/string_commands.h"
#include "commands/builtin/structure_commands.h"
#include "commands/builtin/users_groups_commands.h"
#include "commands/builtin/system_commands.h"
#include "commands/builtin/variable_commands.h"
#include "commands/builtin/window_commands.h"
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
// Number of text gives a number whatever it was given (0 for a type it does
// not read).
constexpr int16_t kNumberResults[] = {8, 9, 11, 94, 95, 98, 99};
// The commands whose result is a text, a date, a boolean or a time: their
// result cell starts as that type's empty value, so a command that leaves it
// gives a value of its own type.  Every other command finds its result cell
// undefined (the field statistics among them: an undefined cell becomes a
// time over a time field).
constexpr int16_t kTextResults[] = {10, 12, 13, 14, 90, 180, 231, 232, 233, 234};
constexpr int16_t kDateResults[] = {33, 102, 393};
constexpr int16_t kBooleanResults[] = {34, 82, 214, 215};
constexpr int16_t kTimeResults[] = {178, 179};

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
  for (int16_t n : kTextResults) t.main[size_t(n - 1)].result = kCommandResultText;
  for (int16_t n : kDateResults) t.main[size_t(n - 1)].result = kCommandResultDate;
  for (int16_t n : kBooleanResults) t.main[size_t(n - 1)].result = kCommandResultBoolean;
  for (int16_t n : kTimeResults) t.main[size_t(n - 1)].result = kCommandResultTime;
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
