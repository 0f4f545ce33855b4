// The settings store: a small key-value file standing in for the system
// registry of the original platform.
//
// File: "settings" in $XDG_CONFIG_HOME/QzTools (else ~/.config/QzTools), one
// entry a line, "key=value\n".  Keys are paths of names separated by '/'
// ("EventLog/Application/QzTools/EventMessageFile"); a key holds no '=' and
// neither holds a line end.  Every change rewrites the whole file beside its
// final name (tbx::FileBeside), syncs it and renames it into place, so a
// reader sees the old store or the new one, never a part.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Result codes: 0, -43 no such key, -50 a key or value that cannot be stored,
// -36 the file could not be read or written.

// Points the store at folder (tests: a temporary folder); empty: back to the
// default place.
void SettingsStoreSetFolder(const std::string& folder);
// The value of key into *value (unchanged on failure).
int16_t SettingsGet(const std::string& key, std::string* value);
// Sets key to value, creating the folder and the file when needed.
int16_t SettingsSet(const std::string& key, const std::string& value);
// The names directly below prefix ("Mouse/Exceptions" gives "1", "2" for keys
// "Mouse/Exceptions/1/Filename" and "Mouse/Exceptions/2/Description"), each
// once, in file order.
std::vector<std::string> SettingsSubkeys(const std::string& prefix);
// Removes key; 0 also when it was not there.
int16_t SettingsDelete(const std::string& key);
// Removes the value `name` under `key`, a key written with '\' as the
// original registry's paths are ("SOFTWARE\Qz\SharedMemory 6.7"): the store
// keeps it as "SOFTWARE/Qz/SharedMemory 6.7/<name>".
void SettingsDeleteValue(const char* key, const char* name);
// Makes the store the shared-memory blocks' name deleter (start-up; the
// blocks live in the kernel, below the store).
void InstallSettingsStore();
