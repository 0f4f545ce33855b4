// What the program installs of the drawing layer at its start: the look and
// picture modules the framework start and stop run (InitLookHandlers,
// FreeColorObjects, PicturesModuleInit, PicturesModuleExit) and the
// appearance handlers of the runtime glue (colours by index, object frames).
#pragma once

#include <cstdint>

// Installs them; done once by the program before the framework starts.
void InstallDrawingServices();
// Takes them out again (the kernel's bare module calls and the glue's
// defaults answer from then on).
void RemoveDrawingServices();

// The screen resolution the look handlers recorded at their start (dots per
// inch across and down; 0 while they are not made).
int16_t LookScreenResolutionH();
int16_t LookScreenResolutionV();
