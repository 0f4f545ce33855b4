// Creating a new data file (the repair by record tags and the compaction
// write one) with its companion resource file.
//
// The first segment of a new data file, B its block size and aligned(x) x
// rounded down to a multiple of B (ComputeNewDataFileLayout; B = 128 gives the
// figures in brackets):
//
//   offset                         content
//   0                              DataFileHeader (64 bytes): mark 0xfeffffff,
//                                  flush state 0, word -1, segment count 1,
//                                  layout word 1, version 3, no preferences
//   g = aligned(B + 511)  [512]    start of the allocation area
//   B + g                 [640]    BitmapPageDirectory; entry 0 = P
//   P = B + g + aligned(B + 0x3FFF)  [0x4280]  bitmap page 0: every block
//                                  below the used size marked
//   g + P                 [0x4480] the segment table (326 bytes a segment)
//   g + P + aligned(B + 326 x count - 1)  [0x4600]  the table header block:
//                                  no tables, no indexes (-1), the random
//                                  stamp at 8, the data side's sort table
//                                  set ('TRI2' -3) at 12, fresh byte 27 = 1
//   used size = table block + aligned(B + 41)  [0x4680]
//   then zeros up to ((B + 0x4400) / 1024 + 1) KB  [18432]
//
// The engine's DataFileCreate writes this layout; these calls choose the
// file, keep it beside its final name until it is complete, and add the
// sort table set, the zeros, the companion and the preferences.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/file_beside.h"
#include "platform/tbx_files.h"
#include "platform/tbx_types.h"

// The repair by record tags sets gNewDataFileMode to this while it creates
// its new data file: the proposed name then ends in "_2".
constexpr int32_t kRepairNewDataFileMode = -44;
extern int32_t gNewDataFileMode;

// The code of a cancelled choice of name (nothing was created).
constexpr OSErr kNewDataFileCancelled = -128;

struct NewDataFileLayout {
  int32_t blockSize = 0;
  int32_t allocationStart = 0;  // g
  int32_t bitmapDirectory = 0;  // B + g, where P is written
  int32_t bitmapPage = 0;       // P
  int32_t segmentTable = 0;
  int32_t tableBlock = 0;
  int32_t usedSize = 0;
  int32_t fileBytes = 0;  // the zero-filled length right after creation
};
// The figures of the table above for a block size and a segment count.
NewDataFileLayout ComputeNewDataFileLayout(int32_t blockSize, int32_t segmentCount);

// The proposed name of a new data file (length-prefixed) from the database's
// name: in kRepairNewDataFileMode its name without extension followed by
// "_2" (a name longer than 247 characters has its last two characters
// replaced by "_2" instead), otherwise the name itself; then the extension
// "QzD".  Empty for an empty database name.
void ProposedDataFileName(TbxConstPString databaseName, int32_t mode, unsigned char out[256]);

// Chooses the new data file's name and creates it.  The name: the unattended
// run's new data path when the command line gave one, else
// Questions().ChooseNewFile ('dat5', 'STR#' 128 item 3) under the proposed
// name (cancelled: kNewDataFileCancelled, nothing created).  Refused with
// -48 (kind 8), nothing touched, when it is the current data file (same
// folder, equal names once the extensions are removed) or when it or its
// "QzR" companion names any file of the open database.  On success the
// engine's data file (gDataFile) is the new, complete, empty data file (the
// previous one is closed: a caller that keeps it moves its state out first)
// and an old file of that name has been replaced (an old "QzR" companion of
// that name is deleted); *created (when given) its file specification.
// Failures are reported (kind 8) and leave nothing; the code is returned and
// left in LastOSError.  Never yields.
int16_t CreateNewDataFile(TbxFileSpec* created = nullptr);

// As CreateNewDataFile, also creating the new data file's companion resource
// file (CreateDataResourceFile; pathForm chooses the original's path or name
// form of the call, which make the same file here), storing the data side's
// sort table set in its table header block and replacing the database's XML
// preferences (NewDataPrefs) by an empty document that holds the structure's
// pairing text ('WEDD' -1) when it has one.  The data file and its
// companion are written beside their names and put in place together once
// both are complete; then gDatabaseFiles.dataSpec names the new data file.
// Any failure stops the remaining steps, deletes what was made and is
// returned (also in LastOSError).
int16_t InitNewDataFile(bool pathForm);

// The same, leaving the data file and its companion under their working
// names beside the final ones (gDataFile is the new file; its companion is
// the working name's "QzR"), so that an operation that fills the new file
// (the compaction) puts it in place only once it is complete: a file already
// at the final name is untouched until CommitNewDataFile.  On failure
// nothing is left.  CommitNewDataFile puts both in place and makes
// gDatabaseFiles.dataSpec name the new data file; AbandonNewDataFile closes
// and deletes them.
// What a new data file is to be, as its caller says it: the name it has
// chosen (empty: the person is asked under the proposed name, unless the
// unattended run's command line names it), the name the proposal is made
// from (empty: the structure file's) and the naming mode of the proposal
// (kRepairNewDataFileMode: the name ends in "_2").
// When the person defines the new data file's segments instead of naming
// it (the save dialog's segments choice), target is the first segment's
// file and furtherSegments the files of the others, all in its folder, with
// the size limits of every segment (limits[0] the first's; 0 none).
struct NewDataFileRequest {
  TbxFileSpec target{};
  unsigned char baseName[256] = {};
  int32_t namingMode = 0;
  std::vector<TbxFileSpec> furtherSegments;
  std::vector<int32_t> limits;
};

// The one rule for a new data file's target, for every operation that makes
// one: the request's target, else the unattended run's new data path, else
// the person's choice (Questions().ChooseNewDataFile, 'STR#' 128 item 3)
// under the proposed name (cancelled: kNewDataFileCancelled).  The person
// may choose to define the segments instead: the segments dialog runs on an
// empty segment table (the engine's data file is set aside meanwhile), files
// created and one segment added at once; accepted, its segments become the
// request's target, furtherSegments and limits (their files, made by the
// dialog, go again: the creation makes them anew beside their names);
// refused, the save dialog shows again.  Refused with
// -48, reported (kind 8), when it is the current data file (same folder,
// equal names once the extensions are removed) or when it or its "QzR"
// companion names any file of the open database; a memory failure in the
// check is -108, reported the same way.  Called while the engine is still
// on the database's data file (before a rewrite detaches it), so that every
// segment counts.  Nothing is created or changed; the code is also left in
// LastOSError.
int16_t ChooseNewDataFileTarget(NewDataFileRequest* request);
struct PendingNewDataFile {
  TbxFileSpec final;
  TbxFileSpec working;
  TbxFileSpec companionFinal;
  TbxFileSpec companionWorking;
  // The data file written beside its final name (working): shared by the
  // copies of this record, committed or abandoned once.
  std::shared_ptr<tbx::FileBeside> beside;
};
int16_t InitNewDataFileStaged(const NewDataFileRequest& request, PendingNewDataFile* pending);
int16_t CommitNewDataFile(const PendingNewDataFile& pending);
void AbandonNewDataFile(const PendingNewDataFile& pending);
