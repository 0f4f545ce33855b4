// Writing one key of an INI file the way the profile calls of the Windows
// API do: the key's line replaced (or added at the end of its section, the
// section added at the end of the file), every other line kept as it was.
#pragma once

#include <string>

// Writes key=value in section of the file at path (made, with its folder,
// when missing).  The new file is written beside and renamed over the old
// one, so a failure leaves the file as it was.  False on failure, and for a
// file longer than the reader reads (kIniFileMaxBytes), which is left.
bool IniWriteString(const std::string& path, const std::string& section, const std::string& key,
                    const std::string& value);
