// Scraps: containers of typed data (flavours named by four-character types
// such as 'TEXT', 'utxt' or 'PICT') for copy and paste and for dragging.
//
// VScrap is the interface; VClipScrap is the system clipboard as the
// platform's scrap of flavours shows it (tbx_clipboard.h, whose system side
// is the clipboard bridge, clipboard_bridge.h).  The program keeps one
// VClipScrap, made at framework start (the kernel's gClipScrap, made by the
// maker InstallGuiServices installs); TheClipScrap answers it.
//
// Data handed out is a new handle of the framework's memory manager, owned
// by the caller.  One program thread.
#pragma once

#include <cstdint>
#include <vector>

#include "kernel/values/object.h"
#include "platform/tbx_types.h"

class VString;

class VScrap : public VObject {
 public:
  VScrap() = default;
  ~VScrap() override = default;

  // Refreshes which known flavours are present; answers how many are.
  virtual int32_t UpdateAvailable() = 0;
  virtual bool HasFlavor(OSType type) = 0;
  // The data as a new handle (the caller's), or null.
  virtual TbxHandle GetFlavorData(OSType type) = 0;
  // The data's length, 0 or a negative code when absent.
  virtual int32_t GetFlavorSize(OSType type) = 0;
  virtual bool PutFlavor(OSType type, const void* data, int32_t length) = 0;

  // Puts the text as 'utxt' (UTF-16) and then as 'TEXT' (Mac Roman), through
  // one temporary handle; false only when no handle could be had.
  bool PutText(const VString& text);
};

class VClipScrap : public VScrap {
 public:
  // Knows 'TEXT' and 'PICT', each used once.
  VClipScrap();
  ~VClipScrap() override;

  // A listed type's use count goes up; another is appended (count 1); its
  // availability is known after the next UpdateAvailable.
  void AddFlavor(OSType type);

  int32_t UpdateAvailable() override;
  bool HasFlavor(OSType type) override;
  TbxHandle GetFlavorData(OSType type) override;
  int32_t GetFlavorSize(OSType type) override;
  bool PutFlavor(OSType type, const void* data, int32_t length) override;

  struct Flavor {
    OSType type = 0;
    int16_t useCount = 0;
    uint8_t available = 0;
  };
  const std::vector<Flavor>& GetFlavors() const { return flavors_; }

 private:
  std::vector<Flavor> flavors_;
};

// The program's clipboard scrap (null while the framework is not started).
VClipScrap* TheClipScrap();
// The makers the framework start and stop call (InstallGuiServices).
VObject* MakeClipScrap();
