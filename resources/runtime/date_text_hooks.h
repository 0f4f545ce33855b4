// Gives the kernel's strings their date and time texts.
#pragma once

// Fills the date and time texts of the strings' conventions
// (kernel/values/vstring_text_forms.h) with DateToString and TimeToString,
// keeping the separators and the other conventions as the system object set
// them.  Called once at start-up; calling it again changes nothing.  Until it
// runs, a date or a time a string is asked to show is the empty text.
void InstallDateTextHooks();
