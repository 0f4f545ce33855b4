#include "maintenance/segments/working_files.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "maintenance/open/database_files.h"
#include "maintenance/registers/companion_files.h"
#include "maintenance/segments/database_targets.h"
#include "maintenance/ui/questions.h"
#include "platform/file_system.h"
#include "platform/mac_roman.h"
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

std::string Utf8Name(const TbxFileSpec& f) { return tbx::MacRomanToUtf8(f.name + 1, f.name[0]); }

// The working number k of ".qzi<k>-" + rest (0 when name is not of that form).
int WorkingNumber(const std::string& name, const std::string& rest) {
  const std::string prefix = ".qzi";
  if (name.size() <= prefix.size() + rest.size() + 1 ||
      name.compare(0, prefix.size(), prefix) != 0 ||
      name.compare(name.size() - rest.size(), rest.size(), rest) != 0 ||
      name[name.size() - rest.size() - 1] != '-')
    return 0;
  const std::string digits =
      name.substr(prefix.size(), name.size() - rest.size() - 1 - prefix.size());
  if (digits.empty() || digits.size() > 3 ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return std::isdigit(uint8_t(c)); }))
    return 0;
  return std::stoi(digits);
}

// True when no other run holds the file: its shared lock can be taken.
bool Abandoned(const std::string& path) {
  std::unique_ptr<tbx::File> file;
  if (tbx::CurrentFileSystem().Open(path, tbx::OpenMode::kRead, &file) != kNoErr) return false;
  const bool free = file->Lock(false) == kNoErr;
  file->Close();
  return free;
}

}  // namespace

void RemoveLeftoverWorkingFiles(const TbxFileSpec& final) {
  std::string path;
  if (final.name[0] == 0 || TbxFileSpecToPath(final, &path) != kNoErr) return;
  const std::string folder = path.substr(0, path.rfind('/') + 1);
  std::vector<std::string> names;
  if (tbx::CurrentFileSystem().ListDirectory(folder.empty() ? "/" : folder, &names) != kNoErr)
    return;
  const std::string name = Utf8Name(final);
  const std::string companion = Utf8Name(ReplaceExtension(final, "QzR"));
  struct Set {
    // "NAME~n.tmp"; of earlier runs ".qzi<k>-NAME" and ".qznew-.qzi<k>-NAME"
    std::vector<std::string> data;
    std::vector<std::string> companions;
  };
  // The sets of FileBeside's names under -n, those of earlier runs under k.
  std::map<int, Set> sets;
  const std::set<std::string> listed(names.begin(), names.end());
  for (int n = 1; n <= tbx::kWorkingNamesBeside; ++n) {
    const TbxFileSpec working = tbx::WorkingSpecBeside(final, n);
    if (!listed.count(Utf8Name(working))) continue;
    sets[-n].data.push_back(Utf8Name(working));
    // The companion, and what a run killed while it rewrote it left beside it.
    const TbxFileSpec companionWorking = ReplaceExtension(working, "QzR");
    if (listed.count(Utf8Name(companionWorking)))
      sets[-n].companions.push_back(Utf8Name(companionWorking));
    for (int m = 1; m <= tbx::kWorkingNamesBeside; ++m) {
      const std::string beside = Utf8Name(tbx::WorkingSpecBeside(companionWorking, m));
      if (listed.count(beside)) sets[-n].companions.push_back(beside);
    }
  }
  for (const std::string& n : names) {
    const bool engine = n.compare(0, std::strlen(kEnginePrefix), kEnginePrefix) == 0;
    const std::string bare = engine ? n.substr(std::strlen(kEnginePrefix)) : n;
    if (const int k = WorkingNumber(bare, name)) {
      sets[k].data.push_back(n);
    } else if (const int c = engine ? 0 : WorkingNumber(bare, companion)) {
      sets[c].companions.push_back(n);
    }
  }
  for (const auto& [k, set] : sets) {
    if (set.data.empty()) continue;
    if (!std::all_of(set.data.begin(), set.data.end(),
                     [&](const std::string& n) { return Abandoned(folder + n); }))
      continue;
    for (const std::string& n : set.data) tbx::CurrentFileSystem().Remove(folder + n);
    for (const std::string& n : set.companions) tbx::CurrentFileSystem().Remove(folder + n);
  }
}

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
  tbx::FileBeside beside;
  OSErr err = beside.Adopt(final, working);
  if (err == kNoErr) err = beside.Commit();
  // On failure the working file stays: the operation that made it deletes it
  // with the rest of its set.
  beside.Keep();
  return err;
}

OSErr PutInPlace(tbx::FileBeside& beside, const TbxFileSpec& final) {
  if (TargetNamesDatabaseFile(final)) return kDupFNErr;
  return beside.Commit();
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
