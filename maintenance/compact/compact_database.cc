// CompactDatabase: the structure part (structure_copy.cc), then the data part
// (CompactDataFile), then the structure's appearance setting.
#include "maintenance/compact/compact_database.h"

#include <array>

#include "engine/context/engine_errors.h"
#include "maintenance/compact/compact_data_file.h"
#include "maintenance/database/open_database.h"
#include "maintenance/open/database_files.h"
#include "maintenance/progress/thermo.h"
#include "platform/memory_guard.h"
#include "resources/pseudo/pseudo_manager_calls.h"

namespace {

std::array<unsigned char, 256> TitleText(const std::string& title) {
  std::array<unsigned char, 256> out{};
  const size_t n = title.size() < 255 ? title.size() : 255;
  out[0] = uint8_t(n);
  for (size_t i = 0; i < n; ++i) out[i + 1] = uint8_t(title[i]);
  return out;
}

}  // namespace

int32_t CompactProgressCallback(int16_t kind, int32_t value, int32_t maximum,
                                const std::string& title) {
  switch (kind) {
    case 0: {
      const std::array<unsigned char, 256> text = TitleText(title);
      ThermoStart(text.data(), 0, 0, 1);
      OperationInterrupted = 0;
      return kCompactGoOn;
    }
    case 1:
      ThermoUpdate(value, maximum, false);
      return OperationInterrupted ? kCompactStopAsked : kCompactGoOn;
    case 2: ThermoEnd(); return kCompactGoOn;
    default: return kCompactGoOn;
  }
}

namespace {

int16_t CompactDatabaseBody(CompactionParams& params, CompactProgressProc callback, uint8_t ask) {
  params.structureCopyFailed = 0;
  params.clearedAtStart = 0;
  params.dataCounts = CompactDataCounts{};
  int16_t err = 0;
  if (params.compactStructure) err = CopyStructureFile(params, callback, ask);
  EngineClearError();

  if (params.compactData && err == 0) {
    SavedDataFileState saved;
    err = CompactDataFile(params, &saved, &params.dataCounts);
    if (saved.failed && err == 0) err = LastEngineError ? LastEngineError : int16_t(kIOErr);
  }

  if (gDatabaseFiles.structureRef != 0) {
    PseudoSetCurResFile(gDatabaseFiles.structureRef);
    EnsureLookResource();
  }
  return err;
}

}  // namespace

int16_t CompactDatabase(CompactionParams& params, CompactProgressProc callback, uint8_t ask) {
  return CatchMemoryErrors([&] { return CompactDatabaseBody(params, callback, ask); });
}
