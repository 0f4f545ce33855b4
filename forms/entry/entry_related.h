// The question the data entry asks when a value typed into a field names
// no record of the related table: the program's form "CreateLinkedRecord"
// with the table's name in its variable "mess0".
#pragma once

#include <cstdint>

// Runs the question as a modal dialog until it closes (or the running
// method is aborted); true when it was accepted (its Create button), false
// when cancelled or when the form cannot be opened.  The current port is
// as before.  May yield: yes.
bool AskCreateLinkedRecord(int16_t table);
