// Access to the visual styles of the XP look.
//
// The XP look's appearance handler asks for themed drawing of standard
// controls through CXPTheme.  This system has no visual-style library: every
// call answers its fallback (0x80004005 for the drawing and measuring calls,
// 0 for the theme handle and the is-themed query), PushThemeClass answers
// false, and callers draw without visual styles.  The objects still keep
// their stack of selected classes and share the process-wide cache of
// class handles, as the callers expect.  GUI thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "kernel/values/object.h"
#include "platform/tbx_types.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_windows.h"

constexpr int32_t kThemeFail = int32_t(0x80004005u);
constexpr int16_t kThemeClassCount = 14;

// The theme classes by index (0 has an empty name).
const char* ThemeClassName(int16_t index);

class CXPTheme : public VObject {
 public:
  CXPTheme();
  // Leaves the list of objects and closes every cached class handle.
  ~CXPTheme() override;
  CXPTheme(const CXPTheme&) = delete;
  CXPTheme& operator=(const CXPTheme&) = delete;

  // False for an index outside 0-13 and for a class that cannot be opened.
  bool PushThemeClass(TbxNativeWindow window, int16_t classIndex);
  void PopThemeClass();
  static void CloseThemeData();
  static void CloseAll();

  int32_t DrawThemeBackground(TbxPort dc, int32_t part, int32_t state, const TbxRect& rect,
                              const TbxRect* clip);
  int32_t DrawThemeBackgroundEx(TbxPort dc, int32_t part, int32_t state, const TbxRect& rect,
                                const void* options);
  int32_t GetThemeBackgroundContentRect(TbxPort dc, int32_t part, int32_t state,
                                        const TbxRect& bounds, TbxRect* content);
  int32_t GetThemeBackgroundExtent(TbxPort dc, int32_t part, int32_t state, const TbxRect& content,
                                   TbxRect* extent);
  int32_t GetThemePartSize(TbxPort dc, int32_t part, int32_t state, const TbxRect* rect,
                           int32_t kind, TbxPoint* size);
  int32_t DrawThemeEdge(TbxPort dc, int32_t part, int32_t state, const TbxRect& rect, uint32_t edge,
                        uint32_t flags, TbxRect* content);
  int32_t GetThemeColor(int32_t part, int32_t state, int32_t property, uint32_t* color);
  int32_t GetThemeInt(int32_t part, int32_t state, int32_t property, int32_t* value);
  int32_t GetThemeMargins(TbxPort dc, int32_t part, int32_t state, int32_t property,
                          const TbxRect* rect, int32_t margins[4]);
  static bool HasDrawThemeBackgroundEx();
  static int32_t IsAppThemed();

  uintptr_t GetCurrentTheme() const { return theme_; }
  int16_t GetCurrentClass() const { return classIndex_; }

 private:
  uintptr_t theme_ = 0;
  int16_t classIndex_ = 0;
  std::vector<int32_t> stack_;
};
