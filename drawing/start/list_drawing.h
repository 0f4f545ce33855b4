// What the hierarchical lists of the command library draw through this
// layer: the look's colours, the scroll bar's width, small icons and the
// disabled image (commands/lists/hlist_display.h).
#pragma once

void InstallListDrawing();
void RemoveListDrawing();
