// The open data file: its header, table header block and segments, as the
// engine keeps them in memory (host order), and the calls that read, write and
// position them.
//
// DataAddress and every stored size: data_format.h.
//
// DataFileHeader (64 bytes at offset 0 of the first segment):
//   0  int32 order mark 0xfeffffff in the writer's order
//   4  byte  flush state: 0 clean, 6 a flush writes, 7 a flush during a
//            commit writes, 8 clean after a flush during a commit
//   5  byte  reserved          6 int16 -1, written with the flush state
//   8  DataAddress table header block      12 int32 segment count (1-64)
//   16 DataAddress segment table (-1 until first saved)
//   20 int16 1                 22 int16 layout version 3
//   24 int32 XML preferences length (0 none)  28 DataAddress of them (-1 none)
//   32 32 bytes reserved, zero
// TableHeaderBlock (42 + 32 x tables bytes):
//   0  int16 table count       2 DataAddress index descriptors (-1 none)
//   6  int16 index descriptor count        8 int32 random stamp
//   12 int16 text-ordering table id        14 2 x uint32 change counter, high first
//   22 4 reserved              26 byte stamp renewal pending
//   27 byte fresh flag         28 2 reserved    30 12 reserved
//   then DataTableEntry n at 42 + 32 x (n - 1):
//   0  int32 record count (next new number)  4 DataAddress address-table directory
//   8  int32 address pages in use            12 int32 deleted-chain head (17000000 empty)
//   16 int32 sequence counter                20 int16 preferred segment (0 any)
//   22 2 reserved  24 byte changed since the last flush  25 byte 0  26 int16 0  28 int32 0
// SavedSegmentRecord (326 bytes per segment):
//   0 int32 segment size   4 36 reserved   40 256 name (length-prefixed)
//   296 4 reserved   300 int32 block size 64/128   304 int16 shift 6/7
//   306 16 reserved  322 int32 maximum segment size (0 none)
// Foreign-order files swap the header with template 44, segment records with
// 45, the table header block with 48 (its 42-byte head alone with 46), index
// descriptors with 49 and record block headers with 50.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/datafile/data_format.h"
#include "platform/tbx_files.h"
#include "platform/tbx_types.h"

constexpr int32_t kDataOrderMark = int32_t(0xfeffffff);
constexpr int32_t kDeletedChainEnd = 17000000;
constexpr int16_t kDataLayoutVersion = 3;

struct DataFileHeader {
  int32_t mark = kDataOrderMark;
  uint8_t flushState = 0;
  uint8_t reserved5 = 0;
  int16_t stateWord = -1;
  DataAddress tableBlock = -1;
  int32_t segmentCount = 0;
  DataAddress segmentTable = -1;
  int16_t layoutWord = 1;
  int16_t version = kDataLayoutVersion;
  int32_t xmlLength = 0;
  DataAddress xmlAddress = -1;
  uint8_t reserved[32] = {};
};
static_assert(sizeof(DataFileHeader) == kDataHeaderBytes);

struct DataTableEntry {
  int32_t recordCount = 0;
  DataAddress directory = 0;
  int32_t pageCount = 0;
  int32_t deletedHead = kDeletedChainEnd;
  int32_t sequenceCounter = 0;
  int16_t preferredSegment = 0;
  uint8_t reserved22[2] = {};
  uint8_t changed = 0;
  uint8_t zero25 = 0;
  int16_t zero26 = 0;
  int32_t zero28 = 0;
};
static_assert(sizeof(DataTableEntry) == kDataTableEntryBytes);

// One open segment (in memory only).
struct SegmentRecord {
  int32_t size = 0;  // bytes in use from offset 0
  TbxFileSpec fileSpec;
  unsigned char name[256] = {};  // length-prefixed
  int16_t ref = 0;               // 0 when closed
  uint8_t open = 0;
  int32_t blockSize = 128;
  int16_t shift = 7;
  TbxHandle bitmapDirectory;  // page count x 4 bytes of page addresses
  TbxHandle bitmapPages;      // page count x 4: cached page handle ids
  TbxHandle hints;            // 4097 int16 largest free runs, -1 unknown
  int32_t bitmapPageCount = 0;
  uint8_t directoryChanged = 0;
  uint8_t sizeChanged = 0;
  uint8_t flag3 = 0;
  uint8_t readOnly = 0;
  uint8_t missing = 0;      // its file could not be found (not open, read only)
  int32_t maxSize = 0;      // the user's limit, 0 none
  int64_t knownLength = 0;  // a length the file is known to reach (files only grow)
  uint8_t savedReserved[kSavedSegmentBytes] = {};  // the stored record as read, kept on rewrite
};

struct DataFileState {
  DataFileHeader header;
  bool native = true;                   // the file is in host order
  TbxHandle tableBlock;                 // 42 + 32 x tables bytes, host order
  std::vector<SegmentRecord> segments;  // segment 1 at [0]
  int16_t currentSegment = 0;           // 1-based, 0 none
  int16_t currentRef = 0;
  TbxHandle indexDescriptors;  // 44 bytes each, host order
  int16_t indexCount = 0;
  uint8_t segmentTableChanged = 0;
  uint8_t headerChanged = 0;  // the table header block must be written
  uint8_t dataModified = 0;   // raised by every change; starts a flush
  // The flush state found at opening when the file was not closed cleanly:
  // every flush leaves it in the file, so that the mark stays until a check
  // or repair clears it (0: closed cleanly).
  uint8_t uncleanMark = 0;
  int32_t changeCountPending = 0;
};

extern DataFileState gDataFile;

// ---- the table header block ----
int16_t TableBlockCount();
// Copies entry n (1-based) out of / into the block; false outside it.
bool GetTableEntry(int16_t table, DataTableEntry* out);
bool PutTableEntry(int16_t table, const DataTableEntry& entry);
// Sets the table's changed flag and the flags that make the flush write the
// block; returns 1.
int16_t TableMarkModified(int16_t table);
int32_t TableDeletedChainHead(int16_t table);
// Increments the change counter, renews the stamp when pending, clears the
// fresh flag.
void NoteDataChange();

// ---- positioning, reading and writing ----
// Positions segment AddressSegmentIndex + 1 at AddressOffset + extra and makes
// it current; -39 when the segment is not open.  Result also in LastOSError.
int16_t SegmentSeekAddress(DataAddress address, int32_t extra);
// Positions an open segment file; past its end but inside its recorded size
// + 512 the file grows (FileExtend) first.
int16_t SegmentSetPos(int32_t offset, int16_t ref);
// Reads count bytes at address + extra (or at the current position when seek
// is false), retrying once after -36 following a 10-tick wait.  Returns and
// sets LastEngineError.
int16_t ReadAtDataAddress(void* buffer, int32_t count, DataAddress address, int32_t extra,
                          bool seek);
// The same for writing.
int16_t WriteAtDataAddress(const void* buffer, int32_t count, DataAddress address, int32_t extra);
// Writes the 64 header bytes at the file's current position (swapped copy in
// foreign order).
int16_t FileWriteHeader64(const DataFileHeader& header, int16_t ref, bool native);
// Writes the table header block at its address (swapped in foreign order).
int16_t DataHeaderWrite();
// Writes the segment table, placing it first when its address is -1 (then the
// header is written too, after the table).  0 or the code; a placing that
// fails gives its blocks back and leaves the address -1.
int16_t SaveSegmentTable();
// Stores the flush state and word and writes header bytes 4-7, then flushes
// every segment file (not while syncs are deferred: deferred_syncs.h).
int16_t DataFileWriteState(uint8_t state, int16_t word);
int32_t SegmentTableBytes();
// The first segment's block size and shift (128 and 7 when none is open).
int32_t FirstBlockSize();
int16_t FirstBlockShift();
// Size rounded up to whole blocks of the first segment.
int32_t RoundToBlockSize(int32_t size);

// ---- opening and closing ----
// Reads the 64-byte header at offset 0 of the data file (gDataFile's first
// segment ref) and settles the byte order: 3 for a mark of 0 or more.
int16_t ReadDataHeaderBlock();
// Opens the data file and reads its header; 3 (file closed) unless the
// version is 3.
int16_t OpenDataFileAndHeader(const TbxFileSpec& fileSpec);
// Reads the segment table and opens every further segment: 3 for a count
// outside 1-64 or a table outside the first segment, 55584 for a block size
// or shift not allowed (the data file then stays open with its one segment
// record, for a repair); a further segment that cannot be opened or is not
// that segment (55586) closes every file and sets *segmentFailed.  With
// askUser the maintenance hook locate_missing_segment may name another file
// (then *tableChanged is set) or give the search up: that segment is then
// marked missing (not open, read only, its name emptied) and the others
// open.  Each open segment passes the write test (its read-only flag).
int16_t OpenDataSegments(const TbxFileSpec& dataFileSpec, bool askUser, uint8_t* segmentFailed,
                         uint8_t* tableChanged);
// Reads the table header block and the index descriptors of the open file.
int16_t LoadTableHeaderBlock();
// Closes every segment file and frees what the data file state holds.
void CloseDataFile();
// The same under the name of the maintenance operations: closes every
// segment file and releases the caches attached to the segments.
void CloseDataSegments();
// Reads the first 4 bytes of the file and writes them back at offset 0; true
// when either failed.  LastOSError is left as it was.
bool DataFileWriteTest(int16_t ref);
// Runs the framework's exit and ends the process; never returns.  The data
// file is not touched: a flush state of 6 or 7 stays in the file.  The exit
// status is 1 (the program could not go on) unless a normal quit asks 0.
[[noreturn]] void EmergencyQuit(int status = 1);

// ---- creation ----
// Creates a new data file: the first segment (file type 'dat5', block size 64
// or 128) with its header, bitmap page directory and bitmap page 0, the
// segment table and a table header block with no tables; then each further
// segment (type 'dax5', block size 128, in the first segment's folder) with
// its number, directory and bitmap page 0.  Written in host order, or in the
// other order when native is false.  On success the data file is open in
// gDataFile (tables can be added with DataFileAddTable).  With kFinal the
// files are written beside the names given (tbx::FileBeside, "NAME~N.tmp"),
// forced to the disk and renamed into place when complete; with kWorking the
// names given are already the caller's working names beside its final ones
// (it puts the files in place itself): the files are written under them, so
// that one working name is all there is.  With kWorking, firstRef (when non-zero) is
// the first file itself, created empty under that name and open for writing
// by the caller (tbx::FileBeside): the engine takes the reference over in
// every case (closed on failure, else with the data file) and never deletes
// that file, which its creator commits or abandons.  On failure the files
// made are closed and deleted and the code is returned (-48 when a name
// given exists, -50 for a bad block size, too many segments, a segment in
// another folder or a firstRef without kWorking).
enum class NewDataFileNames { kFinal, kWorking };
int16_t DataFileCreate(const TbxFileSpec& first, int32_t firstBlockSize,
                       const std::vector<TbxFileSpec>& furtherSegments, bool native = true,
                       NewDataFileNames names = NewDataFileNames::kFinal, int16_t firstRef = 0);

// Closes the data file and puts every global of the data file back to its
// start state (tests).
void ResetDataFileForTests();
