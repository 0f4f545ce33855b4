#include "maintenance/segments/working_files.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "maintenance/open/database_files.h"
#include "maintenance/segments/database_targets.h"
#include "maintenance/ui/questions.h"
#include "resources/runtime/handle_wrappers.h"
#include "resources/runtime/string_lists.h"

namespace {

constexpr int kMaxWorkingNumber = 999;
// The prefix the engine's data-file creation puts before the name it is given.
constexpr char kEnginePrefix[] = ".qznew-";

// prefix + name, cut to 255 characters.
void Prefixed(const std::string& prefix, TbxConstPString name, unsigned char out[256]) {
  const size_t keep = std::min<size_t>(name[0], 255 - prefix.size());
  out[0] = uint8_t(prefix.size() + keep);
  std::memcpy(out + 1, prefix.data(), prefix.size());
  std::memcpy(out + 1 + prefix.size(), name + 1, keep);
}

// kFnfErr when nothing of that name is in the folder.
OSErr Probe(const TbxFileSpec& folder, TbxConstPString name, TbxFileSpec* out) {
  return TbxMakeFileSpec(folder.volume, int32_t(folder.folder), name, out);
}

}  // namespace

OSErr MakeWorkingSpec(const TbxFileSpec& final, TbxFileSpec* working) {
  for (int k = 1; k <= kMaxWorkingNumber; ++k) {
    unsigned char name[256];
    Prefixed(".qzi" + std::to_string(k) + "-", final.name, name);
    TbxFileSpec candidate;
    OSErr err = Probe(final, name, &candidate);
    if (err == kNoErr) continue;
    if (err != kFnfErr) return err;
    unsigned char engineName[256];
    Prefixed(kEnginePrefix, name, engineName);
    TbxFileSpec engineCandidate;
    err = Probe(final, engineName, &engineCandidate);
    if (err == kNoErr) continue;
    if (err != kFnfErr) return err;
    *working = candidate;
    return kNoErr;
  }
  return kDupFNErr;
}

OSErr PutInPlace(const TbxFileSpec& working, const TbxFileSpec& final) {
  if (TargetNamesDatabaseFile(final)) return kDupFNErr;
  return TbxFileRenameReplace(working, final);
}

OSErr TakeDataFilePermissions(const TbxFileSpec& made) {
  if (gDatabaseFiles.dataSpec.name[0] == 0) return kNoErr;
  return TbxFileCopyPermissions(gDatabaseFiles.dataSpec, made);
}

void ReportFileFailure(int16_t kind, OSErr err, const TbxFileSpec& fileSpec) {
  LastOSError = err;
  unsigned char line[256];
  GetIndString(line, 91, kind);
  std::string message(reinterpret_cast<const char*>(line + 1), line[0]);
  if (!message.empty()) message += " ";
  message += std::string(reinterpret_cast<const char*>(fileSpec.name + 1), fileSpec.name[0]);
  message += " (" + std::to_string(err) + ")";
  Questions().Alert(message);
}
