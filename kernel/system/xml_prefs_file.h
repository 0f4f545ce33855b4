// XML preferences kept in a file.
//
// Load reads the whole file and parses it (a missing file gives empty
// preferences); Save serialises the document pretty-printed and writes it to a
// new file beside the old one, which is renamed into place only once it is
// complete and flushed, so a failed save never leaves a damaged or missing
// preferences file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "kernel/system/xml_prefs.h"

class VFile;

// The whole file at a native path; false when it is missing, larger than 2 GB
// or cannot be read whole.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* bytes);
bool FileExistsAt(const std::string& path);
// Writes count bytes to a new file beside path (tbx::FileBeside: created
// exclusively, synced) and renames it over path; on failure the new file is
// removed and path is left as it was.
bool WriteFileBeside(const std::string& path, const void* bytes, size_t count);

class VXmlPrefsFile : public VXmlPrefs {
 public:
  // file is the caller's and must outlive this object.  namespaceUri as for
  // VXmlPrefs.
  explicit VXmlPrefsFile(VFile* file, const char* namespaceUri = nullptr);
  ~VXmlPrefsFile() override = default;

  // Reads the file and parses it: true with empty preferences when the file
  // does not exist; false when it cannot be read or does not parse.  The
  // content ends at its first zero byte only for single-byte encodings: a
  // UTF-16 file with its byte-order mark is parsed whole.
  bool Load();
  // Serialises pretty-printed and writes the file (empty without a document).
  bool Save();
  VFile* GetFile() const { return file_; }

 private:
  VFile* file_;
};
