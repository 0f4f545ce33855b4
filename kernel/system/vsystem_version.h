// The system version code that the framework and its callers test.
//
//   code  system
//   1     Win32s
//   2     Windows NT 3
//   3     Windows 95 family, major version 3
//   4     Windows NT 4
//   5     Windows 95, 98, Me
//   6     Windows 2000
//   7     Windows 5.1 and later 5.x versions (XP)
//   8     Windows 6.0 and later
//
// This platform reports itself as Windows NT 5.1 that offers the version test,
// so its code is 7: callers take the paths of the NT family (codes 2, 4, 6 and
// 7) with wide-character calls.
#pragma once

#include <cstdint>

// The platforms of a version record.
enum : int32_t {
  kPlatformWin32s = 0,
  kPlatformWindows95 = 1,
  kPlatformWindowsNT = 2,
};

// What a system says of its version.
struct VSystemVersionReport {
  // The system can answer "is the version at least major.minor".
  bool hasVersionTest;
  int32_t platform;
  int32_t major;
  int32_t minor;
};

// The code of a report: with the version test, 8 from 6.0 on, else 7 from 5.1
// on; otherwise (or below 5.1) from the record: Win32s 1; the Windows 95
// platform 3 for major version 3 and 5 for major version 4; the NT platform 2
// for major 3, 4 for major 4, 6 for 5.0 and 7 for 5.1; 0 for any other.
int16_t SystemVersionCodeOf(const VSystemVersionReport& report);

// This platform's report: Windows NT 5.1 with the version test.
VSystemVersionReport GetPlatformVersionReport();
