#include "gui/theme/xp_theme.h"

#include <algorithm>

namespace {

constexpr const char* kClassNames[kThemeClassCount] = {
    "",         "BUTTON", "TOOLBAR",  "HEADER",  "TAB",   "SCROLLBAR", "TRACKBAR",
    "PROGRESS", "EDIT",   "COMBOBOX", "GLOBALS", "Rebar", "TREEVIEW",  "EXPLORERBAR"};

// The class handles, shared by every object; 0 for a class not open.
uintptr_t gClassHandles[kThemeClassCount] = {};
std::vector<CXPTheme*>* gObjects = nullptr;

// The visual-style library's calls where it is absent.
uintptr_t OpenThemeData(TbxNativeWindow, const char*) { return 0; }
void CloseTheme(uintptr_t) {}

bool ValidClass(int32_t index) { return index >= 0 && index < kThemeClassCount; }

}  // namespace

const char* ThemeClassName(int16_t index) { return ValidClass(index) ? kClassNames[index] : ""; }

CXPTheme::CXPTheme() {
  if (gObjects == nullptr) gObjects = new std::vector<CXPTheme*>;
  gObjects->push_back(this);
}

CXPTheme::~CXPTheme() {
  if (gObjects != nullptr) {
    gObjects->erase(std::remove(gObjects->begin(), gObjects->end(), this), gObjects->end());
    if (gObjects->empty()) {
      delete gObjects;
      gObjects = nullptr;
    }
  }
  CloseThemeData();
}

bool CXPTheme::PushThemeClass(TbxNativeWindow window, int16_t classIndex) {
  if (!ValidClass(classIndex)) return false;
  uintptr_t& handle = gClassHandles[classIndex];
  if (handle == 0) handle = OpenThemeData(window, kClassNames[classIndex]);
  if (handle == 0) return false;
  stack_.push_back(classIndex_);
  classIndex_ = classIndex;
  theme_ = handle;
  return true;
}

void CXPTheme::PopThemeClass() {
  if (stack_.empty()) return;
  const int32_t index = stack_.back();
  stack_.pop_back();
  classIndex_ = int16_t(index);
  theme_ = ValidClass(index) ? gClassHandles[index] : 0;
}

void CXPTheme::CloseThemeData() {
  for (uintptr_t& handle : gClassHandles) {
    if (handle != 0) CloseTheme(handle);
    handle = 0;
  }
}

void CXPTheme::CloseAll() {
  if (gObjects == nullptr) return;
  for (size_t i = 0; i < gObjects->size(); ++i) CloseThemeData();
}

int32_t CXPTheme::DrawThemeBackground(TbxPort, int32_t, int32_t, const TbxRect&, const TbxRect*) {
  return kThemeFail;
}
int32_t CXPTheme::DrawThemeBackgroundEx(TbxPort, int32_t, int32_t, const TbxRect&, const void*) {
  return kThemeFail;
}
int32_t CXPTheme::GetThemeBackgroundContentRect(TbxPort, int32_t, int32_t, const TbxRect&,
                                                TbxRect*) {
  return kThemeFail;
}
int32_t CXPTheme::GetThemeBackgroundExtent(TbxPort, int32_t, int32_t, const TbxRect&, TbxRect*) {
  return kThemeFail;
}
int32_t CXPTheme::GetThemePartSize(TbxPort, int32_t, int32_t, const TbxRect*, int32_t, TbxPoint*) {
  return kThemeFail;
}
int32_t CXPTheme::DrawThemeEdge(TbxPort, int32_t, int32_t, const TbxRect&, uint32_t, uint32_t,
                                TbxRect*) {
  return kThemeFail;
}
int32_t CXPTheme::GetThemeColor(int32_t, int32_t, int32_t, uint32_t*) { return kThemeFail; }
int32_t CXPTheme::GetThemeInt(int32_t, int32_t, int32_t, int32_t*) { return kThemeFail; }
int32_t CXPTheme::GetThemeMargins(TbxPort, int32_t, int32_t, int32_t, const TbxRect*, int32_t[4]) {
  return kThemeFail;
}

// Only a library that lacks the call answers false; without any library the
// call exists as its fallback.
bool CXPTheme::HasDrawThemeBackgroundEx() { return true; }
int32_t CXPTheme::IsAppThemed() { return 0; }
