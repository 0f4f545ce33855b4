// The index builds in the maintenance window: their progress in the
// progress window of the indexing process, and the question a person's Stop
// asks there ("StopIndexing": go on, stop this index, stop them all), for
// the super user only.
#pragma once

#include <cstdint>

// "StopIndexing": kStopIndexingContinue, kStopIndexingStop or
// kStopIndexingStopAll (engine/index/index_build.h); go on when the form
// cannot be had or nobody answers it.  May yield: yes.
int16_t RunStopIndexingDialog();
// Puts the progress and the stop question into the index layer's hooks,
// keeping the hooks it has; Remove takes them out again.
void InstallIndexProgressWindow();
void RemoveIndexProgressWindow();
