// The command line of the utility.
//
//   qztools -h | -H ...                 prints the usage line and ends
//   qztools -compdata STRUCTURE DATA NEWDATA [SEGMENT ...]
//                                       compacts the data file unattended
//   qztools [FILE ...]                  FILE: documents to open (a structure,
//                                       or a data file whose structure is known)
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/tbx_files.h"

constexpr int32_t kMaxCommandLineSegments = 64;

struct CommandLineParams {
  int16_t compaction = 0;     // 1 when "-compdata" was given with enough arguments
  std::string structurePath;  // native paths, as given
  std::string dataPath;
  std::string newDataPath;
  int32_t segmentCount = 0;  // 0 to 64
  std::string segmentPaths[kMaxCommandLineSegments];
};

// The most segment paths "-compdata" takes: a data file has at most 64
// segments, the new data file being the first.
constexpr int32_t kMostCommandLineSegmentPaths = kMaxCommandLineSegments - 1;

constexpr const char* kUsageLine = "Use QzTools -compdata StructurePath DataPath NewDataPath ...\n";

// The process's arguments (argv[0] the program), kept for ParseCommandLine.
void SetProcessArguments(int argc, const char* const* argv);
const std::vector<std::string>& ProcessArguments();

// -1 no usable option, -3 usage asked (the line is printed on standard
// output) or too few arguments, 0 "-compdata" parsed.
int16_t ParseCommandLine(CommandLineParams* params);

// What the command line asked for, kept by the application.
struct CommandLineState {
  uint8_t unattended = 0;  // set after "-compdata" (parsed or not) and usage
  bool haveParams = false;
  CommandLineParams params;  // the kept copy after "-compdata"
  TbxFileSpec chosenData;    // the data file to open; empty name none
  TbxFileSpec newData;       // the compaction's target
  std::string missingFile;   // a named file that does not exist
  uint8_t tooFewPaths = 0;   // "-compdata" with fewer than three paths
  // "-compdata" with more segment paths than a data file has room for (the
  // new data file is its first segment).
  uint8_t tooManySegmentPaths = 0;
  std::string refusal;  // "PATH: problem" for a path that cannot be used
};
extern CommandLineState gCommandLine;

// True in a run of the command line's compaction ("-compdata" parsed): its
// opening and its compaction only read the old data file (no preferences
// cleared or remembered in it).
bool UnattendedCompaction();

// Parses the command line and fills structure with the structure to open:
// true when "-compdata" named an existing structure and data file, a target
// in an existing folder and segment paths that each name a new file (the
// file specifications go to structure, gCommandLine.chosenData and
// gCommandLine.newData); false otherwise, with gCommandLine.missingFile naming
// the first file of the command that does not exist, or gCommandLine.refusal
// the first path that cannot be used and why.  A target whose name differs
// only in case from an existing file, a segment path naming an existing file,
// the target, its companion or another segment path are refused.  Without an option, the
// documents named on the command line are looked at (GetLaunchDocument).
bool PrepareCommandLineFiles(TbxFileSpec* structure);

// The documents of the command line: a structure file ('BAS5', 'BASY',
// 'QzBK') is taken; a data file ('dat5') leads to the structure its
// preferences remember (FindStructureOfDataFile) and becomes the chosen data
// file, or, when none is remembered, empties the name.  A later document
// overrides an earlier one.
bool GetLaunchDocument(TbxFileSpec* structure);

// Files dropped on the program's windows are kept (the window layer has
// checked that each is one of the program's document types) and taken by the
// next database choice as launch documents are: nothing opens while a
// database is open.  TakeDroppedDocuments applies GetLaunchDocument's rule to
// the kept files, forgets them and answers whether a structure was named.
void KeepDroppedDocument(const std::string& path);
bool TakeDroppedDocuments(TbxFileSpec* structure);
