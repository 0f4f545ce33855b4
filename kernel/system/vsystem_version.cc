// The system version code (the table in vsystem_version.h).
#include "kernel/system/vsystem_version.h"

namespace {

bool AtLeast(const VSystemVersionReport& r, int32_t major, int32_t minor) {
  return r.major > major || (r.major == major && r.minor >= minor);
}

}  // namespace

int16_t SystemVersionCodeOf(const VSystemVersionReport& report) {
  if (report.hasVersionTest) {
    if (AtLeast(report, 6, 0)) return 8;
    if (AtLeast(report, 5, 1)) return 7;
  }
  switch (report.platform) {
    case kPlatformWin32s: return 1;
    case kPlatformWindows95:
      if (report.major == 3) return 3;
      if (report.major == 4) return 5;
      return 0;
    case kPlatformWindowsNT:
      if (report.major == 3) return 2;
      if (report.major == 4) return 4;
      if (report.major == 5 && report.minor == 0) return 6;
      if (report.major == 5 && report.minor == 1) return 7;
      return 0;
    default: return 0;
  }
}

VSystemVersionReport GetPlatformVersionReport() {
  return VSystemVersionReport{true, kPlatformWindowsNT, 5, 1};
}
