#include "processes/secondary_click.h"

uint8_t SecondaryClickFlags[2] = {0, 0};

void NoteMouseDownButtons(int32_t buttons) {
  const uint8_t secondary = (buttons == 2 || buttons == 3) ? 1 : 0;
  SecondaryClickFlags[0] = SecondaryClickFlags[1] = secondary;
}

void ClearSecondaryClickFlags() { SecondaryClickFlags[0] = SecondaryClickFlags[1] = 0; }
