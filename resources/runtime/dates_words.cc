#include "resources/runtime/dates_words.h"

#include <cstring>

#include "platform/tbx_resources.h"
#include "platform/tbx_text.h"
#include "resources/runtime/number_settings.h"

namespace {

constexpr const char* kTimeWordDefaults[10] = {
    " hour ", " minute ", " second", " hours ", " minutes ", " seconds", ":", " AM", " PM", "PM",
};

void SetText(TbxPString out, const char* text) {
  size_t n = std::strlen(text);
  out[0] = uint8_t(n);
  std::memcpy(out + 1, text, n);
}

// Item index of list into out, or fallback when the item is missing or empty.
void ListItemOr(TbxPString out, int16_t list, int16_t index, const char* fallback) {
  out[0] = 0;
  if (list != 0) TbxStringListGetItem(out, list, index);
  if (out[0] == 0) SetText(out, fallback);
}

}  // namespace

void GetTimeWord(TbxPString out, int16_t index) {
  if (index < 1 || index > 10) {
    out[0] = 0;
    return;
  }
  ListItemOr(out, kTimeWordsList, index, kTimeWordDefaults[index - 1]);
}

void GetBooleanWord(TbxPString out, bool flag) {
  ListItemOr(out, CurrentNumberSettings().languageStringList, flag ? kTrueWordItem : kFalseWordItem,
             flag ? "True" : "False");
}

uint8_t CharUpcase(uint8_t c) {
  TbxStringUpcase(&c, 1, 1);
  return c;
}

uint8_t CharUpcaseMode0(uint8_t c) {
  TbxStringUpcase(&c, 1, 0);
  return c;
}
