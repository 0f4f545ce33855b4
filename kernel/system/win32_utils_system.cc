#include "kernel/system/win32_utils_system.h"

#include <sys/mman.h>
#include <unistd.h>

bool IsWindows9x() {
  static const bool windows9x = false;
  return windows9x;
}

bool IsWin32s() { return false; }

bool CheckWin32sDisplay() { return true; }

int32_t GetProcessorType() {
#if defined(__x86_64__)
  return 8664;
#elif defined(__i386__)
  return 386;
#else
  return 0;
#endif
}

namespace {
int32_t gWindowMode = 0;
}  // namespace

int32_t GetWindowModeSetting() { return gWindowMode; }

void SetWindowModeSetting(int32_t mode) { gWindowMode = mode; }

int32_t GetPageSize() {
  static const int32_t size = int32_t(::sysconf(_SC_PAGESIZE));
  return size;
}

void* CommitVirtualMemory(size_t size) {
  if (size == 0) return nullptr;
  void* memory = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return memory == MAP_FAILED ? nullptr : memory;
}

void ReleaseVirtualMemory(void* memory, size_t size) {
  if (memory && size) ::munmap(memory, size);
}

uint8_t CtLongToRGB(uint32_t colorRef, TbxColor48* out) {
  out->red = uint16_t((colorRef & 0xFF) * 257);
  out->green = uint16_t(((colorRef >> 8) & 0xFF) * 257);
  out->blue = uint16_t(((colorRef >> 16) & 0xFF) * 257);
  return uint8_t(colorRef >> 24);
}

void ReplaceTransparentColor(TransparentPixelMap* map, uint32_t buttonFace, bool look3d) {
  TbxColor48 face{0xFFFF, 0xFFFF, 0xFFFF};
  if (look3d) CtLongToRGB(buttonFace, &face);
  if (map->depth == 32 && map->pixels && map->rowPixels > 0 && map->rows > 0) {
    const uint32_t replacement =
        (uint32_t(face.red >> 8) << 16) | (uint32_t(face.green >> 8) << 8) | (face.blue >> 8);
    const size_t count = size_t(map->rowPixels) * size_t(map->rows);
    for (size_t i = 0; i < count; ++i) {
      if ((map->pixels[i] & 0xFFFFFF) == 0xFF00FF) map->pixels[i] = replacement;
    }
    return;
  }
  if (map->depth == 16 || !map->colorTable) return;
  for (int32_t i = 0; i < map->colorCount; ++i) {
    TbxColor48& c = map->colorTable[i];
    if (c.red == 0xFFFF && c.blue == 0xFFFF && c.green == 0) {
      c = face;
      return;
    }
  }
}
