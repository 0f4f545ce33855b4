// The records the program hands the layer at start-up, as plain records:
// the application record (its windows, start-up flags, command line and
// folders) and the globals record the layer checks before the program runs.
// The layer keeps its own globals (ports, screen, desktop region, menu and
// event state), so the globals record carries only its size and version.
// Not thread-safe (one program thread).
#pragma once

#include <cstdint>
#include <string>

#include "platform/tbx_types.h"
#include "platform/tbx_windows.h"

constexpr uint16_t kTbxApplicationRecordSize = 88, kTbxApplicationRecordVersion = 0x0102;
constexpr uint16_t kTbxGlobalsRecordSize = 244, kTbxGlobalsRecordVersion = 256;

struct TbxApplicationRecord {
  uint16_t size = kTbxApplicationRecordSize;
  uint16_t version = kTbxApplicationRecordVersion;
  TbxNativeWindow frame = 0;
  TbxNativeWindow client = 0;
  uint32_t startupFlags = 0;
  std::string commandLine;
  std::string currentFolder;
  std::string programFolder;
};

struct TbxGlobalsRecord {
  uint16_t size = kTbxGlobalsRecordSize;
  uint16_t version = kTbxGlobalsRecordVersion;
};

// Keeps a copy of the record; kParamErr (nothing kept) for another size or
// version.
OSErr TbxAppInit(const TbxApplicationRecord& record);
// The record kept (a default one before TbxAppInit).
const TbxApplicationRecord& TbxAppRecord();
// 0 when the layer can run the program with these globals; else the code of
// the problem: 103 for a record of another size or version.
int16_t TbxGlobalsInit(const TbxGlobalsRecord& record);
// Non-zero when the layer started (TbxGlobalsInit answered 0).
int16_t TbxStartupCheck();
// Forgets both records.
void ResetAppInit();
