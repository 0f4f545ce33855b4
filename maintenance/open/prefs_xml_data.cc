#include "maintenance/open/prefs_xml_data.h"

#include <cstring>
#include <new>

#include "engine/datafile/allocation.h"
#include "engine/datafile/data_file.h"
#include "engine/datafile/deferred_syncs.h"
#include "engine/context/engine_services.h"
#include "kernel/values/vstring_kinds.h"
#include "maintenance/open/database_files.h"
#include "maintenance/start/command_line.h"
#include "platform/tbx_files.h"
#include "platform/tbx_memory.h"
#include "resources/runtime/handle_wrappers.h"

namespace {

std::unique_ptr<VPrefsXMLData> gPrefs;

int32_t Units(int32_t bytes) {
  return bytes <= 0 ? 0 : (bytes + kPrefsUnitBytes - 1) / kPrefsUnitBytes;
}

// The open segment record an address lies in; null when it names none.
const SegmentRecord* SegmentOf(DataAddress address) {
  if (address < 0) return nullptr;
  const size_t index = size_t(AddressSegmentIndex(address));
  if (index >= gDataFile.segments.size()) return nullptr;
  const SegmentRecord& s = gDataFile.segments[index];
  return s.ref > 0 ? &s : nullptr;
}

// What the allocator certainly reserved for a stored text of length bytes at
// address: the length in whole blocks of its segment.  (Writers of other
// versions may have taken no more than that.)
int32_t ReservedBytes(DataAddress address, int32_t length) {
  const SegmentRecord* s = SegmentOf(address);
  const int32_t block = s && (s->blockSize == 64 || s->blockSize == 128) ? s->blockSize : 128;
  return (length + block - 1) / block * block;
}

}  // namespace

VPrefsXMLData::VPrefsXMLData(bool segmentsOpen) : segmentsOpen_(segmentsOpen ? 1 : 0) {}
VPrefsXMLData::~VPrefsXMLData() = default;

void VPrefsXMLData::EnterBusy() {
  // Another process inside Allocate or Clear: let it finish.
  while (busy_ > 0) EngineYield();
  ++busy_;
}

int16_t VPrefsXMLData::ReadStored(char** out, int32_t* length) {
  *out = nullptr;
  *length = 0;
  const int32_t size = gDataFile.header.xmlLength;
  const DataAddress at = gDataFile.header.xmlAddress;
  if (at == -1 || size == 0) return -43;
  if (size < 0 || size > kPrefsMaxStoredBytes || at < 0) return -1;
  // Before the segments are open only the data file itself can be read.
  if (!segmentsOpen_ && AddressSegmentIndex(at) != 0) return -1;
  const SegmentRecord* s = SegmentOf(at);
  if (s == nullptr) return -1;
  const int32_t offset = AddressOffset(at);
  int64_t fileLength = 0;
  if (TbxFileGetLength(s->ref, &fileLength) != kNoErr || int64_t(offset) + size > fileLength)
    return -1;
  char* text = new (std::nothrow) char[size_t(size) + 1];
  if (text == nullptr) return -108;
  int32_t count = size;
  OSErr err = TbxFileSetPos(s->ref, kTbxFromStart, offset);
  if (err == kNoErr) err = TbxFileRead(s->ref, &count, text);
  if (err != kNoErr || count != size) {
    delete[] text;
    return -1;
  }
  text[size] = 0;
  *out = text;
  *length = size;
  return 0;
}

bool VPrefsXMLData::Load() {
  if (prefs_) return true;
  char* text = nullptr;
  int32_t length = 0;
  const int16_t err = ReadStored(&text, &length);
  if (err != 0 && err != -43) {
    result_ = -1;
    return false;
  }
  auto prefs = std::make_unique<VXmlPrefs>();
  result_ = err;
  if (err == 0) {
    const bool parsed = prefs->Parse(text, length);
    delete[] text;
    if (!parsed) {
      // Not trusted: the text goes, an empty document takes its place (the
      // compaction's source keeps it: that file is only read).
      prefs = std::make_unique<VXmlPrefs>();
      if (segmentsOpen_ && !UnattendedCompaction()) Clear();
      result_ = -43;
    }
  }
  prefs_ = std::move(prefs);
  return true;
}

bool VPrefsXMLData::WriteHeaderAndTableBlock() {
  if (gDataFile.segments.empty() || gDataFile.segments[0].ref <= 0) return false;
  int16_t err = SegmentSeekAddress(0, 0);
  if (err == 0)
    err = FileWriteHeader64(gDataFile.header, gDataFile.segments[0].ref, gDataFile.native);
  if (err == 0 && gDataFile.tableBlock.id && gDataFile.header.tableBlock >= 0)
    err = DataHeaderWrite();
  FlushPrefsWrites();
  return err == 0;
}

bool VPrefsXMLData::Allocate(int32_t size) {
  // Space is allocated only in a data file whose segments are open and
  // readable: a file worked on with a new empty header keeps its bytes for
  // the repair.
  if (size < 0 || size > kPrefsMaxStoredBytes || !segmentsOpen_ ||
      gDatabaseFiles.dataFileUnusable) {
    result_ = -1;
    return false;
  }
  EnterBusy();
  DataFileHeader& h = gDataFile.header;
  const DataAddress oldAt = h.xmlAddress;
  const int32_t oldLength = oldAt == -1 ? 0 : h.xmlLength;
  const bool haveOld = oldAt >= 0 && oldLength > 0 && SegmentOf(oldAt) != nullptr;
  DataAddress at = oldAt;
  // The old blocks are kept while the unit count stays and the text fits in
  // what was reserved for the old one.
  const bool keep = haveOld && size > 0 && Units(size) == Units(oldLength) &&
                    size <= ReservedBytes(oldAt, oldLength);
  if (!keep) {
    at = -1;
    if (size > 0) {
      at = AllocateDataSpace(size, 0, -1);
      if (at < 0 || at == kTransactionPlaceholder) {
        result_ = -3;
        LeaveBusy();
        return false;
      }
    }
    if (haveOld) FreeDataBlocks(oldAt, ReservedBytes(oldAt, oldLength));
  }
  h.xmlAddress = at;
  h.xmlLength = at == -1 ? 0 : size;
  const bool written = WriteHeaderAndTableBlock();
  result_ = written ? 0 : -1;
  LeaveBusy();
  return written;
}

bool VPrefsXMLData::Clear() { return Allocate(0); }

bool VPrefsXMLData::Store(TbxHandle text) {
  if (!text.id) return false;
  const int32_t size = TbxHandleGetSize(text);
  if (!Allocate(size)) return false;
  if (size == 0) return true;
  const bool wasLocked = (TbxHandleGetState(text) & 0x80) != 0;
  TbxHandleLock(text);
  const int16_t err =
      WriteAtDataAddress(TbxHandleDeref(text), size, gDataFile.header.xmlAddress, 0);
  if (!wasLocked) TbxHandleUnlock(text);
  FlushPrefsWrites();
  result_ = err == 0 ? 0 : -1;
  return err == 0;
}

bool VPrefsXMLData::SetTextAtPath(const char* path, const VString& text) {
  if (!Load()) return false;
  if (!prefs_->SetTextAtCPath(path, text)) return false;
  prefs_->Serialize(false);
  const TbxHandle out = prefs_->GetOutput();
  return out.id && Store(out);
}

bool VPrefsXMLData::GetTextAtPath(const char* path, VString* text) {
  if (!Load()) return false;
  return prefs_->GetTextAtCPath(path, text);
}

VPrefsXMLData* DataPrefs() { return gPrefs.get(); }

VPrefsXMLData* NewDataPrefs(bool segmentsOpen) {
  gPrefs = std::make_unique<VPrefsXMLData>(segmentsOpen);
  return gPrefs.get();
}

void DisposeDataPrefs() { gPrefs.reset(); }

void FlushPrefsWrites() {
  if (!DataFileSyncsDeferred()) TbxFlushVolume(0);
}

namespace {

int16_t GetPrefText(const char* key, TbxPString out) {
  out[0] = 0;
  VText text;
  if (!gPrefs || !gPrefs->GetTextAtPath(key, &text) || text.GetLength() == 0) return -1;
  text.ToPString(out, 255, kEncodingMacRoman);
  return out[0] == 0 ? -1 : 0;
}

bool SetPrefText(const char* key, TbxConstPString value) {
  if (!gPrefs) return false;
  VText text;
  text.FromMacPString(value);
  return gPrefs->SetTextAtPath(key, text);
}

bool HookGetStructurePath(TbxPString out) { return GetPrefStructurePath(out) == 0; }
void HookSetStructurePath(TbxConstPString path) { SetPrefStructurePath(path); }

}  // namespace

int16_t GetPrefStructurePath(TbxPString out) { return GetPrefText(kPrefStructurePathKey, out); }
bool SetPrefStructurePath(TbxConstPString path) { return SetPrefText(kPrefStructurePathKey, path); }
int16_t GetPrefWEDD(TbxPString out) { return GetPrefText(kPrefWEDDKey, out); }
bool SetPrefWEDD(TbxConstPString text) { return SetPrefText(kPrefWEDDKey, text); }

StructurePrefRoutines StructurePrefHooks() {
  return StructurePrefRoutines{&HookGetStructurePath, &HookSetStructurePath};
}
