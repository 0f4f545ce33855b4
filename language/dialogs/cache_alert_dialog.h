// The "CacheAlert" dialog of the start-up's cache: the person is told that
// the cache is smaller than the one asked for and may cancel the start.
#pragma once

#include <cstdint>

// Opens the form "CacheAlert" in a context of its own with the long
// variables "bestcachesize" = wantedMB and "realcache" = obtainedMB, and
// steps it until it closes or the program quits: true unless cancelled.
// When the form cannot be shown (the program's resources hold no such form,
// or there are no forms), a line on standard error says what the cache is
// and the smaller cache is accepted: true.  May yield: yes.
bool RunCacheAlertDialog(int32_t wantedMB, int32_t obtainedMB);
