#include "maintenance/start/command_line.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "maintenance/database/open_at_start.h"
#include "maintenance/registers/companion_files.h"
#include "platform/mac_roman.h"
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

// Why the platform could not make a file specification of a path.
std::string PathProblem(OSErr err) {
  switch (err) {
    case kFnfErr: return "no such file";
    case kDirNFErr: return "no such folder";
    case kBdNamErr:
      return "the file name cannot be used: a database's file names hold only Mac Roman "
             "characters (no CJK or emoji) and at most 255 bytes";
    default: return "the path cannot be used (error " + std::to_string(err) + ")";
  }
}

void Refuse(const std::string& path, const std::string& problem) {
  if (gCommandLine.refusal.empty()) gCommandLine.refusal = path + ": " + problem;
}

// The file specification of an existing file; false (and the path noted)
// when the file does not exist or its path cannot be used.
bool ExistingSpec(const std::string& path, TbxFileSpec* out) {
  const OSErr err = path.empty() ? OSErr(kFnfErr) : TbxPathToFileSpec(path, out);
  if (err == kNoErr) return true;
  if (err == kFnfErr) {
    if (gCommandLine.missingFile.empty() && gCommandLine.refusal.empty())
      gCommandLine.missingFile = path;
  } else {
    Refuse(path, PathProblem(err));
  }
  return false;
}

// The Mac Roman name of a path's last part (the platform took it already, so
// it converts).
std::string MacNameOf(const std::string& path) {
  const std::string normalized = tbx::NormalizePath(path);
  std::string mac;
  tbx::Utf8ToMacRoman(normalized.substr(normalized.find_last_of('/') + 1), &mac);
  return mac;
}

std::string NameOf(const TbxFileSpec& f) {
  return std::string(reinterpret_cast<const char*>(f.name + 1), f.name[0]);
}

// Two specifications the platform would take for one file: the same folder
// and names equal without regard to case.
bool SameFile(const TbxFileSpec& a, const TbxFileSpec& b) {
  if (a.volume != b.volume || a.folder != b.folder || a.name[0] != b.name[0]) return false;
  for (int i = 1; i <= a.name[0]; ++i)
    if (tbx::MacRomanToLower(a.name[i]) != tbx::MacRomanToLower(b.name[i])) return false;
  return true;
}

// A file the compaction makes: its folder must exist and its name be one the
// platform can hold.  An existing file of exactly this name is replaced only
// when mayReplace is set; a file whose name differs only in case is another
// file, which the platform would otherwise find under this name and replace.
bool NewFileSpec(const std::string& path, bool mayReplace, TbxFileSpec* out) {
  const OSErr err = TbxPathToFileSpec(path, out);
  if (err == kFnfErr) return true;
  if (err != kNoErr) {
    Refuse(path, PathProblem(err));
    return false;
  }
  const std::string asked = MacNameOf(path);
  if (NameOf(*out) != asked) {
    Refuse(path, "another file, " + tbx::MacRomanToUtf8(out->name + 1, out->name[0]) +
                     ", has this name but for case; it is not replaced");
    return false;
  }
  if (mayReplace) return true;
  Refuse(path, "the file exists; a segment path names a new file");
  return false;
}

// The segment paths: each names a new file in an existing folder, none twice,
// none the new data file, its companion or a companion of the open database
// (which need not exist yet).  Checked before anything is made, so that no
// segment can be created over a file of the open database.
bool SegmentPathsUsable(const CommandLineParams& p, const TbxFileSpec& structure) {
  struct Taken {
    TbxFileSpec fileSpec;
    const char* problem;
  };
  std::vector<Taken> taken = {
      {gCommandLine.newData, "the segment path names the new data file"},
      {ReplaceExtension(gCommandLine.newData, "QzR"),
       "the segment path names the new data file's companion"},
      {ReplaceExtension(gCommandLine.chosenData, "QzR"),
       "the segment path names a file of the open database"},
      {ReplaceExtension(structure, "RSR"), "the segment path names a file of the open database"},
      {ReplaceExtension(structure, "QzA"), "the segment path names a file of the open database"},
  };
  for (int32_t i = 0; i < p.segmentCount; ++i) {
    const std::string& path = p.segmentPaths[i];
    TbxFileSpec segment;
    const OSErr err = TbxPathToFileSpec(path, &segment);
    if (err == kNoErr || err == kFnfErr) {
      for (const Taken& t : taken) {
        if (!SameFile(segment, t.fileSpec)) continue;
        Refuse(path, t.problem);
        return false;
      }
    }
    if (!NewFileSpec(path, false, &segment)) return false;
    taken.push_back({segment, "the segment path is named twice"});
  }
  return true;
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

bool UnattendedCompaction() { return gCommandLine.unattended && gCommandLine.params.compaction; }

bool PrepareCommandLineFiles(TbxFileSpec* structure) {
  CommandLineParams params;
  const int16_t result = ParseCommandLine(&params);
  if (result == -3) {
    gCommandLine.unattended = 1;
    // Not the usage request: "-compdata" without its three paths.
    const std::vector<std::string>& a = gArguments;
    gCommandLine.tooFewPaths = a.size() >= 2 && StartsWith(a[1], "-compdata") ? 1 : 0;
    return false;
  }
  if (result == 0) {
    gCommandLine.unattended = 1;
    gCommandLine.params = params;
    gCommandLine.haveParams = true;
    gCommandLine.missingFile.clear();
    gCommandLine.refusal.clear();
    // More segments than a data file can have: none is dropped unsaid.
    if (gArguments.size() > size_t(5 + kMostCommandLineSegmentPaths)) {
      gCommandLine.tooManySegmentPaths = 1;
      return false;
    }
    // Every path is checked before anything opens or is made.
    return ExistingSpec(params.structurePath, structure) &&
           ExistingSpec(params.dataPath, &gCommandLine.chosenData) &&
           NewFileSpec(params.newDataPath, true, &gCommandLine.newData) &&
           SegmentPathsUsable(params, *structure);
  }
  return GetLaunchDocument(structure);
}

namespace {

// Files dropped on the program's windows, kept for the next database choice.
std::vector<std::string> gDroppedDocuments;

// The launch-document rule over paths (a later document overrides an earlier
// one); options are skipped.
bool LaunchDocumentOf(const std::vector<std::string>& paths, size_t first, TbxFileSpec* structure) {
  structure->name[0] = 0;
  for (size_t i = first; i < paths.size(); ++i) {
    const std::string& path = paths[i];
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

}  // namespace

bool GetLaunchDocument(TbxFileSpec* structure) {
  return LaunchDocumentOf(gArguments, 1, structure);
}

void KeepDroppedDocument(const std::string& path) { gDroppedDocuments.push_back(path); }

bool TakeDroppedDocuments(TbxFileSpec* structure) {
  const std::vector<std::string> dropped = std::move(gDroppedDocuments);
  gDroppedDocuments.clear();
  return LaunchDocumentOf(dropped, 0, structure);
}
