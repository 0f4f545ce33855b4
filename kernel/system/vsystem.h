// VSystem: the framework's one object for questions to the operating system.
//
// It answers the time in ticks, the keys and mouse buttons, the main window,
// the system version, the user's locale conventions, the installed fonts, the
// serial ports, and keeps the table of file types that joins four-character
// file types to file extensions.  The framework start creates it once, after
// the international layer (its constructor reads the default VIntlMgr), then
// calls LoadFileTypeMap and InitFontsAndPrinter; the framework stop deletes it.
// Everyone else reaches it through gSystem.
//
// The file-type table.  A row joins a type (the type that files and resources
// carry), a filter code (the type under which file dialogs ask for it), an
// extension code (up to four characters held as a four-character code, first
// character in the high byte, unused characters zero) and a flag.  After
// LoadFileTypeMap the table ends with a sentinel row ('????', '????', 0,
// false) and rows added later go in front of it.  Extension codes are
// normalised (NormalizeExtension) before they are stored or looked up.  Rows
// are searched from the first; the first match wins.
//
// What this platform has no window system for (the main window, the screen,
// the keyboard and mouse state, font families, the file dialogs) comes from
// the windows and drawing layers through VSystemHooks (vsystem_neighbours.h);
// until they install their hooks the answers are those of a headless system.
//
// Sources: construction, the global and small queries vsystem.cc; the
// file-type table vsystem_file_types.cc; the version code vsystem_version.cc;
// the locale conventions vsystem_locale.cc; ticks, keys, mouse and clicks
// vsystem_input.cc; fonts vsystem_fonts.cc; serial ports vsystem_serial.cc.
//
// Not thread-safe: the program runs on one thread.
#pragma once

#include <cstdint>

#include "kernel/containers/varray.h"
#include "kernel/system/vsystem_locale.h"
#include "kernel/system/vsystem_neighbours.h"
#include "kernel/values/object.h"
#include "kernel/values/vstring.h"
#include "platform/tbx_types.h"

class VArrayLong;
class VArrayString;
class VFile;
class VGetFileDialogFilter;
class VPutFileDialogFilter;
template <class T>
class VChainListPtrOf;

// The type and filter code that stand for every file; the sentinel row's.
constexpr OSType kAllFilesType = 0x3F3F3F3F;  // '????'
// The filter code of plain text, which GetTypeForCode resolves by extension.
constexpr OSType kPlainTextType = 0x54455854;  // 'TEXT'
// The string list of the system's texts for false (item 1) and true (item 2).
constexpr int16_t kBooleanTextList = 9003;

// The local date and time, eight 16-bit values.
struct VLocalDateTime {
  int16_t year;
  int16_t month;      // 1-12
  int16_t day;        // 1-31
  int16_t dayOfWeek;  // 0 Sunday ... 6 Saturday
  int16_t hour;
  int16_t minute;
  int16_t second;
  int16_t millisecond;
};

class VSystem : public VObject {
 public:
  // Determines the system version code (before anything else reads it),
  // reads the user's locale conventions and installs them for the strings
  // (SetStringConventions), takes the main-window record, sets the colour
  // table and notes whether QuickTime runs.  The file-type table and the font
  // lists start empty; the click state starts at (-32000, -32000) with the
  // time of construction and a count of 0.
  VSystem();
  // Frees the font records, the font lists and the file-type table.
  ~VSystem() override;
  VSystem(const VSystem&) = delete;
  VSystem& operator=(const VSystem&) = delete;

  // ----- The file-type table (vsystem_file_types.cc) -----

  // Appends the rows of every 'FMAP' resource of the open resource files (the
  // application's resource file is open when the framework starts), then the
  // sentinel row.  'FMAP': a 16-bit entry count, then 14-byte entries: type
  // (4), filter code (4), extension code (4), a flag byte (bit 7 the row's
  // flag), one byte not read.  Numbers come as the resource layer delivers
  // them: in host order once a swap routine for 'FMAP' is installed, else in
  // the file's big-endian order (the framework start reads the map before
  // the swap routine is installed).  The count decides: the delivered order
  // when its entries fit in the resource, else the other order when they fit
  // in that one; a resource whose count fits neither way is passed over.
  void LoadFileTypeMap();
  // Adds the row (type, normalised extension, filter code, flag false)
  // unless the type already has one.
  void AddFileType(OSType type, OSType extension, OSType filterCode);
  // Removes the type's first row (nothing when it has none).
  void RemoveFileType(OSType type);
  bool IsRegisteredType(OSType type) const;
  // The type's extension code; '????' unchanged; 0 when the type has no row.
  OSType GetExtensionForType(OSType type) const;
  // The type of the first row with the (normalised) extension; '????'
  // unchanged; 0 when no row has it.
  OSType GetTypeForExtension(OSType extension) const;
  // The filter code of the type's row; '????' unchanged; 0 when unknown.
  OSType GetTypeFlags(OSType type) const;
  // The type a file dialog uses for a filter code:
  //  - '????' unchanged;
  //  - 'TEXT' with a path: the type of the first row with the path's
  //    extension code (GetExtensionCode) when that row's flag equals flag,
  //    else 'TEXT' (also without an extension or without such a row);
  //  - otherwise the first row with that filter code; when its flag differs
  //    from flag, the next row with that code instead (the first one when
  //    there is no other).  0 when no row has the code.
  OSType GetTypeForCode(OSType filterCode, bool flag, const VString* path) const;
  // Register a made-up type and return it: the byte 8 followed by the
  // decimal digits of (number of rows + 1), as a four-character code (the
  // next free number when that code is taken already).  For a filter code
  // the row is (new type, filter code, new type as extension, false); for an
  // extension (new type, new type, normalised extension, false).  0 when no
  // free code is left.
  OSType NewTypeForCode(OSType filterCode);
  OSType NewTypeForExtension(OSType extension);
  // Normalises an extension code in place: a leading '.' is dropped,
  // trailing blanks become zero bytes, and a code holding any character
  // other than '0'-'9' and 'A'-'Z' before its first zero byte is converted
  // to upper case through the default VIntlMgr (ToUpper, variant 1).
  static void NormalizeExtension(OSType* code);
  // The extension code of a path text: the first '.' among its sixth- to
  // second-last characters and the up to four characters after it,
  // normalised; 0 when there is no such '.'.  "report.final" gives FINA,
  // "archive.tar.gz" GZ, "letter.backup" 0.
  static OSType GetExtensionCode(const VString& pathText);
  // Rows in the table, the sentinel included.
  int32_t GetFileTypeCount() const;

  // ----- Fonts (vsystem_fonts.cc) -----

  // Fills the font lists and records from the font families of the screen,
  // then of the default printer (both through VSystemHooks::enumerate_fonts;
  // none without it): every screen family, and every printer family whose
  // face name is not in the list yet, adds a copy of its record and its name
  // to the list of all families, and, when its output precision is 2 or
  // more, to the scalable families.  Lists and records end up sorted
  // (without regard to case).  A second call starts over.
  void InitFontsAndPrinter();
  // The names of all families (true) or of the scalable ones (false); the
  // list stays the system's.  Null when it could not be made.
  const VArrayString* GetFontNames(bool all) const;

  // ----- Serial ports (vsystem_serial.cc) -----

  // Empties both arrays, then for n = 1 to 99 adds the number n and the name
  // "COM<n>" of every port whose device opens for reading and writing and is
  // not in use by another program (the device of COM<n> is /dev/ttyS<n-1>).
  // True.
  bool GetSerialPorts(VArrayLong* numbers, VArrayString* names) const;

  // ----- Time, windows and clicks -----

  // 30 ticks.
  uint32_t GetTipDelay() const { return 30; }
  // The double-click time in ticks.
  uint32_t GetDoubleClickTime() const;
  // The height of a menu bar in pixels.
  int32_t GetMenuBarHeight() const;
  // The local date and time from the platform clock.
  void GetLocalDateTime(VLocalDateTime* out) const;
  // A new VFile of the program file (the caller owns it); null on failure.
  VFile* GetApplicationFile() const;
  // The native handle of the main window; without a main-window record, the
  // top-level parent of the foreground window; 0 when there is none.
  uint32_t GetMainWindow() const;
  // The module instance handle of the main-window record, or 0.
  uint32_t GetInstanceHandle() const;
  // Sets the rectangle to (0, 0) and (screen width - 1, screen height - 1).
  // True.
  bool GetScreenRect(VRect* rect) const;
  // Sets the rectangle to the main window's client origin in screen
  // coordinates and the client area's width and height; all 0 when there is
  // no main window.
  void GetMainClientRect(VRect* rect) const;
  // The click count of a mouse-down click: 0 (not recorded) for a click
  // whose flag byte is set.  The same click asked twice (same position and
  // time) leaves the count; a click more than 2 pixels away (horizontally or
  // vertically) sets it to 0, else one within the double-click time adds 1
  // and a later one sets it to 0.  The click becomes the last one; the result
  // is count + 1.
  int32_t GetClickCount(const VClic& click);

  // ----- Texts, conventions, colours -----

  // The true text (item 2 of 'STR#' 9003) or the false text (item 1) into
  // out, read through the open resource files on first use; empty while the
  // list cannot be found.
  void GetBooleanText(bool flag, VString* out);
  // The user's locale conventions, read at construction.
  const VLocaleConventions& GetLocaleConventions() const { return conventions_; }
  // Replaces them (the user's settings changed).
  void SetLocaleConventions(const VLocaleConventions& conventions) { conventions_ = conventions; }
  // Colour index (0-15) of the 16-colour table, as 0x00BBGGRR; 0 outside.
  uint32_t GetColor(int32_t index) const;
  // Whether QuickTime ran when the system object was made.
  bool HasQuickTime() const { return quicktime_; }

  // ----- The file dialogs of the windows layer -----

  // The open dialog with a filter; the chosen files go into files (when
  // several may be chosen).  The chosen file (the caller owns it), null when
  // cancelled or when no windows layer is there.
  VFile* AskOpenFile(VGetFileDialogFilter* filter, VChainListPtrOf<VFile*>* files);
  // The save dialog with a filter and a prompt; as AskOpenFile.
  VFile* AskSaveFile(VPutFileDialogFilter* filter, const VString* prompt);

 private:
  // One row of the file-type table, as kept in rows_.
  struct FileTypeRow {
    OSType type;
    OSType filterCode;
    OSType extension;
    uint32_t flag;  // 0 or 1
  };

  // The 0-based position of the first row from start whose field matches, or
  // -1.  field: 0 type, 1 filter code, 2 extension.
  int32_t FindRow(int32_t field, OSType value, int32_t start) const;
  FileTypeRow RowAt(int32_t position) const;
  // Inserts the row in front of the sentinel (appends without one).
  void InsertRow(const FileTypeRow& row);
  // The next made-up type code that no row carries; 0 when none is left.
  OSType MakeUpType() const;
  void LoadBooleanTexts();
  void DeleteFontLists();

  VMainWindowRecord mainWindow_{};
  uint32_t colors_[16];
  mutable VArray rows_;  // FileTypeRow elements
  VArrayString* allFonts_ = nullptr;
  VArrayString* scalableFonts_ = nullptr;
  VStr<63> falseText_;
  VStr<63> trueText_;
  bool booleanTextsLoaded_ = false;
  int32_t lastClickH_ = -32000;
  int32_t lastClickV_ = -32000;
  uint32_t lastClickTime_;
  int32_t clickCount_ = 0;
  VLocaleConventions conventions_;
  bool quicktime_ = false;
};

// The one system object; null before the framework start and after its stop.
extern VSystem* gSystem;

// The system version code (1-8, vsystem_version.h); 0 until known.
extern int16_t gSystemVersionCode;
// The system version code; while it is 0, the platform's answer to the
// system query 'sysv', which is kept.
int16_t GetToolboxSystemVersion();

// Ticks of 1/60 s: the low 32 bits of (milliseconds of the platform clock
// x 6), divided by 100 (unsigned).
uint32_t GetTicks();
// Whether the key or button is down now (VSystemHooks::async_input; false
// without it).  IsMouseButtonDown: the left or the right button.
bool IsShiftKeyDownAsync();
bool IsControlKeyDownAsync();
bool IsAltKeyDownAsync();
bool IsMouseButtonDown();
bool IsLeftMouseButtonDown();
bool IsRightMouseButtonDown();
// The screen position of the mouse ((0, 0) without the hook).
void GetMousePosition(int32_t* x, int32_t* y);

// The font record of a face name (at most 31 characters, ANSI; compared
// without regard to case), found by binary search in the records that
// InitFontsAndPrinter sorted.  With create, a missing name gets a new zeroed
// record of that name, sorted in.  Null when absent (and not created), or
// when memory fails.  The record stays the system's.
VFontRecord* FindFontInfo(const char* faceName, bool create);
// Deletes every font record (the system's destructor and InitFontsAndPrinter
// call it).
void DeleteFontRecords();
