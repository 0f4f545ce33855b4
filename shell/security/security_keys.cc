#include "shell/security/security_keys.h"

#include <string.h>

#include <cstring>
#include <string>

#include "resources/pseudo/type_swappers.h"
#include "resources/runtime/settings_store.h"

namespace {

struct Key {
  unsigned char text[256];
};

void SetKey(Key* key, const std::string& value) {
  key->text[0] = uint8_t(value.size());
  std::memcpy(key->text + 1, value.data(), value.size());
}

Key MakeKey(const char* value) {
  Key key{};
  SetKey(&key, value);
  return key;
}

Key& AccountKey() {
  static Key key = MakeKey(kDefaultAccountKey);
  return key;
}

Key& PasswordKey() {
  static Key key = MakeKey(kDefaultPasswordKey);
  return key;
}

// The setting's value, or the default when it is missing or cannot be a key:
// an empty key would leave the data unscrambled.
void LoadKey(Key* key, const char* setting, const char* fallback) {
  std::string value;
  if (SettingsGet(setting, &value) != 0 || value.empty() || value.size() > 255) value = fallback;
  SetKey(key, value);
}

}  // namespace

void ScrambleBuffer(void* buffer, int32_t length, TbxConstPString key) {
  if (buffer == nullptr || length <= 0 || key == nullptr || key[0] == 0) return;
  auto* bytes = static_cast<uint8_t*>(buffer);
  const int32_t keyLength = key[0];
  for (int32_t i = 0; i < length; ++i) bytes[i] ^= key[1 + i % keyLength];
}

void ScramblePString(TbxPString out, TbxConstPString string) {
  if (out != string) std::memmove(out, string, size_t(string[0]) + 1);
  ScrambleBuffer(out + 1, out[0], PasswordKey().text);
}

void SecurityLoadKeySettings() {
  LoadKey(&AccountKey(), kAccountKeySetting, kDefaultAccountKey);
  LoadKey(&PasswordKey(), kPasswordKeySetting, kDefaultPasswordKey);
  SetAccountScrambleKey(AccountKey().text);
}

TbxConstPString SecurityAccountKey() { return AccountKey().text; }
TbxConstPString SecurityPasswordKey() { return PasswordKey().text; }

void SecurityWipe(void* data, size_t size) {
  if (data != nullptr && size > 0) explicit_bzero(data, size);
}
