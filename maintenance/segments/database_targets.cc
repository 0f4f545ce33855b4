#include "maintenance/segments/database_targets.h"

#include <cctype>
#include <string>
#include <vector>

#include "engine/datafile/data_file.h"
#include "maintenance/open/database_files.h"
#include "maintenance/registers/companion_files.h"
#include "platform/file_system.h"

namespace {

// What a name resolves to: the file's identity when it exists, and its
// folder's identity with the name in lower case (for files to come).
struct Resolved {
  bool reachable = false;  // the folder exists
  bool exists = false;
  tbx::FileId file;
  tbx::FileId folder;
  std::string lowerName;
};

std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

Resolved Resolve(const TbxFileSpec& fileSpec) {
  Resolved out;
  if (fileSpec.name[0] == 0) return out;
  std::string path;
  if (TbxFileSpecToPath(fileSpec, &path) != kNoErr) return out;
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return out;
  tbx::FileStat stat;
  if (tbx::CurrentFileSystem().Stat(slash == 0 ? "/" : path.substr(0, slash), &stat) != kNoErr)
    return out;
  out.reachable = true;
  out.folder = stat.id;
  out.lowerName = Lower(path.substr(slash + 1));
  // stat follows symbolic links: a link to a database file is that file.
  if (tbx::CurrentFileSystem().Stat(path, &stat) == kNoErr) {
    out.exists = true;
    out.file = stat.id;
  }
  return out;
}

bool Same(const Resolved& a, const Resolved& b) {
  if (!a.reachable || !b.reachable) return false;
  if (a.exists && b.exists) return a.file == b.file;
  return a.folder == b.folder && a.lowerName == b.lowerName;
}

void AddWithCompanions(std::vector<TbxFileSpec>* out, const TbxFileSpec& fileSpec,
                       std::initializer_list<const char*> companions) {
  if (fileSpec.name[0] == 0) return;
  out->push_back(fileSpec);
  for (const char* ext : companions) out->push_back(ReplaceExtension(fileSpec, ext));
}

std::vector<TbxFileSpec> DatabaseFileSpecs() {
  std::vector<TbxFileSpec> fileSpecs;
  AddWithCompanions(&fileSpecs, gDatabaseFiles.structureSpec, {"RSR", "QzA"});
  AddWithCompanions(&fileSpecs, gDatabaseFiles.dataSpec, {"QzR"});
  for (size_t i = 0; i < gDataFile.segments.size(); ++i) {
    const SegmentRecord& s = gDataFile.segments[i];
    if (i == 0) {
      AddWithCompanions(&fileSpecs, s.fileSpec, {"QzR"});
    } else {
      AddWithCompanions(&fileSpecs, s.fileSpec, {});
    }
    // The open file under the name it has now (renamed files keep their
    // reference).
    TbxFileSpec open;
    if (s.ref > 0 && TbxFileRefToSpec(s.ref, &open) == kNoErr) fileSpecs.push_back(open);
  }
  return fileSpecs;
}

}  // namespace

bool TargetNamesDatabaseFile(const TbxFileSpec& target) {
  const Resolved t = Resolve(target);
  if (!t.reachable) return false;
  for (const TbxFileSpec& fileSpec : DatabaseFileSpecs()) {
    if (Same(t, Resolve(fileSpec))) return true;
  }
  return false;
}
