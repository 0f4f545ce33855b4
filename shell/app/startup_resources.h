// The start-up's settings readers and small services: the keyboard
// shortcuts, the server name, the text and dictionary settings, the name
// records, the package folder names, the auxiliary resource file, the
// program's own file, the system's features and the minimum memory.
//
// "Application" settings come from the program's resource file, "structure"
// ones from the open structure file and override them.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/tbx_files.h"
#include "platform/tbx_types.h"

// ---- Keyboard shortcuts: 'KEYS' 1 (application), -1 (structure) ----
// Three shortcuts, each a key word (key code in the high byte, character in
// the low byte) and a modifier word.
struct KeySettings {
  uint16_t words[6] = {0x2C2F, 0x0300, 0x4C03, 0, 0x351B, 0};
};
constexpr uint16_t kKeyModifierMask = 0x0B00;  // command, shift and option
// 'KEYS' 1 of the program's resource file over the defaults into *out; -1
// (out untouched) when absent.
int16_t ReadKeysResource(KeySettings* out);
// ReadKeysResource into a copy of the defaults, then 'KEYS' -1 of the
// structure over that copy; each read that succeeds replaces *inOut.  When
// one was found the three modifier words are masked with kKeyModifierMask.
// 0 when one was found, else -1 (*inOut unchanged).
int16_t GetKeySettings(KeySettings* inOut);

// ---- Structure settings ----
// 'PBNM' -1, the name the server publishes itself under; when absent
// "Qz Server" is written into it and given.  0 or the resource error.
int16_t GetDefaultServerName(TbxPString out);
// 'DICS' -1 (16-bit, 0) and 'PUBL' -1 (32-bit, 1) of the structure.
int16_t GetDicsSetting();
int32_t GetPublSetting();
// 'ZRNT' 1 of the application (48, 0), overridden by the structure's; third:
// 'SHDT' 1 of the structure with the application's (or 0) as its default.
void GetTextSettings(int16_t* value, int16_t* second, int16_t* third);

// ---- Name records: resources of 34-byte records ----
// Byte 0 a marker, at byte 2 a length-prefixed name of up to 31 characters.
constexpr int32_t kNameRecordBytes = 34;
struct NameRecord {
  uint8_t marker = 0;
  char name[33] = {};  // zero-terminated
};
// Writes one record: marker '+', the name "*".  In the structure when
// structure is set, else the program's file.  0 or the resource error.
int16_t WriteDefaultNameRecord(TbxResType type, int16_t id, bool structure);
// The records of the resource: a non-empty name gives an entry, an empty one
// a null entry.  A resource whose size is not a multiple of 34 gives none
// (-1).  0, -2 absent.  Free with FreeNameRecords.
int16_t ReadNameRecords(std::vector<NameRecord*>* out, TbxResType type, int16_t id, bool structure);
void FreeNameRecords(std::vector<NameRecord*>* records);

// Item index (1-based) of a handle holding a 16-bit count and length-prefixed
// texts, into out (256 bytes); out empty and false when the index is not in
// the list or the handle is too short for it.
bool GetIndStringFromHandle(TbxPString out, TbxHandle list, int16_t index);

// ---- Package folders: 'STR#' 10135 items 1 and 2 ----
void LoadPackageFolderNames();
// The names loaded (defaults "MacQzX" and "WinQzX").
const unsigned char* MacPackageFolderName();
const unsigned char* WinPackageFolderName();

// ---- The auxiliary resource file ----
// Opens the resource file named by 'STR#' 2 item 2 with the extension "rsr"
// in the extensions folder beside the program (special folder 6), for
// reading; its reference, -1 when there is none.  Kept until
// CloseAuxResourceFile.
int16_t OpenAuxResourceFile();
int16_t AuxResourceFile();
void CloseAuxResourceFile();

// Nothing widens a file's permissions on this system: answers 0.
int16_t GrantEveryoneAccess(const char* path);

// ---- The start-up's own steps ----
// The program's own file, and the current structure's starting value.
struct ApplicationGlobals {
  TbxFileSpec programFile;
  TbxFileSpec currentStructure;
  unsigned char blank[2] = {1, ' '};
  unsigned char emptyTitle[1] = {0};
  uint8_t quickTimePresent = 0;
  uint8_t virtualMemory = 0;
  uint8_t lowMemory = 0;
  int32_t minimumMemory = 0;  // bytes
};
ApplicationGlobals& AppGlobals();
void InitApplicationGlobals();
// The system's features: QuickTime (absent here) and virtual memory (not
// reported by this system).
void ReadSystemFeatures();
// The file-type table built from the resource files at this step of the
// start-up: the language's builder, installed before the program starts (the
// language lies above the shell).  Absent: the layer keeps the table the
// program's entry gave it.
void SetFileTypeTableBuilder(void (*build)());
void BuildStartupFileTypeTable();
constexpr int32_t kMinimumMemoryFloor = 300000;
// Raises the minimum memory to kMinimumMemoryFloor; when the memory
// available is below it, 'STR#' 80 item 1 is shown and false answered (the
// program ends).
bool CheckMinimumMemory();
