// Help files: a request to show a help file at its contents page.  This
// platform has no help viewer; the request is recorded, so that the program
// and its tests can tell what was asked.  Not thread-safe (one program
// thread).
#pragma once

#include <string>

// Asks for the help file's contents page; false for an empty name.
bool TbxHelpOpenContents(const std::string& file);
// The file of the last request, empty when none was made.
const std::string& TbxHelpLastRequest();
void TbxHelpReset();
