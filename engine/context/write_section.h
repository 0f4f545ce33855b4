// The engine's exclusive (write) section: one process at a time changes the
// shared data structures.  The section has an owner process (0 = free) and a
// nesting count, so an owner may enter again.
//
// A process whose transaction work slot holds -1 (it commits a transaction
// and already holds the section for the whole commit) neither enters nor
// leaves: its nested calls do nothing.
#pragma once

#include <cstdint>

// Yields while another process owns the section, then owns it and counts one
// more nesting level.  May yield.
void EngineWriteSectionEnter();
// Counts one level less; at 0 the section is free.  Then yields when the
// process's time slice is over.  May yield.
void EngineWriteSectionLeave();
// True when the process owns the section.
bool EngineHoldsWriteSection(int16_t process);
// True when a process other than the current one owns the section.
bool EngineWriteSectionOwnedElsewhere();
// The owner (0 free) and its nesting count.
int16_t EngineWriteSectionOwner();
int32_t EngineWriteSectionNesting();
// Frees the section (tests; a process layer that ends an owner process).
void ResetWriteSectionForTests();
