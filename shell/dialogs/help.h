// Help files: looked for by name in up to five folders and three formats,
// opened through an argument vector (platform/shell_open.h), never through
// a shell.
//
// Locations 1 to 5 are the folder kinds 0 (the program's), 3 (the
// structure's), 9, 11 and 7 of GetSpecialFolder (shell/app/special_folders.h);
// kinds 11 and 7 name no folder, so a file is only ever found in locations 1
// to 3.  Formats: 1 ".hlp", 2 ".htm", 3 none (skipped), 4 ".chm".  0 means
// every location, or every format, in that order; formats are the outer loop.
//
// This system has no viewer for ".hlp": such a file is reported found and is
// not opened.  ".htm" goes to the desktop's opener, as a "file:///" address
// with the topic as its anchor; ".chm" to the compiled-help viewer (setting
// "HelpViewerChm", default "xchm") with "-mapid", the topic and the path.
// Only a file with its format's extension, inside one of the help folders,
// is ever handed over, so no text of a structure starts a program.
//
// Not thread-safe (the program's thread); nothing here yields.
#pragma once

#include <cstdint>
#include <string>

#include "platform/tbx_types.h"

enum : int16_t {
  kHelpFormatHlp = 1,
  kHelpFormatHtm = 2,
  kHelpFormatNone = 3,
  kHelpFormatChm = 4,
};
constexpr int16_t kHelpLocations = 5;
constexpr int16_t kHelpMenuId = 16490;
constexpr int16_t kHelpFilesList = 13;
constexpr int16_t kAppHelpItem = 9;
constexpr int16_t kDesignHelpItem = 10;

// The folder of the location, '/', and the name without its extension (a
// '.' within its last four characters ends it); "" when the folder does not
// exist.  At most 255 characters.
std::string HelpFilePath(TbxConstPString name, int16_t location);
// "file:///" and the path URL-escaped (its colons kept), with "#topic" when
// the topic is not 0.
std::string HelpFileUrl(const std::string& path, int32_t topic);
// Looks for the help file and, unless checkOnly, opens it.  *location and
// *format, when 0, get where it was found.  True when found.
bool OpenHelp(TbxConstPString name, int16_t* location, int16_t* format, int32_t topic,
              bool checkOnly);
// Opens a file of the format ("hlp" is not opened).  False, nothing opened,
// for a path outside the help folders or without the format's extension.
bool OpenHelpFile(const std::string& path, int16_t format);
// The help of an event (only code 16): kind 2 the application's help, 3 the
// structure's, others a form object's (record: its form entry, or null).
bool HelpForContext(int16_t eventCode, int16_t kind, const uint8_t* formEntry);
// Menu 16490 or -16490: the item's record of the help menu table.  True when
// handled.
bool HelpMenuCommand(int32_t command);

// The help menu table of the open structure: records of 75 32-bit words
// (kind, format, location, the name from word 3, kind 7's path text from
// word 11).  Kept by the caller; null none.
void SetHelpMenuTable(TbxHandle table);
constexpr int32_t kHelpMenuRecordWords = 75;
