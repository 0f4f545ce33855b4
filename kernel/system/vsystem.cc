// The system object: construction, the global pointer, the version code, the
// boolean texts and the window, screen and date queries.
#include "kernel/system/vsystem.h"

#include <unistd.h>

#include <climits>
#include <cstring>

#include "kernel/files/vfile.h"
#include "kernel/system/vsystem_version.h"
#include "kernel/values/varray_value.h"
#include "kernel/values/vdate.h"
#include "kernel/values/vstring_text_forms.h"
#include "platform/tbx_resources.h"
#include "platform/tbx_time.h"
#include "platform/tbx_files.h"

VSystem* gSystem = nullptr;
int16_t gSystemVersionCode = 0;

namespace {

// The colour table, Windows 0x00BBGGRR values in this order.
constexpr uint32_t kColorTable[16] = {
    0x000000, 0xFFFFFF, 0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFFFF00, 0xFF00FF,
    0x888888, 0x000088, 0x008800, 0x880000, 0x008888, 0x888800, 0x880088, 0xCCCCCC,
};

// Headless answers of the screen and the menu bar.
constexpr int32_t kHeadlessScreenWidth = 1024;
constexpr int32_t kHeadlessScreenHeight = 768;
constexpr int32_t kHeadlessMenuBarHeight = 19;
constexpr uint32_t kHeadlessDoubleClickTicks = 30;

// Seconds from 1 January of year 0 to 1 January 1904, 00:00 (the origin of
// the platform's date-time).
int64_t SecondsTo1904() {
  static const int64_t seconds = DateToSeconds(DateRec{1, 1, 1904});
  return seconds;
}

}  // namespace

VSystem::VSystem() : rows_(int16_t(sizeof(FileTypeRow)), 16) {
  // The version code comes first: the rest of the framework reads it.
  gSystemVersionCode = SystemVersionCodeOf(GetPlatformVersionReport());

  ReadUserLocaleConventions(&conventions_);
  InstallStringConventions(conventions_);

  const VSystemHooks& hooks = GetSystemHooks();
  if (!hooks.get_main_window_record || !hooks.get_main_window_record(&mainWindow_)) {
    mainWindow_ = VMainWindowRecord{0, 0};
  }
  std::memcpy(colors_, kColorTable, sizeof colors_);
  lastClickTime_ = GetTicks();
  quicktime_ = GetQuickTimeState() > 0;
}

VSystem::~VSystem() {
  DeleteFontLists();
  DeleteFontRecords();
  rows_.RemoveAll();
}

int16_t GetToolboxSystemVersion() {
  if (gSystemVersionCode == 0) {
    // The platform's answer to the 'sysv' query: the code of its report.
    gSystemVersionCode = SystemVersionCodeOf(GetPlatformVersionReport());
  }
  return gSystemVersionCode;
}

uint32_t VSystem::GetDoubleClickTime() const {
  const VSystemHooks& hooks = GetSystemHooks();
  return hooks.get_double_click_time ? hooks.get_double_click_time() : kHeadlessDoubleClickTicks;
}

int32_t VSystem::GetMenuBarHeight() const {
  const VSystemHooks& hooks = GetSystemHooks();
  return hooks.get_menu_bar_height ? hooks.get_menu_bar_height() : kHeadlessMenuBarHeight;
}

void VSystem::GetLocalDateTime(VLocalDateTime* out) const {
  const int64_t seconds = SecondsTo1904() + int64_t(TbxDateTime());
  const DateRec date = DateFromSeconds(seconds);
  const int64_t inDay = seconds % 86400;
  // Day numbers count 1 January 2000, a Saturday, as 2451544.
  const int64_t dayNumber = DateDayNumber(date);
  out->year = date.year;
  out->month = date.month;
  out->day = date.day;
  out->dayOfWeek = int16_t((dayNumber + 2) % 7);
  out->hour = int16_t(inDay / 3600);
  out->minute = int16_t(inDay / 60 % 60);
  out->second = int16_t(inDay % 60);
  out->millisecond = int16_t(TbxMilliseconds() % 1000);
}

VFile* VSystem::GetApplicationFile() const {
  const std::string path = tbx::ProgramPath();
  if (path.empty()) return nullptr;
  return new VFile(path.c_str(), kEncodingUtf8, 0, 0, 0);
}

uint32_t VSystem::GetMainWindow() const {
  if (mainWindow_.window != 0) return mainWindow_.window;
  const VSystemHooks& hooks = GetSystemHooks();
  return hooks.get_foreground_window ? hooks.get_foreground_window() : 0;
}

uint32_t VSystem::GetInstanceHandle() const { return mainWindow_.instance; }

bool VSystem::GetScreenRect(VRect* rect) const {
  int32_t width = kHeadlessScreenWidth;
  int32_t height = kHeadlessScreenHeight;
  const VSystemHooks& hooks = GetSystemHooks();
  if (hooks.get_screen_size) hooks.get_screen_size(&width, &height);
  rect->SetOrigin(0, 0);
  rect->SetSize(width - 1, height - 1);
  return true;
}

void VSystem::GetMainClientRect(VRect* rect) const {
  int32_t left = 0, top = 0, width = 0, height = 0;
  const VSystemHooks& hooks = GetSystemHooks();
  const uint32_t window = GetMainWindow();
  if (window == 0 || !hooks.get_client_area ||
      !hooks.get_client_area(window, &left, &top, &width, &height)) {
    left = top = width = height = 0;
  }
  rect->SetOrigin(left, top);
  rect->SetSize(width, height);
}

void VSystem::LoadBooleanTexts() {
  TbxStr255 item;
  TbxStringListGetItem(item, kBooleanTextList, 1);
  TbxStr255 trueItem;
  TbxStringListGetItem(trueItem, kBooleanTextList, 2);
  if (item[0] == 0 && trueItem[0] == 0) return;  // the list is not there (yet)
  falseText_.FromMacPString(item);
  trueText_.FromMacPString(trueItem);
  booleanTextsLoaded_ = true;

  // The strings read booleans by the same texts.
  VStringConventions strings = GetStringConventions();
  falseText_.ToCString(strings.falseText, int32_t(sizeof strings.falseText), kEncodingMacRoman);
  trueText_.ToCString(strings.trueText, int32_t(sizeof strings.trueText), kEncodingMacRoman);
  SetStringConventions(strings);
}

void VSystem::GetBooleanText(bool flag, VString* out) {
  if (!booleanTextsLoaded_) LoadBooleanTexts();
  out->AssignString(flag ? static_cast<const VString&>(trueText_) : falseText_);
}

uint32_t VSystem::GetColor(int32_t index) const {
  return index >= 0 && index < 16 ? colors_[index] : 0;
}

VFile* VSystem::AskOpenFile(VGetFileDialogFilter* filter, VChainListPtrOf<VFile*>* files) {
  const VSystemHooks& hooks = GetSystemHooks();
  return hooks.show_open_file_dialog ? hooks.show_open_file_dialog(filter, files) : nullptr;
}

VFile* VSystem::AskSaveFile(VPutFileDialogFilter* filter, const VString* prompt) {
  const VSystemHooks& hooks = GetSystemHooks();
  return hooks.show_save_file_dialog ? hooks.show_save_file_dialog(filter, prompt) : nullptr;
}
