// The framework's one link to the host: the host service entry every
// framework class that talks to the host calls, the list of open dialogs,
// the application's resource file and the design resource file, the settings
// the host reports, and the conversions between the framework's values and
// the language's value cells (engine_cells.cc).
//
// A buffer a request points the host at (a rectangle, an event record, a
// path) travels as the id of a handle holding it, as every 32-bit field of
// the block does.
//
// Every request fills a zeroed PluginParamBlock with the fields the service
// reads and calls the entry; an engine made without an entry, or an entry
// that does not answer (result not 0), leaves the answers at their "none"
// values (0, -1, null).
//
// The framework start makes the one engine (gEngine) through the makers that
// InstallGuiServices (gui/start/gui_start.h) gives the kernel.
//
// Not thread-safe: the program runs on one thread.
#pragma once

#include <cstdint>

#include "kernel/containers/chain_list.h"
#include "kernel/system/framework_neighbours.h"
#include "kernel/system/host_services.h"
#include "kernel/values/object.h"
#include "kernel/values/vstring.h"
#include "platform/tbx_toolbox_windows.h"
#include "platform/tbx_windows.h"

class VDesignResFile;
class VMacResFile;
class VKeyboardSettings;
class VKeyboardSettingsV2;
class VFolder;
class VFrame;
class VLibrary;
class VPoint;
struct ValueCell;

// Host services of the engine (the entry takes their absolute values).
enum EngineService : int16_t {
  kEngineHostSettings = -56,
  kEngineCurrentProcess = -91,
  kEngineYieldIfDue = -93,
  kEngineYield = -122,
  kEngineTrapsOn = -143,
  kEngineTrapsOff = -144,
  kEngineAppearanceIndex = -164,
  kEngineHostMode = -357,
  kEngineWindowActive = -418,
  kEngineActivateWindow = -421,
  kEngineQuery432 = -432,
  kEngineFrontWindowObject = -561,
  kEngineFrontProcess = -567,
  kEngineTextToTime = 61,
  kEngineRealToText = -47,
  kEnginePictToEmf = 254,
  kEngineHostPair = 531,
  kEngineHostFolder = -115,
  kEngineShowTip = -305,
  kEngineNextEvent = 361,
  kEngineSpecialFolder = -551,
  kEnginePostEvent = -560,
  kEngineSpellingLibrary = -565,
};

class VEngine : public VObject {
 public:
  // Keeps the entry (null: a host that answers nothing), makes the open-dialog
  // list and reads the host's settings (ReadHostInfo).
  explicit VEngine(HostServiceEntry entry);
  ~VEngine() override;
  VEngine(const VEngine&) = delete;
  VEngine& operator=(const VEngine&) = delete;

  HostServiceEntry GetHostEntry() const { return entry_; }
  // Calls the entry with the block; false (block untouched) without one.
  bool Call(int16_t service, PluginParamBlock* block) const;
  // The same, true only when the host answered (result 0).
  bool Ask(int16_t service, PluginParamBlock* block) const;

  // Service -56: the flags, the value and the two texts; a new application
  // resource file over the host's reference (+304; -1 when the host does
  // not answer), a new design resource file, a new empty open-dialog list;
  // the application resource file becomes the current one.
  void ReadHostInfo();

  VMacResFile* GetAppResourceFile() const { return appFile_; }
  VDesignResFile* GetDesignResFile() const { return designFile_; }
  VChainListPtrOf<VObject*>* GetOpenDialogs() const { return dialogs_; }

  bool GetFlagA() const { return flagA_; }
  bool GetFlagB() const { return flagB_; }
  // When set, ValueToCell leaves an undefined cell (type 5) untouched.
  bool KeepsUndefinedCells() const { return keepUndefined_; }
  void SetKeepUndefinedCells(bool on) { keepUndefined_ = on; }
  bool GetFlagD() const { return flagD_; }
  bool GetFlagE() const { return flagE_; }
  int32_t GetHostValue() const { return hostValue_; }
  const VString& GetHostText1() const { return hostText1_; }
  const VString& GetHostText2() const { return hostText2_; }

  // ----- Host queries -----
  int32_t GetCurrentProcess() const;  // -91: +272, 0 when not answered
  // Gives the processor to the other processes: -122 once when count < 1
  // (always), else -93 count times (only when the time slice ran out).
  void Yield(int32_t count) const;
  void SwitchTrapsOn() const;
  void SwitchTrapsOff() const;
  // The host's window style for the next window it sees made (-357, the
  // value sign-extended from 16 bits).
  void SetHostMode(int16_t value) const;
  // Tells the host whether a toolbox window takes the focus (-418).
  void SetWindowActive(TbxWindow window, bool active) const;
  void ActivateWindow(TbxWindow window) const;  // -421
  // -164: the host's appearance index; the current look's (1 to 7) when the
  // host does not answer one within 1..7.
  int16_t GetAppearanceIndex() const;
  int32_t QueryHost432() const;
  int32_t GetFrontWindowObject() const;  // -561: +266
  int16_t GetFrontProcess() const;       // -567: +272
  // 61: the seconds of a time text (at most 81 characters), 0 when not
  // answered.
  int32_t TextToTime(const VString& text) const;
  // -47: a real in a format (at most 79 characters) into text; false (text
  // empty) when not answered.
  bool RealToText(double value, const VString& format, VString* text) const;
  void GetHostPair(int32_t* a, int32_t* b) const;  // 531: +272, +276
  // -115: a new folder (the caller's) for the path the host writes into a
  // 260-byte buffer (+280, size at +284, 'PATH' at +276); null when it does
  // not answer or the path is empty.
  VFolder* GetHostFolder() const;
  // 361: the next event of the mask into *event (+266); false when none.
  bool GetNextEvent(int16_t mask, TbxEvent* event, int32_t value) const;
  // -560: hands the host a copy of the event (+266) for the process value
  // names (+272); the copy is freed after the call.
  void PostEvent(const TbxEvent& event, int32_t value) const;
  // -551: a new folder (the caller's) for the special folder of the kind
  // (+272), made by the host when create is set (+276, one byte); the host
  // answers its path as the text at +10 beside a folder object at +266.  Null
  // when it does not answer, answers no object or an empty path.
  VFolder* GetSpecialFolder(int32_t kind, bool create) const;
  // This system has no spelling library, so nothing is asked: *library
  // null, *session and *count 0, *language left as it is; false.
  bool GetSpellingLibrary(int32_t* language, VLibrary** library, int32_t* session,
                          int16_t* count) const;
  // -305: the text (at most 81 characters) as a tip over the frame's area
  // (+272, window coordinates), at the point when one is given (+276
  // 'WHER', +280 and +284 in window coordinates; frame coordinates in).
  void ShowTip(const VString& text, VFrame* frame, const VPoint* point) const;
  // No enhanced metafiles exist in this system: always 0, nothing is asked.
  TbxHandle PictToEmf(TbxHandle picture) const;
  // The keyboard settings through the host's keyboard services.
  VKeyboardSettings* GetKeyboardSettings() const;
  int16_t SaveKeyboardSettings(const VKeyboardSettingsV2& settings) const;
  // The keyboard-mapping record through the host (-598): *record the
  // record, which ReleaseKeyboardSettings hands back (-599); the host's
  // result, -1 without a host.
  int16_t GetKeyboardSettingsEx(TbxHandle* record) const;
  int16_t ReleaseKeyboardSettings(TbxHandle record) const;

  // ----- Value conversions (engine_cells.cc) -----
  // A framework value into a cell (see the file for the types).
  void ValueToCell(const VValue& value, ValueCell* cell) const;
  // A new framework value (the caller's) from a cell; null for a type
  // without one.  With takeHandles the cell's handles of types 2, 10, 18,
  // 19 and 30 pass to the value and are cleared in the cell.
  VValue* ValueFromCell(ValueCell* cell, bool takeHandles, bool asMetafile) const;
  // A single value into a cell by its kind.
  void SingleToCell(const VValue& value, ValueCell* cell) const;
  // The value's text into *handle (allocated when null): twice the length
  // plus one bytes, at most 32000, the text zero-terminated in the system
  // encoding, then the handle shrunk to the text; *length the text's
  // length.  False (nothing changed) when no handle could be had.
  static bool TextToCellHandle(const VValue& value, int16_t* length, TbxHandle* handle);
  // A new handle with the text converted for a language (null when it
  // cannot be had).
  static TbxHandle TextToHandle(const VValue& value, int32_t language);

 private:
  void DeleteFiles();

  HostServiceEntry entry_;
  bool flagA_ = false;
  bool flagB_ = false;
  bool keepUndefined_ = false;
  bool flagD_ = false;
  bool flagE_ = false;
  int32_t hostValue_ = 0;
  VText hostText1_;
  VText hostText2_;
  VMacResFile* appFile_ = nullptr;
  VDesignResFile* designFile_ = nullptr;
  VChainListPtrOf<VObject*>* dialogs_ = nullptr;
};

// The current application resource file: the engine's.
extern VMacResFile* gCurrentAppResFile;

// A picture's handle for a cell or a resource: a PICT image's handle
// (duplicated when copy is set, else taken from the value), then 6 zero
// bytes appended and the first 16-bit word set to the new size.  Null for
// another image (no metafiles here) or when memory is short (the value then
// keeps its picture).
class VPictData;
TbxHandle ImageDataToPictHandle(VPictData* image, bool copy);
