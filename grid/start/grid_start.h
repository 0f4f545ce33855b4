// The list box grid's part of the program's start-up: the form object
// factory makes list boxes (object type 22) as VFormGrid, and the list box
// commands of the language reach them through the command library's
// neighbour interface.
#pragma once

void InstallGridServices();
// The list box of stored forms alone (the form compiler needs no more).
void InstallLayoutGridHooks();
void RemoveGridServices();
