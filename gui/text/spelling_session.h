// The spelling session: one for the program, holding the spelling engine
// (spelling_engine.h), its session handle, the main dictionaries and word
// lists of the spelling folder and the user's own dictionary.
//
// The spelling folder is the folder named by item 1 of 'STR#' 9004 in the
// special folder of kind 6 ("Qz Extensions" beside the program).  Its ".dic"
// files are main dictionaries (the language id at byte 24, big-endian), its
// ".txt" files word lists, and the ".txt" files of its subfolder named after
// the language (for numbers 1 to 33) word lists of that language.  The
// user's dictionary is "perso" + the language code in decimal + ".dic" in
// the host folder.
//
// Language codes: the high 16 bits the language number, the low a variant;
// numbers 0x9xxxx form their own family.
//
// Not thread-safe.  May yield: no.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class SpellingEngine;

struct SpellingSession {
  SpellingEngine* library = nullptr;  // the engine while a session runs
  bool tried = false;                 // the first start was attempted
  uint32_t session = 0;
  int16_t userDictionary = 0;
  int32_t language = 0;
  std::vector<int16_t> mainDictionaries;  // at most kSpellMaxMainDictionaries
  std::vector<int16_t> folderLists;       // at most kSpellMaxFolderLists
  std::vector<int16_t> languageLists;     // at most kSpellMaxLanguageLists
};

constexpr size_t kSpellMaxMainDictionaries = 22;
constexpr size_t kSpellMaxFolderLists = 52;
constexpr size_t kSpellMaxLanguageLists = 50;
// The code "perso" fails with when the host names no folder.
constexpr int16_t kSpellNoHostFolder = 256;

SpellingSession& CurrentSpellingSession();

// Whether the library serves the language (a fixed list of codes).
bool SpellCheckerIsSupported(int32_t language);
// On the first call starts the session for the default language; whether a
// session runs.
bool EnsureSpellingLibrary();
// Starts the session for language (0: the default, item 3 of 'STR#' 9004)
// unless one runs; whether one runs.
bool SpellCheckerLoadLibrary(int32_t language);
// Starts a session for language on the installed engine: initialised, its
// options set, the dictionaries and word lists opened, then the user's
// dictionary.  The first failure shuts it down.  Whether it runs.
bool SpellCheckerStart(int32_t language);
// Makes language the session's: the running session is shut down and one
// started for it.  True when it runs.
bool SpellCheckerSetLanguage(int32_t language);
// Closes the user's dictionary (flag 0, then 1 when that fails).
void SpellCheckerCloseUserDictionary();
// Closes the main dictionaries, the folder's and the language's word lists
// (each from its last), then ends the session.
void SpellCheckerCloseAll();
// Both, and the engine let go; language 0.
void SpellCheckerShutdown();
