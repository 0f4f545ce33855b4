// Finding and opening the data file of the open structure for the
// maintenance operations: above the engine's own open (header, segment
// table, further segments, table header block and index descriptors) this
// settles what the engine leaves to its caller: an older layout, the layout
// word, a data file that cannot be read as one (it is worked on with a new
// empty header, so that the repair by record tags can rebuild it), a missing
// segment, the pairing with the structure, the re-index question and the
// read-only rule of 'RWDB' -1.
//
// Results travel in LastOSError and as the return value: 0 success; 1 the
// data file does not belong to the structure or none was chosen, 3 refused
// (already reported: not convertible yet, a question declined, read-only
// segments not allowed); any other code is reported by the caller.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/tbx_files.h"
#include "platform/tbx_types.h"

constexpr OSType kDataFileType = TbxFourCC("dat5");
constexpr OSType kSegmentFileType = TbxFourCC("dax5");
constexpr TbxResType kReadOnlySegmentsType = TbxFourCC("RWDB");  // -1: 0 forbids them
constexpr TbxResType kSegmentByNameType = TbxFourCC("TRUC");     // 129: look by name

// What the opening asks of other parts of the program.  Absent routines
// answer as noted.
struct OpenDataFileHooks {
  // The re-index question: 0 nothing to ask, 1 stop opening, 2 rebuild the
  // indexes.  Absent: the built-in question (see OpenDataFile).
  int16_t (*reindex_dialog)() = nullptr;
  // Where the open database's files are (for the folders of the layers
  // above), then the data file's path remembered in the structure.  Absent:
  // nothing.
  void (*remember_data_path)(const TbxFileSpec& structureSpec,
                             const TbxFileSpec& dataSpec) = nullptr;
  // The database's files are closed: their locations are forgotten.  Absent:
  // nothing.
  void (*forget_locations)() = nullptr;
  // Lets the user define the segments of a data file without a readable
  // header; false when cancelled.  Absent: asks Questions() (kSegments).
  bool (*select_segments)() = nullptr;
};
void SetOpenDataFileHooks(const OpenDataFileHooks& hooks);

// Opens the file's data fork for reading and writing, or for reading only
// when writing is refused, as the first (and only) segment of gDataFile.
// The platform result, also in LastOSError.
int16_t OpenDataFileRaw(const TbxFileSpec& fileSpec);

// Opens the data file (flag and ignored are not used).  *reindex is set when
// the indexes are to be rebuilt.  On success the data file is open in
// gDataFile and gDatabaseFiles.dataSpec names it; gDatabaseFiles.
// dataFileUnusable tells whether it is worked on with a new empty header.
// On failure the data file is closed.
int16_t OpenDataFile(const TbxFileSpec& fileSpec, int16_t flag, uint8_t* reindex, void* ignored);

// Finds the data file (the command line's choice, the path remembered in
// the structure, defaultName beside the structure, the user's choice) and
// opens it with OpenDataFile.  *optionOut (when given) is cleared.  The
// command line's choice is emptied once used.
int16_t ChooseAndOpenDataFile(TbxConstPString defaultName, uint8_t* reindex, void* passed,
                              uint8_t* optionOut);

// The database remembers its files: the structure keeps the open data
// file's path ('DTPT' -1) and the data file the structure's (its
// preferences, unless dataFileToo is false).  Called at every opening and
// after a compaction; a path that is already stored is not written again.
// Leaves LastOSError 0.
void RememberDatabaseFiles(bool dataFileToo = true);
// The locations of the closed database's files are forgotten.
void ForgetDatabaseLocations();

// Asks for a data file ('dat5'); 2 with *fileSpec filled, 1 when nothing was
// chosen.
int16_t AskForDataFile(TbxFileSpec* fileSpec);

// Closes the files of the first count segments, then forgets the segment
// table (and what the data file state holds).
void CloseFirstSegments(int32_t count);

// The engine's locate_missing_segment (installed by maintenance/app): a
// further segment (1-based) that could not be opened or is not that segment.
// With 'TRUC' 129 a file of its stored name in the data file's folder is
// taken; else the user is asked for one.  Given up, the segment is listed in
// MissingSegments and the data file is worked on as damaged (false).
bool LocateMissingSegment(int32_t segment, TbxConstPString storedName, TbxFileSpec* replacement);
// The segments (1-based) given up on by the last OpenDataFile.
const std::vector<int32_t>& MissingSegments();
