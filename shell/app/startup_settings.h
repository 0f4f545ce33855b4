// Start-up settings of the application: process stack sizes, the tables of
// character collation and case, the default font settings, the plug-in
// resource files, the default menu bar and the bit-mask tables.
//
// 'xfon' 0 of the structure file (30 bytes, in the structure's own order, the
// pseudo layer having converted it):
//   offset 0  font 1     2  size 1     4  size 2     6  font 2     8  size 3
//   offset 10 flag word (1 when written here)     12-29 zero
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/tbx_types.h"

// ---- Stacks ----
constexpr TbxResType kStackSizeType = TbxFourCC("KSTK");
constexpr int32_t kDefaultStackSize = 0x80000;
// The 32-bit contents of 'KSTK' id; kDefaultStackSize when it is absent or
// holds no positive size.
int32_t GetStackSizeResource(int16_t id);

// ---- Collation and case tables ----
struct CollationTables {
  uint8_t rank[256];     // position of each character in the collated order
  uint8_t upcase[256];   // CharUpcase of each character (accented capitals included)
  uint8_t upcase2[256];  // simple capitals, except where that would change the order class
};
// Sorts 1..255 by the script comparison of one-character texts (character 0
// keeps rank 0); upcase is the single-byte conversion of each character;
// upcase2 maps a-z to A-Z unless the character sorts before "A" or after "z",
// where upcase's value is taken.
void BuildCollationTables(CollationTables* tables);
// The tables built by AppGlobalsInit.
const CollationTables& AppCollationTables();
// At start: BuildCollationTables, the platform's font lists (font_lists.h)
// in collated order, then the structure side's sort tables (UpdateSortTables,
// sort_tables.h).  The sorted string indexes of the
// double-byte scripts stay empty on this single-byte system.
void InitSortTables();

// ---- Fonts ----
struct FontSettings {
  int16_t font1 = 0;
  int16_t size1 = 0;
  int16_t size2 = 0;
  int16_t font2 = 0;
  int16_t size3 = 0;
};
constexpr TbxResType kFontSettingsType = TbxFourCC("xfon");
constexpr int32_t kFontSettingsBytes = 30;
FontSettings& DefaultFontSettings();
// Font 2 equal to 4 becomes 1, font 1 equal to 3 becomes 1; unless mode is 1
// the three sizes are multiplied by 4/3, truncated toward zero.
void NormaliseFontSettings(FontSettings* fonts, int16_t mode);
// Writes the five values and the flag 1 into 'xfon' 0 of the structure file,
// creating it when absent.  0 or the resource error.
int16_t SaveFontSettings();
// Reads 'xfon' 0 (nothing when absent or short), then NormaliseFontSettings
// with its flag and ComputeDefaultFontMetrics.  0, or -2 when absent.
int16_t LoadFontSettings();

// The line metrics of a font and size, in pixels; height is their sum.
struct FontLineMetrics {
  int16_t ascent = 0;
  int16_t descent = 0;
  int16_t leading = 0;
  int16_t height = 0;
};
enum DefaultFontLine : int {
  kFont2Size3 = 0,
  kFont1Size1 = 1,
  kFont1Size2 = 2,
};
// Measures the three (font, size) pairs of the default font settings, plain
// style, with the platform's font metrics.
void ComputeDefaultFontMetrics();
// The pairs measured last, indexed by DefaultFontLine.
const FontLineMetrics& DefaultFontMetrics(DefaultFontLine line);

// ---- Plug-in resource files ----
constexpr TbxResType kPluginFileType = TbxFourCC("QzRS");
// Native paths of the files of the extensions folder whose type is 'QzRS' or
// whose name ends with ".kxr" (any case), in the order they would be opened:
// reverse name order, so that the first name is searched first.  Folders are
// skipped.  None is opened: this program loads no plug-in.
std::vector<std::string> ScanPluginResourceFiles();
// The list found by AppGlobalsInit.
const std::vector<std::string>& PluginResourceFiles();

// ---- The default menu bar ----
struct DefaultMenuBar {
  // The menus in their order on the bar.
  int16_t menus[4] = {1, 8000, 262, 8001};
  // Menu 1: the application-menu symbol as its title and one item.
  unsigned char appleTitle = 0x14;
  unsigned char appleItem[256] = {};  // 'STR#' 13 item 1
};
void BuildDefaultMenuBar(DefaultMenuBar* bar);
const DefaultMenuBar& AppDefaultMenuBar();

// ---- Bit masks ----
// LowMask(n) = 2^n - 1 for n = 1..32; HighMask(n) = the n highest bits for
// n = 0..31.  Out-of-range n: 0.
uint32_t LowMask(int n);
uint32_t HighMask(int n);

// ---- Start-up ----
// The real-number tolerance of comparisons in the language and the engine.
extern double RealTolerance;
// Builds the start-up state above (plug-in list, menu bar, fonts from the
// default record scaled by 4/3, tolerance 1e-6, the language's start (the
// interprocess variables), InitSortTables, the default font metrics) and
// clears the engine's shared record.
void AppGlobalsInit();
// The language's part of AppGlobalsInit (the language lies above the shell
// and installs it before the program starts).  Absent: nothing.
void SetLanguageStartHook(void (*hook)());
