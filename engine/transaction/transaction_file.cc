// The process's transaction file: made on first use in the engine's private
// temporary folder, one open in the program at a time, and the writer that
// moves record versions out of memory into it.
#include <cstring>
#include <string>

#include "engine/select/selection_temp_folder.h"
#include "engine/zone/cache_handle_scope.h"
#include "engine/zone/cache_zone.h"
#include "engine/context/engine_services.h"
#include "engine/records/record_numbers.h"
#include "engine/records/transaction_map.h"
#include "engine/transaction/transaction.h"
#include "engine/transaction/transaction_int.h"
#include "platform/tbx_files.h"
#include "resources/runtime/file_io.h"
#include "resources/runtime/handle_wrappers.h"

const EngineProcessState* gTransactionFileOwner = nullptr;

namespace {

constexpr OSType kProgramCreator = TbxFourCC("QzTl");
constexpr OSType kTransactionFileType = TbxFourCC("TRNS");

// "$", the process number in decimal, "$.trs".
void TransactionFileName(int16_t process, unsigned char out[64]) {
  const std::string name = "$" + std::to_string(process) + "$.trs";
  out[0] = uint8_t(name.size());
  std::memcpy(out + 1, name.data(), name.size());
}

OSErr FileSpecOf(const TransactionProcess& t, TbxFileSpec* out) {
  unsigned char name[64];
  TransactionFileName(t.fileProcess, name);
  const OSErr e = TbxMakeFileSpec(t.fileVolume, t.fileFolder, name, out);
  return e == kFnfErr ? OSErr(kNoErr) : e;
}

// Makes the file afresh in the private folder: a file left under the name
// (a process number used again) is deleted, then the name is claimed
// exclusively; a lost race for it is retried once.
OSErr CreateTransactionFile(TransactionProcess* t) {
  int16_t volume = 0;
  int32_t folder = 0;
  OSErr e = EngineTemporaryFolder(&volume, &folder);
  if (e != kNoErr) return e;
  t->fileVolume = volume;
  t->fileFolder = folder;
  t->fileProcess = EngineCurrentProcess();
  TbxFileSpec fileSpec;
  if ((e = FileSpecOf(*t, &fileSpec)) != kNoErr) return e;
  for (int attempt = 0; attempt < 2; ++attempt) {
    TbxFileDelete(fileSpec);
    e = TbxFileCreateSpec(fileSpec, kProgramCreator, kTransactionFileType, 0);
    if (e != kDupFNErr) break;
  }
  return e;
}

// An empty entry at offset 0: a version's first word of 0 then always means
// "never written to the file".
OSErr WriteEmptyFirstEntry(int16_t ref, TransactionProcess* t) {
  const int32_t empty = 0;
  int32_t count = 4;
  OSErr e = TbxFileSetPos(ref, kTbxFromStart, 0);
  if (e == kNoErr) e = FileWriteRetry(&empty, &count, ref);
  if (e == kNoErr) t->fileOffset = 4;
  return e;
}

OSErr OpenFile() {
  const EngineProcessState* me = CurrentEngineProcess();
  if (gTransactionFileRef != 0 && gTransactionFileOwner == me) return kNoErr;
  CloseOpenTransactionFile();
  TransactionProcess& t = CurrentTransaction();
  const bool made = t.fileOffset == -1;
  if (made) {
    if (const OSErr e = CreateTransactionFile(&t)) return e;
    t.fileOffset = 0;
  }
  TbxFileSpec fileSpec;
  OSErr e = FileSpecOf(t, &fileSpec);
  int16_t ref = 0;
  if (e == kNoErr) e = TbxFileOpenSpec(fileSpec, kTbxReadWritePerm, &ref);
  if (e == kNoErr && made) e = WriteEmptyFirstEntry(ref, &t);
  if (e != kNoErr) {
    if (ref != 0) TbxFileClose(ref);
    return e;
  }
  gTransactionFileRef = ref;
  gTransactionFileOwner = me;
  gTransactionFileVolume = t.fileVolume;
  return kNoErr;
}

// The length of the entry at offset, or -1 when it cannot be read.
int32_t EntryLengthAt(int16_t ref, int32_t offset) {
  int32_t length = -1, count = 4;
  if (TbxFileSetPos(ref, kTbxFromStart, offset) != kNoErr ||
      FileReadRetry(&length, &count, ref) != kNoErr) {
    return -1;
  }
  return length;
}

// Writes the version's bytes as one entry at offset.
OSErr WriteEntry(int16_t ref, int32_t offset, TbxHandle version, int32_t length) {
  OSErr e = TbxFileSetPos(ref, kTbxFromStart, offset);
  int32_t count = 4;
  if (e == kNoErr) e = FileWriteRetry(&length, &count, ref);
  if (e != kNoErr) return e;
  const CacheLocked l(version);
  if (!l.data()) return kMemFullErr;
  count = length;
  return FileWriteRetry(l.data(), &count, ref);
}

}  // namespace

int16_t OpenTransactionTempFile() {
  const OSErr saved = LastOSError;
  const OSErr e = OpenFile();
  LastOSError = saved;
  return e;
}

void CloseOpenTransactionFile() {
  if (gTransactionFileRef != 0) TbxFileClose(gTransactionFileRef);
  gTransactionFileRef = 0;
  gTransactionFileOwner = nullptr;
}

int16_t DeleteTransactionFile() {
  TransactionProcess& t = CurrentTransaction();
  if (t.fileOffset == -1) return kNoErr;
  if (gTransactionFileOwner == CurrentEngineProcess()) CloseOpenTransactionFile();
  t.fileOffset = -1;
  gTransactionFileVolume = 0;
  TbxFileSpec fileSpec;
  OSErr e = FileSpecOf(t, &fileSpec);
  if (e == kNoErr) e = TbxFileDelete(fileSpec);
  return e;
}

int16_t TransactionWriteVersion(int32_t record, int16_t table) {
  const TransactionSlot slot = RecordCacheLookup(-record, table);
  if (slot.kind != TransactionSlot::kInMemory) return 0;
  const int32_t length = CacheHandleSize(slot.handle);
  if (length < 4) return 0;
  if (const OSErr e = OpenTransactionTempFile()) return e;
  TransactionProcess& t = CurrentTransaction();
  const int16_t ref = gTransactionFileRef;
  // The first word holds the offset of an earlier copy (0 none).
  const int32_t earlier = CacheWordAt(slot.handle, 0);
  int32_t at = t.fileOffset;
  if (earlier > 0 && earlier < t.fileOffset && EntryLengthAt(ref, earlier) >= length) at = earlier;
  if (int64_t(at) + 4 + length > INT32_MAX - 1) return kDskFulErr;
  if (const OSErr e = WriteEntry(ref, at, slot.handle, length)) return e;
  if (at == t.fileOffset) t.fileOffset += length + 4;
  // The map frees the in-memory handle when it takes the file entry.
  if (!TransactionRecordMapSet(record, table, TransactionSlot::InFile(at))) return kMemFullErr;
  return 0;
}

int64_t TransactionSpillVersions() {
  int64_t freed = 0;
  bool failed = false;
  ForEachTable([&](int16_t table, TableState*) {
    for (const bool created : {false, true}) {
      for (int32_t n = TransactionRecordMapNext(table, created, 0); n >= 0 && !failed;
           n = TransactionRecordMapNext(table, created, n + 1)) {
        const int32_t record = created ? kTransactionRecordBase + n : n;
        const TransactionSlot slot = RecordCacheLookup(-record, table);
        if (slot.kind != TransactionSlot::kInMemory) continue;
        const int32_t bytes = CacheHandleSize(slot.handle);
        if (TransactionWriteVersion(record, table) != 0) failed = true;
        else freed += bytes;
      }
    }
  });
  return freed;
}

void TransactionProcessEnded(const EngineProcessState* state) {
  // Run by the process itself, its transaction is cancelled in full (index
  // trees included); otherwise only what this layer keeps can go.
  if (state == CurrentEngineProcess() && state->transactionActive) CancelTransaction();
  TransactionProcess* t = FindTransaction(state);
  if (!t) return;
  if (gTransactionFileOwner == state) CloseOpenTransactionFile();
  if (t->fileOffset != -1) {
    TbxFileSpec fileSpec;
    if (FileSpecOf(*t, &fileSpec) == kNoErr) TbxFileDelete(fileSpec);
  }
  EraseTransaction(state);
}
