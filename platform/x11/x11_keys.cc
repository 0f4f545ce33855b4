// The key-symbol table: letters and digits are their capitals' codes, the
// rest the virtual keys the scripted source types.
#include "platform/x11/x11_keys.h"

#include <X11/keysym.h>

namespace {

struct KeyRow {
  unsigned long keysym;
  uint8_t vk;
};

constexpr KeyRow kKeys[] = {
    {XK_BackSpace, 0x08},   {XK_Tab, 0x09},       {XK_ISO_Left_Tab, 0x09}, {XK_Return, 0x0d},
    {XK_KP_Enter, 0x0d},    {XK_Escape, 0x1b},    {XK_space, 0x20},        {XK_Prior, 0x21},
    {XK_Next, 0x22},        {XK_End, 0x23},       {XK_Home, 0x24},         {XK_Left, 0x25},
    {XK_Up, 0x26},          {XK_Right, 0x27},     {XK_Down, 0x28},         {XK_Delete, 0x2e},
    {XK_Shift_L, 0x10},     {XK_Shift_R, 0x10},   {XK_Control_L, 0x11},    {XK_Control_R, 0x11},
    {XK_Alt_L, 0x12},       {XK_Alt_R, 0x12},     {XK_Meta_L, 0x12},       {XK_Meta_R, 0x12},
    {XK_Caps_Lock, 0x14},   {XK_semicolon, 0xba}, {XK_equal, 0xbb},        {XK_comma, 0xbc},
    {XK_minus, 0xbd},       {XK_period, 0xbe},    {XK_slash, 0xbf},        {XK_grave, 0xc0},
    {XK_bracketleft, 0xdb}, {XK_backslash, 0xdc}, {XK_bracketright, 0xdd}, {XK_apostrophe, 0xde},
};

}  // namespace

uint8_t X11VirtualKeyOfKeysym(unsigned long keysym, bool* extended) {
  *extended = keysym == XK_KP_Enter;
  if (keysym >= XK_a && keysym <= XK_z) return uint8_t('A' + (keysym - XK_a));
  if (keysym >= XK_A && keysym <= XK_Z) return uint8_t(keysym);
  if (keysym >= XK_0 && keysym <= XK_9) return uint8_t(keysym);
  if (keysym >= XK_F1 && keysym <= XK_F15) return uint8_t(0x70 + (keysym - XK_F1));
  for (const KeyRow& row : kKeys) {
    if (row.keysym == keysym) return row.vk;
  }
  return 0;
}
