#include "shell/app/startup_settings.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "platform/tbx_files.h"
#include "resources/pseudo/resource_access.h"
#include "resources/runtime/string_lists.h"
#include "resources/runtime/text_compare_script.h"
#include "platform/tbx_fonts.h"
#include "shell/app/engine_glue.h"
#include "shell/app/font_lists.h"
#include "shell/app/sort_tables.h"
#include "shell/app/special_folders.h"

double RealTolerance = 1e-6;

namespace {

constexpr int16_t kExtensionsFolderKind = 6;
constexpr int16_t kAppMenuList = 13;
// The platform's default font record as the five values are taken from it:
// font 1, size 2, size 1, font 2, size 3 (fixed metrics, the same everywhere).
constexpr int16_t kDefaultFontRecord[5] = {0, 12, 12, 1, 9};

CollationTables app_tables;
FontSettings font_settings;
FontLineMetrics font_metrics[3];
std::vector<std::string> plugin_files;
DefaultMenuBar menu_bar;

int16_t CompareOne(unsigned char a, unsigned char b) { return TextCompareScript(&a, &b, 1, 1); }

bool EndsWithKxr(const std::string& name) {
  return name.size() >= 4 && ::strcasecmp(name.c_str() + name.size() - 4, ".kxr") == 0;
}

bool IsPluginFile(const std::string& folder, const std::string& name) {
  if (EndsWithKxr(name)) return true;
  TbxFileSpec fileSpec;
  if (TbxPathToFileSpec(folder + name, &fileSpec) != kNoErr) return false;
  OSType type = 0;
  OSType creator = 0;
  return TbxFileGetInfo(fileSpec, &type, &creator) == kNoErr && type == kPluginFileType;
}

}  // namespace

int32_t GetStackSizeResource(int16_t id) {
  const int32_t size = ResGetLong(kStackSizeType, id, kDefaultStackSize);
  return size > 0 ? size : kDefaultStackSize;
}

void BuildCollationTables(CollationTables* tables) {
  unsigned char order[255];
  for (int c = 1; c <= 255; ++c) order[c - 1] = static_cast<unsigned char>(c);
  std::stable_sort(order, order + 255,
                   [](unsigned char a, unsigned char b) { return CompareOne(a, b) < 0; });
  tables->rank[0] = 0;
  for (int i = 0; i < 255; ++i) tables->rank[order[i]] = static_cast<uint8_t>(i + 1);
  for (int c = 0; c < 256; ++c) {
    unsigned char upper = static_cast<unsigned char>(c);
    TextConvertSingleByte(&upper, 1);
    tables->upcase[c] = upper;
  }
  for (int c = 0; c < 256; ++c) {
    const auto ch = static_cast<unsigned char>(c);
    const unsigned char simple = ch >= 'a' && ch <= 'z' ? static_cast<unsigned char>(ch - 32) : ch;
    const bool outside = CompareOne(ch, 'A') < 0 || CompareOne(ch, 'z') > 0;
    tables->upcase2[c] = simple >= 'A' && simple <= 'Z' && outside ? tables->upcase[c] : simple;
  }
}

const CollationTables& AppCollationTables() { return app_tables; }

void InitSortTables() {
  BuildCollationTables(&app_tables);
  std::vector<FontListEntry> fonts;
  std::vector<std::string> families;
  PlatformFontLists(&fonts, &families);
  BuildFontLists(std::move(fonts), std::move(families), &AppFontLists());
  SortFontLists(&AppFontLists());
  UpdateSortTables(false);
}

FontSettings& DefaultFontSettings() { return font_settings; }

void NormaliseFontSettings(FontSettings* fonts, int16_t mode) {
  if (fonts->font2 == 4) fonts->font2 = 1;
  if (fonts->font1 == 3) fonts->font1 = 1;
  if (mode == 1) return;
  auto scale = [](int16_t size) { return static_cast<int16_t>(int32_t(size) * 4 / 3); };
  fonts->size1 = scale(fonts->size1);
  fonts->size2 = scale(fonts->size2);
  fonts->size3 = scale(fonts->size3);
}

int16_t SaveFontSettings() {
  int16_t words[kFontSettingsBytes / 2] = {};
  words[0] = font_settings.font1;
  words[1] = font_settings.size1;
  words[2] = font_settings.size2;
  words[3] = font_settings.font2;
  words[4] = font_settings.size3;
  words[5] = 1;
  return ResWrite(kFontSettingsType, 0, words, kFontSettingsBytes, true);
}

int16_t LoadFontSettings() {
  int16_t words[6] = {};
  const int16_t err = ResReadInto(kFontSettingsType, 0, words, sizeof words, true);
  if (err != 0) return err;
  font_settings.font1 = words[0];
  font_settings.size1 = words[1];
  font_settings.size2 = words[2];
  font_settings.font2 = words[3];
  font_settings.size3 = words[4];
  NormaliseFontSettings(&font_settings, words[5]);
  ComputeDefaultFontMetrics();
  return 0;
}

void ComputeDefaultFontMetrics() {
  const struct {
    int16_t font, size;
  } pairs[3] = {{font_settings.font2, font_settings.size3},
                {font_settings.font1, font_settings.size1},
                {font_settings.font1, font_settings.size2}};
  for (int i = 0; i < 3; ++i) {
    const TbxFontMetrics m = TbxFontMetricsOf(pairs[i].font, pairs[i].size, 0);
    font_metrics[i].ascent = m.ascent;
    font_metrics[i].descent = m.descent;
    font_metrics[i].leading = m.leading;
    font_metrics[i].height = int16_t(m.ascent + m.descent + m.leading);
  }
}

const FontLineMetrics& DefaultFontMetrics(DefaultFontLine line) { return font_metrics[line]; }

std::vector<std::string> ScanPluginResourceFiles() {
  std::vector<std::string> names;
  const std::string folder = SpecialFolderPath(kExtensionsFolderKind, false);
  if (folder.empty()) return names;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (const dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      struct stat st;
      if (::stat((folder + name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
      if (IsPluginFile(folder, name)) names.push_back(name);
    }
    ::closedir(dir);
  }
  std::sort(names.begin(), names.end());
  std::vector<std::string> paths;
  for (auto it = names.rbegin(); it != names.rend(); ++it) paths.push_back(folder + *it);
  return paths;
}

const std::vector<std::string>& PluginResourceFiles() { return plugin_files; }

void BuildDefaultMenuBar(DefaultMenuBar* bar) {
  *bar = DefaultMenuBar();
  GetIndString(bar->appleItem, kAppMenuList, 1);
}

const DefaultMenuBar& AppDefaultMenuBar() { return menu_bar; }

uint32_t LowMask(int n) {
  if (n < 1 || n > 32) return 0;
  return n == 32 ? 0xFFFFFFFFu : (1u << n) - 1;
}

uint32_t HighMask(int n) {
  if (n < 0 || n > 31) return 0;
  return n == 0 ? 0u : ~((1u << (32 - n)) - 1);
}

namespace {
void (*language_start_hook)() = nullptr;
}  // namespace

void SetLanguageStartHook(void (*hook)()) { language_start_hook = hook; }

void AppGlobalsInit() {
  plugin_files = ScanPluginResourceFiles();
  EngineSharedRecordClear();
  BuildDefaultMenuBar(&menu_bar);
  font_settings.font1 = kDefaultFontRecord[0];
  font_settings.size2 = kDefaultFontRecord[1];
  font_settings.size1 = kDefaultFontRecord[2];
  font_settings.font2 = kDefaultFontRecord[3];
  font_settings.size3 = kDefaultFontRecord[4];
  NormaliseFontSettings(&font_settings, 1024);
  RealTolerance = 1e-6;
  if (language_start_hook != nullptr) language_start_hook();
  InitSortTables();
  ComputeDefaultFontMetrics();
}
