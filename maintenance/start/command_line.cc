#include "maintenance/start/command_line.h"

#include <cstdio>
#include <cstring>

#include "maintenance/database/open_at_start.h"
#include "platform/tbx_files.h"

CommandLineState gCommandLine;

namespace {

std::vector<std::string> gArguments;

bool StartsWith(const std::string& s, const char* prefix) {
  return s.compare(0, std::strlen(prefix), prefix) == 0;
}

bool IsStructureType(OSType type) {
  return type == TbxFourCC("BAS5") || type == TbxFourCC("BASY") || type == TbxFourCC("QzBK");
}

// The file specification of an existing file; false (and the path noted) when the
// file does not exist.
bool ExistingSpec(const std::string& path, TbxFileSpec* out) {
  if (!path.empty() && TbxPathToFileSpec(path, out) == kNoErr) return true;
  if (gCommandLine.missingFile.empty()) gCommandLine.missingFile = path;
  return false;
}

}  // namespace

void SetProcessArguments(int argc, const char* const* argv) {
  gArguments.assign(argv, argv + (argc > 0 ? argc : 0));
}

const std::vector<std::string>& ProcessArguments() { return gArguments; }

int16_t ParseCommandLine(CommandLineParams* params) {
  CommandLineParams p;
  int16_t result = -1;
  const std::vector<std::string>& a = gArguments;
  if (a.size() >= 2) {
    if (StartsWith(a[1], "-h") || StartsWith(a[1], "-H")) {
      std::fputs(kUsageLine, stdout);
      std::fflush(stdout);
      result = -3;
    } else if (StartsWith(a[1], "-compdata")) {
      if (a.size() < 5) {
        result = -3;
      } else {
        p.compaction = 1;
        p.structurePath = a[2];
        p.dataPath = a[3];
        p.newDataPath = a[4];
        for (size_t i = 5; i < a.size() && p.segmentCount < kMaxCommandLineSegments; ++i)
          p.segmentPaths[p.segmentCount++] = a[i];
        result = 0;
      }
    }
  }
  *params = p;
  return result;
}

bool PrepareCommandLineFiles(TbxFileSpec* structure) {
  CommandLineParams params;
  const int16_t result = ParseCommandLine(&params);
  if (result == -3) {
    gCommandLine.unattended = 1;
    return false;
  }
  if (result == 0) {
    gCommandLine.unattended = 1;
    gCommandLine.params = params;
    gCommandLine.haveParams = true;
    gCommandLine.missingFile.clear();
    const bool haveStructure = ExistingSpec(params.structurePath, structure);
    const bool haveData = ExistingSpec(params.dataPath, &gCommandLine.chosenData);
    // The target need not exist; its folder must.
    const OSErr target = TbxPathToFileSpec(params.newDataPath, &gCommandLine.newData);
    if (target != kNoErr && target != kFnfErr && gCommandLine.missingFile.empty())
      gCommandLine.missingFile = params.newDataPath;
    return haveStructure && haveData && (target == kNoErr || target == kFnfErr);
  }
  return GetLaunchDocument(structure);
}

bool GetLaunchDocument(TbxFileSpec* structure) {
  structure->name[0] = 0;
  for (size_t i = 1; i < gArguments.size(); ++i) {
    const std::string& path = gArguments[i];
    if (StartsWith(path, "-")) continue;
    TbxFileSpec fileSpec;
    if (TbxPathToFileSpec(path, &fileSpec) != kNoErr) continue;
    OSType type = 0, creator = 0;
    if (TbxFileGetInfo(fileSpec, &type, &creator) != kNoErr) continue;
    if (IsStructureType(type)) {
      *structure = fileSpec;
    } else if (type == TbxFourCC("dat5")) {
      // A data file leads to the structure its preferences remember.
      TbxFileSpec found = fileSpec;
      if (FindStructureOfDataFile(&found)) {
        *structure = found;
        gCommandLine.chosenData = fileSpec;
      } else {
        structure->name[0] = 0;
      }
    }
  }
  return structure->name[0] != 0;
}
