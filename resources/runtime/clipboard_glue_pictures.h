// Glue to the optional picture library.  The library is not present on this
// system: every call answers as it does when the library could not be loaded.
#pragma once

#include <cstdint>

#include "platform/tbx_files.h"
#include "platform/tbx_types.h"

// The library's version; 0: not started (the library is absent).
int32_t QTStartup(const char* commandLine);
// Ends the library's services (nothing to end here).
void QTShutdown();
// The library's own memory handles: none can be had (null, size 0, no data).
void* QTNewHandle(int32_t size);
void QTDisposeHandle(void* handle);
int32_t QTGetHandleSize(void* handle);
void* QTHandleLock(void* handle);
void QTHandleUnlock(void* handle);
// The image compression settings dialog; false (not accepted), the settings
// record left as it is.
bool QTCompressionSettingsDialog(void* spatialSettings);
// Imports a picture file; 100 for out of memory, 600 for any other failure:
// here always 600, *picture left null.
int16_t QTImportPicture(const TbxFileSpec* file, TbxHandle* picture);
