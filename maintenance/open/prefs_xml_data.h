// The database's XML preferences, stored inside the data file.
//
// Where they live: the data file header's 32-bit length at 24 and DataAddress
// at 28 (-1: none stored).  The text is the UTF-8 output of the XML
// serializer (with its byte-order mark), kept in data blocks allocated in
// whole 128-byte units: as long as a new text needs the same number of units
// the old blocks are written over, otherwise new space is allocated and the
// old blocks freed.  Space is taken in the first segment, so that the text can
// also be read while only the data file itself is open.
//
// Keys used here:
//   /PreferencesQz/PreferencesDatabase/StructurePath  the structure's full path
//   /PreferencesQz/PreferencesDatabase/WEDD           the pairing text
//
// A stored text that does not parse is never trusted: it is freed from the
// data file and an empty document takes its place.
#pragma once

#include <cstdint>
#include <memory>

#include "kernel/system/xml_prefs.h"
#include "kernel/values/object.h"
#include "platform/tbx_types.h"
#include "resources/pseudo/structure_resources.h"

constexpr const char* kPrefStructurePathKey = "/PreferencesQz/PreferencesDatabase/StructurePath";
constexpr const char* kPrefWEDDKey = "/PreferencesQz/PreferencesDatabase/WEDD";
constexpr int32_t kPrefsUnitBytes = 128;
// The most a stored text may claim; a larger length is damage.
constexpr int32_t kPrefsMaxStoredBytes = 16 * 1024 * 1024;

class VPrefsXMLData : public VObject {
 public:
  // segmentsOpen: stored addresses are segment addresses; otherwise only a
  // position in the data file itself (low 6 bits 0) can be read.
  explicit VPrefsXMLData(bool segmentsOpen);
  ~VPrefsXMLData() override;
  VPrefsXMLData(const VPrefsXMLData&) = delete;
  VPrefsXMLData& operator=(const VPrefsXMLData&) = delete;

  // Parses the stored text; none stored: an empty document (result -43).  A
  // text that does not parse is cleared from the data file and an empty
  // document is used.  True when a document (possibly empty) is ready.
  bool Load();
  // The stored text in a new block of length + 1 bytes, zero-terminated (the
  // caller's, free with delete[]).  0; -43 none stored; -108 no memory; -1 a
  // read error or a length or address that cannot be right.
  int16_t ReadStored(char** out, int32_t* length);
  // Allocate(text's size), then writes the handle's bytes at the address and
  // flushes.  True on success.
  bool Store(TbxHandle text);
  // Room for size bytes (see the file comment), then the header and the table
  // block are written and the volumes flushed.  True on success; -3 kept as
  // the result when there is no space.
  bool Allocate(int32_t size);
  // Frees the stored blocks; address -1, length 0; written as Allocate.
  bool Clear();
  // Loads when needed, sets the node's text, serialises and stores.
  bool SetTextAtPath(const char* path, const VString& text);
  // The node's text; false when absent (loads when needed).
  bool GetTextAtPath(const char* path, VString* text);

  int16_t Result() const { return result_; }
  bool SegmentsOpen() const { return segmentsOpen_ != 0; }
  void SetSegmentsOpen(bool open) { segmentsOpen_ = open ? 1 : 0; }

 private:
  bool WriteHeaderAndTableBlock();
  void EnterBusy();
  void LeaveBusy() { --busy_; }

  std::unique_ptr<VXmlPrefs> prefs_;  // none until loaded
  int32_t busy_ = 0;
  uint8_t segmentsOpen_ = 0;
  int16_t result_ = -1;
};

// The object of the open data file (owned here), null when none.
VPrefsXMLData* DataPrefs();
// Replaces the object by a new one (opening a data file).
VPrefsXMLData* NewDataPrefs(bool segmentsOpen);
// Deletes the object (closing the data file).
void DisposeDataPrefs();
// Forces what was just written of the preferences to the disk: every open
// file's volume is flushed, except while the data file is built under a
// working name (DataFileSyncsDeferred), whose maker syncs it once before
// it takes its name.
void FlushPrefsWrites();

// 0 and the path when the key exists and is not empty; -1 otherwise.
int16_t GetPrefStructurePath(TbxPString out);
// True when stored.
bool SetPrefStructurePath(TbxConstPString path);
// The pairing text, at most 255 characters.
int16_t GetPrefWEDD(TbxPString out);
bool SetPrefWEDD(TbxConstPString text);

// The routines that keep the structure path in these preferences, for the
// structure resources' hooks (get_pref_structure_path and
// set_pref_structure_path); the caller installs them with its other hooks.
struct StructurePrefRoutines {
  bool (*get_pref_structure_path)(TbxPString out);
  void (*set_pref_structure_path)(TbxConstPString path);
};
StructurePrefRoutines StructurePrefHooks();
