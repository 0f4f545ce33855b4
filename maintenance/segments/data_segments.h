// Adding data segments to the engine's segment table, initialising their
// files and naming them.
//
// A data file is made of up to 64 segment files: segment 1 is the data file
// itself (type 'dat5'), the others have the type 'dax5' and the extension
// "QzS", block size 128 and block shift 7.  A further segment file as it is
// written here (B = 128; every value in the data file's byte order):
//
//   offset   size    content
//   0        2       int16 the segment's 1-based number
//   2        510     zero
//   512      4       DataAddress of bitmap page 0: 0x4200 + (number - 1)
//   516      16380   zero (the rest of the bitmap page directory)
//   0x4200   512     bitmap page 0: one bit per block (bit i = bit i & 7 of
//                    byte i >> 3), blocks 0-135 set (everything below 0x4400)
//   0x4400   4       int32 0
//   then             zero up to 18432 bytes ((B + 0x4400) / 1024 + 1 KB)
//
// Its used size is then 0x4400.  The engine's open (OpenDataSegments) checks
// the number at 0; its allocator reads the directory and the page.
//
// These calls work on the engine's open data file (gDataFile) and may ask
// Questions() for a file name; they never yield.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/tbx_files.h"
#include "platform/tbx_types.h"

constexpr int32_t kNewSegmentUsedSize = 0x4400;
constexpr int32_t kNewSegmentAddedSize = 0x4200;  // the record's size until initialised
constexpr int32_t kNewSegmentBitmapPage = 0x4200;

// The segment base name ('SGAN' -1 in the structure), length-prefixed.
extern unsigned char gSegmentBaseName[256];

// Adds a segment at the end of the segment table.  createNew: create a new
// file (clear: attach an existing one, which this system does not offer:
// false).  segmentCount: the count when the segments dialog opened (kept for
// the callers; the name and the command-line position follow the table's
// current count).  takePath: take the proposed name (SegmentFileName)
// without asking.
//
// Refused (false, nothing changed) above 63 segments, when the data file has
// no room for a larger segment table (an attention alert 'STR#' 180 item 3),
// when no name is chosen, when the name is one of the database's files (-48)
// or lies outside the data file's folder (kBdNamErr: the engine opens
// further segments by a name relative to it).  The file: the unattended run's
// next command-line segment path for this position, else the proposal when
// takePath is set, else Questions().ChooseNewFile.  It is written beside its
// name and renamed into place (replacing an old file of that name): zeros
// over its first 18 KB and its number at 0; on failure nothing is left and
// the failure is reported (kind 57).  The appended record: block size 128,
// shift 7, size 0x4200, the file open for reading and writing, the open byte
// clear (UpdateSegmentFiles sets it).  The engine's own AddDataSegment
// forwards to this through AddSegmentForEngine.
bool MaintenanceAddDataSegment(bool createNew, int32_t segmentCount, bool takePath);

// firstCount: the count when the dialog opened (N).  cancelled: closes the
// files of the segments after N, deletes them when deleteFiles is set (never
// a file of the open database) and shrinks the table to N; 0.  Otherwise
// writes the layout above into the file of every segment after N (segment 1
// is the data file's own business), marks it open and writable with the used
// size 0x4400; 0, or the first write error (reported with kind 57; the
// segments before it are initialised).  The header's segment count and the
// engine's lock areas follow the table.  The larger segment table no longer
// fits its blocks: the caller places it anew (frees the old blocks, sets the
// header's address to -1 and calls SaveSegmentTable), as the engine's
// CheckSegmentSizeLimit does.
int16_t UpdateSegmentFiles(int32_t firstCount, bool deleteFiles, bool cancelled);

// The first free name in the folder of segment's file made of the base name,
// i when i is above 1, and ".QzS", for i from segment upwards, into *out.
// 0; 100 when the folder cannot be reached; -1 when there are no segments.
int16_t SegmentFileName(int32_t segment, TbxFileSpec* out);

// gSegmentBaseName from the name of the last segment's file without its
// extension.
void DefaultSegmentNames();
// gSegmentBaseName from 'SGAN' -1; DefaultSegmentNames when it is missing or
// empty.
void ReadSegmentNames();
// Stores gSegmentBaseName as 'SGAN' -1; the resource call's code.
int16_t StoreSegmentNames();

// The name stored for a segment file: its plain name when it lies in the data
// file's folder, ":folder:...:name" when it lies below it.  kBdNamErr when it
// lies elsewhere or the name is too long.
OSErr SegmentStoredName(const TbxFileSpec& dataFile, const TbxFileSpec& segment,
                        unsigned char out[256]);

// One line of the segments list, as plain data.
struct SegmentListEntry {
  int32_t number = 0;   // 1-based
  std::string path;     // the file's native path (its stored name when unknown)
  int32_t size = 0;     // used bytes
  int32_t maxSize = 0;  // the user's limit, 0 none
  bool open = false;
  bool readOnly = false;
};
std::vector<SegmentListEntry> ListDataSegments();
// The list's text of a segment: the path, followed when a limit is set by
// 'STR#' 180 item 1, the limit in megabytes (limit >> 20) and item 2.
std::string SegmentListText(const SegmentListEntry& entry);

// The header's segment count, the table-changed flag and the engine's lock
// areas follow the segment table.
void FollowSegmentTable();

// Takes segment n (1-based) out of the table: refused (false, nothing
// changed) when n is out of range or the segment is open.  Its file is
// closed and, with deleteFile, deleted (never a file of the open database);
// the following segments move down, each getting its new number at offset 0
// of its file (in the file's byte order).  False also when such a number
// cannot be written (what was moved stays as it is, the table consistent).
bool DeleteDataSegment(bool deleteFile, int32_t n);

// The "bset" rule: segment n's size limit becomes megabytes << 20 (0: none);
// a non-zero limit below the used size plus 1024 becomes that.  False for a
// segment out of range.
bool SetSegmentLimit(int32_t n, int32_t megabytes);

// A path wider than width (widthOf gives a text's width) keeps its first
// component up to and including the first separator ('/' or '\'), then
// drops the following components one by one and tries the head, "..." and
// the rest until it fits; when nothing fits, "..." and the last component.
std::string TruncatePathToWidth(const std::string& path, int32_t width,
                                int32_t (*widthOf)(const std::string& text));
// The segments list's lines (SegmentListText shortened to width less 20) and
// their segment numbers.
void FillSegmentList(int32_t width, int32_t (*widthOf)(const std::string& text),
                     std::vector<std::string>* lines, std::vector<int32_t>* numbers);

// The segments dialog: remembers the count N, adds a segment at once when
// addAtOnce (MaintenanceAddDataSegment(true, N, false)), then asks
// Questions().Confirm(kSegments) with the list of segments.  Accepted:
// UpdateSegmentFiles(N, filesMayChange, false) and the base name is stored;
// declined: UpdateSegmentFiles(N, filesMayChange, true) and the base name is
// read again.  True when accepted (and the segment files were initialised).
bool SelectSegmentsDialog(bool filesMayChange, bool addAtOnce);
// What the segments dialog being asked works with: the segment count when
// it opened and whether segment files may be created and deleted.  Outside
// SelectSegmentsDialog: the current count, files may change.
struct SegmentsDialogRequest {
  int32_t firstCount = 0;
  bool filesMayChange = true;
};
SegmentsDialogRequest CurrentSegmentsDialogRequest();

// The engine's add_data_segment (installed by maintenance/app):
// MaintenanceAddDataSegment, followed by UpdateSegmentFiles for the new
// segment, so that a segment is only handed over with its files initialised.
// A segment whose files cannot be initialised is taken away again.
bool AddSegmentForEngine(bool createNew, int32_t segmentCount, bool takePath);
