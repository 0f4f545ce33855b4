// The questions of a database's opening on their own forms, asked in
// windows before the maintenance window is open: the re-index ("RIndex")
// and the conversion of a data file of an older layout ("ConvertDatafile",
// or "ConvertConfirm" with the question in "vmsg"), the pairing of a data
// file made for another structure (the plain question, then "DataWEDD"),
// the segments of a data file ("selectsegs") and a missing segment (an
// alert naming it, before its file is chosen).
#pragma once

#include <string>

#include "maintenance/ui/questions.h"

// Asks the question on its form when it is one of these: message names the
// form ("RIndex", "ConvertDatafile"), or for the conversion is the question
// itself.  True when it was asked, its answer in *yes (accepted; false when
// cancelled or when nobody answers it).  May yield: yes.
bool AskOpeningQuestion(QuestionKind kind, const std::string& message, bool* yes);
// The pairing's text ("DataWEDD"): prompt is "DataWEDD: " and the data
// file's text, shown in "vWEDDData"; the text the person types in
// "vWEDDStruct" goes to *typed.  False when it was not one of these or was
// cancelled.  May yield: yes.
bool EnterOpeningText(QuestionKind kind, const std::string& prompt, std::string* typed,
                      bool* asked);
