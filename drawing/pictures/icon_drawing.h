// What the drawing layer gives the shell's icon and picture caches: cached
// bitmaps of colour icons, icons drawn directly in a look, plain icons, and
// the picture lookup.  Installed by InstallDrawingServices.
#pragma once

// Installs and removes the shell's icon drawing and picture lookup hooks.
void InstallIconDrawing();
void RemoveIconDrawing();
