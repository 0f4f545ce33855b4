// Settings in INI files, read the way the Windows profile calls read them.
//
// A file given by its bare name lies in the folder that stands for the Windows
// folder: the settings folder $XDG_CONFIG_HOME/QzTools (or
// $HOME/.config/QzTools when XDG_CONFIG_HOME is not set).  Sections ("[name]")
// and keys ("key=value") are found without regard to case; the first one of a
// name counts; blanks around names and values are dropped; lines starting with
// ';' are comments.
#pragma once

#include <cstdint>
#include <string>

// The longest INI file that is read and rewritten whole.
constexpr int64_t kIniFileMaxBytes = 4 * 1024 * 1024;

// The folder of bare INI names.  SetIniFolder replaces it (tests point it at a
// temporary folder); an empty folder goes back to the settings folder.
std::string IniFolder();
void SetIniFolder(const std::string& folder);

// The integer value of key in section of the file (a bare name, or a path with
// a '/'): fallback when the file, the section or the key is missing.  A value
// reads as an optional sign and the decimal digits that follow (0 when there
// are none); values beyond 32 bits are cut to 32 bits.  A file longer than
// kIniFileMaxBytes is not read (every key reads as missing), and the writer
// does not rewrite it: no key is read from a part the writer would drop.
int32_t IniGetInt(const char* fileName, const char* section, const char* key, int32_t fallback);
// The text value of key in section of the file (blanks around it dropped);
// fallback when the file, the section or the key is missing.
std::string IniGetString(const char* fileName, const char* section, const char* key,
                         const std::string& fallback);
