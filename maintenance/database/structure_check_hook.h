// The structure check and repair as the opening, the maintenance dialog and
// the damages dialog reach it.  The check reads methods with the language's
// tokens, which lie above the maintenance operations, so it is a library of
// its own (structure) that installs its entry here at start-up.
// Without it a call is refused: a message says that the check is not
// available and the result is kStructureCheckUnavailable.
#pragma once

#include <cstdint>

#include "platform/tbx_files.h"
#include "platform/tbx_types.h"

// One entry of the structure damage register as a request names it: the
// type, and the 32-bit value after it (for a 'CCQz' entry, the owner's type).
struct StructureCheckTypeEntry {
  TbxResType type = 0;
  int32_t value = 0;
};

// Receives each final status text of a run, followed by CR LF.
class StructureCheckReportSink {
 public:
  virtual ~StructureCheckReportSink() = default;
  virtual void Append(const char* text, int32_t length) = 0;
};

struct StructureCheckRequest {
  uint8_t runAtOnce = 0;         // start without waiting for "bCheck"
  uint8_t keepUnreferenced = 0;  // clear: a repair may append unreferenced methods
  uint8_t logInFirst = 0;        // LoginForStructureCheck before anything else
  int32_t kind = 1;              // 1 check, 2 repair
  const StructureCheckTypeEntry* types = nullptr;  // null or count 0: every type
  int32_t typeCount = 0;
  StructureCheckReportSink* reportSink = nullptr;
};

constexpr int32_t kStructureCheckKind = 1;
constexpr int32_t kStructureRepairKind = 2;
// The result of a call while no check is installed.
constexpr int16_t kStructureCheckUnavailable = -4;

struct StructureCheckHooks {
  // 0 sound (or refused to run), -1 damage found, -128 stopped or cancelled,
  // else a status code; 128 the user gave up the login.
  int16_t (*check_repair)(const StructureCheckRequest& request) = nullptr;
  // The same on a structure file alone, with no database open: for a
  // structure the opening refuses for damage.
  int16_t (*check_repair_file)(const TbxFileSpec& structure,
                               const StructureCheckRequest& request) = nullptr;
};

// Installed once by the program at its start (InstallStructureCheck).
void SetStructureCheckHooks(const StructureCheckHooks& hooks);
bool StructureCheckInstalled();

// Runs the installed check; refused (a message, kStructureCheckUnavailable)
// without one.
int16_t CallCheckRepairStructure(const StructureCheckRequest& request);
// Runs the installed check on the structure file alone (refused the same way
// without one).
int16_t CallCheckRepairStructureFile(const TbxFileSpec& structure,
                                     const StructureCheckRequest& request);
