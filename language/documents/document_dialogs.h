// The document dialogs: how commands and the maintenance operations ask for
// a file to open or to create, filtered by the file types asked for, on the
// system object's open and save dialogs (kernel/system/vsystem.h).  While a
// dialog is shown the program's own resource file is current; the file that
// was current before is current again afterwards.
//
// A path is a length-prefixed native path of at most 254 bytes.  A chosen
// file whose path is longer is not taken: the dialog answers as cancelled
// rather than name another file, and DocumentChoiceRefused says why.
#pragma once

#include <cstdint>
#include <string>

#include "platform/tbx_files.h"
#include "platform/tbx_types.h"

// What a dialog answers (268 bytes as stored).
#pragma pack(push, 2)
struct DocumentReply {
  int16_t chosen = 0;  // 1 when a file was chosen or given
  int32_t folder = 0;  // the file's folder, as the file layer numbers it
  TbxFileSpec fileSpec;
};
#pragma pack(pop)
static_assert(sizeof(DocumentReply) == 268);

// The codes of the open dialog that offer several types ('!!!!' structures,
// '$$$$' data files and their segments, ...; document_dialogs.cc) and every
// file (0 or '@@@@').
constexpr OSType kEveryDocumentType = 0x40404040;
constexpr int32_t kDocumentPathMax = 254;
// The put dialog's error until the path is turned into a fileSpec.
constexpr OSErr kDocumentSpecNotMade = -666;

// Why the file chosen in the last dialog was not taken, for the person (the
// file named): its path is too long, or it cannot be named there.  Empty
// when the last dialog's file was taken or the dialog was cancelled.
const std::string& DocumentChoiceRefused();

// The open dialog for the types of type.  With a path given no dialog is
// shown: the reply names the path's file, and when that file does not exist
// the extension of the type (of the first type a code offers) is put on the
// path and the reply's name; the answer is 0.  With an empty path the dialog
// is shown with initialName (may be null) and, where the type gives none,
// prompt (may be null); the chosen file's path replaces path.  Cancelled: an
// empty path and reply flag 0.  The answer is the 1-based filter the dialog
// chose (0 for none).  reply may be null.
// startFolder (a native path, may be null or empty: the dialog's own
// choice) is the folder the dialog shows first.
int16_t DocumentGetDialog(TbxPString path, OSType type, DocumentReply* reply,
                          TbxConstPString initialName, TbxConstPString prompt,
                          const std::string* startFolder = nullptr);

// The kinds of a data file's save dialog with dataFileDescription: the data
// file itself (answer 1) and its segment files (answer 2, kSegmentsChoice).
constexpr OSType kDataFileKind = TbxFourCC("dat5");
constexpr OSType kSegmentFileKind = TbxFourCC("dax5");
constexpr int16_t kSegmentsChoice = 2;

// The save dialog for a file of type (0: 'TEXT').  *error (may be null) is
// kDocumentSpecNotMade until a given path is turned into a fileSpec.
// When path is empty or alwaysAsk is set, the dialog is shown proposing
// initialName, in the path's folder when alwaysAsk and a path are given,
// with prompt (for a data file with dataFileDescription, item 5 of the file
// prompts instead when it is not empty, and the segment files offered as a
// second kind); as the open dialog, the chosen path replaces path and
// the answer is the chosen filter.  Otherwise no dialog: the path becomes
// the reply's fileSpec (its code is *error) and, when a type is given and
// the path's name has no '.', the type's extension is put on the path and
// the reply's name; the answer is 0.
int16_t DocumentPutDialog(TbxPString path, TbxConstPString initialName, bool alwaysAsk, OSType type,
                          DocumentReply* reply, bool dataFileDescription, OSErr* error,
                          TbxConstPString prompt);
