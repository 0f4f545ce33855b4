// The spelling library as the spelling session calls it: the nine routines
// of its "Spell_" interface the session uses, as an in-process interface.
//
// This system has no spelling library and loads none: no library file is
// ever opened from a folder or by a name taken from a resource.  The
// program installs no engine, so a spelling check finds no session and does
// nothing; tests install a word-list engine of their own.
//
// Results are 16-bit codes, 0 for success.  Not thread-safe.
#pragma once

#include <cstdint>

// The input of a check: what is left of the chunk being checked.
struct SpellInput {
  int16_t count = 0;  // characters left
  uint8_t unused[2] = {};
  const uint8_t* characters = nullptr;  // 8-bit text
  int16_t state = 0;  // 2 the first call of a check, 1 after an error, 0 initially
};

// The answer of a check.  The suggestions are consecutive zero-terminated
// words in the first capacity bytes of the buffer (status 2: the word that
// replaces the error).
struct SpellResult {
  int16_t before = 0;       // characters before the error
  int16_t errorLength = 0;  // a value with the top bit set counts as 1
  int16_t status = 0;
  int16_t suggestionCount = 0;
  int16_t reserved = 0;
  int16_t capacity = 0;
  uint8_t* suggestions = nullptr;  // 4096 bytes, the first capacity used
  uint8_t* tail = nullptr;         // the buffer's bytes from capacity on
};

// Statuses of a check.
enum : int16_t {
  kSpellNoError = 0,      // no further error in the text given
  kSpellAutoReplace = 2,  // an error with its automatic replacement
  kSpellNoMore = 7,       // (suggestion modes) no more suggestions after these
  kSpellNoErrorEnd = 14,  // no further error in the text given
};

// Check modes.
enum : int16_t { kSpellVerify = 0, kSpellFirstSuggestions = 1, kSpellMoreSuggestions = 2 };

// The library's own lists: the words to ignore, the words to change.
constexpr int16_t kSpellIgnoreAllList = int16_t(0xFFFE);
constexpr int16_t kSpellChangeAllList = int16_t(0xFFFD);

class SpellingEngine {
 public:
  virtual ~SpellingEngine() = default;
  virtual int16_t Initialize(uint32_t* session, uint32_t clientCode) = 0;
  virtual int16_t SetOptions(uint32_t session, int32_t option, int32_t value) = 0;
  // path: zero-terminated, native.  *id the dictionary; value and the
  // 256-byte buffer take what the library reports.
  virtual int16_t OpenMainDictionary(uint32_t session, int32_t language, const char* path,
                                     int16_t* id, int32_t* value, uint8_t* buffer,
                                     int32_t bufferSize) = 0;
  virtual int16_t CloseMainDictionary(uint32_t session, int16_t id) = 0;
  virtual int16_t OpenUserDictionary(uint32_t session, int32_t language, const char* path,
                                     int16_t create, int16_t list, int16_t* id) = 0;
  virtual int16_t CloseUserDictionary(uint32_t session, int16_t id, int16_t flag) = 0;
  // replacement: null for none.
  virtual int16_t AddUserDictionary(uint32_t session, int16_t id, const char* word,
                                    const char* replacement) = 0;
  virtual int16_t Check(uint32_t session, int16_t mode, SpellInput* input, SpellResult* result) = 0;
  virtual int16_t Terminate(uint32_t session) = 0;
};

// Makes engine (not owned; null: none) the one the session starts on; a
// session already running is shut down first and the next check starts
// over.
void InstallSpellingEngine(SpellingEngine* engine);
SpellingEngine* InstalledSpellingEngine();
