// The texts of the maintenance window and its dialogs: items of 'STR#' 8012
// of the program's resource file.
#pragma once

#include <cstdint>
#include <string>

std::string WindowText(int16_t item);
// Item of any list.
std::string ListText(int16_t list, int16_t item);
