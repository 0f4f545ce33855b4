// A spelling check of a text: the check walks the client's text in chunks
// of at most 32000 characters, asks the spelling session's engine for each
// error, shows it in the "Spelling" dialog with the engine's suggestions and
// applies the person's answer to the text through the client.
//
// Without a session (no engine installed: the program's case) a check does
// nothing.  GUI thread only.  May yield: the dialog's steps may.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gui/dialogs/vdialqz.h"
#include "gui/text/spelling_engine.h"
#include "kernel/values/object.h"
#include "kernel/values/vstring_kinds.h"

class VFrameTextEdit;

// The most characters of one chunk, and the length from which a chunk is
// cut back to its last sentence end.
constexpr int32_t kSpellChunkMax = 32000;
constexpr int32_t kSpellChunkCut = 31999;

// What a check needs of the text it checks.  Positions count characters
// from 0.  Reference counted from 1.
class VNLSAPISpellCheckerCom : public VObject {
 public:
  void Retain() { ++refCount_; }
  void Release() {
    if (--refCount_ == 0) delete this;
  }
  virtual bool ReplaceRange(const VString& text, int32_t start, int32_t end) = 0;
  virtual void SelectRange(int32_t start, int32_t end) = 0;
  virtual void GetTextBounds(int32_t* start, int32_t* end) = 0;
  // The 8-bit characters start..end (at most kSpellChunkMax).
  virtual void GetTextChunk(int32_t start, int32_t end, std::string* out) = 0;
  virtual void BeginCheck() = 0;
  virtual void EndCheck(bool finished) = 0;
  virtual void Unused(int32_t, int32_t) {}
  virtual void CheckedRange(int32_t start, int32_t end) { (void)start, (void)end; }

 private:
  int32_t refCount_ = 1;
};

// The client over a text edit: the selection shows the error, a
// replacement goes into the edit, option 0x4000 is on during the check.
class VFrameTextEditSpellCheckerCom : public VNLSAPISpellCheckerCom {
 public:
  explicit VFrameTextEditSpellCheckerCom(VFrameTextEdit* edit) : edit_(edit) {}
  bool ReplaceRange(const VString& text, int32_t start, int32_t end) override;
  void SelectRange(int32_t start, int32_t end) override;
  void GetTextBounds(int32_t* start, int32_t* end) override;
  void GetTextChunk(int32_t start, int32_t end, std::string* out) override;
  void BeginCheck() override;
  void EndCheck(bool finished) override;

 private:
  VFrameTextEdit* edit_;
  bool savedOption_ = false;
};

// The chunk's 8-bit characters cut for the engine: a chunk longer than
// kSpellChunkCut ends after its last '\r', '!', '.', '?' or '*' (a
// character the 8-bit text cannot hold), else at kSpellChunkCut, so a
// check always moves on.
void CutSpellingChunk(std::string* chunk);

class VNLSAPISpellChecker {
 public:
  explicit VNLSAPISpellChecker(VNLSAPISpellCheckerCom* client);
  ~VNLSAPISpellChecker();
  VNLSAPISpellChecker(const VNLSAPISpellChecker&) = delete;
  VNLSAPISpellChecker& operator=(const VNLSAPISpellChecker&) = delete;

  // The whole check (the dialog runs while errors remain).
  void Run();
  // Selects the next error; false when the text has none left.
  bool FindNextError();
  // The answers (the error is the selection).
  void Skip();
  void Replace(const VString& word);
  void IgnoreAll();
  void ChangeAll(const VString& word);
  void Add();
  // The engine's suggestions for the error into the dialog's array (a new
  // array of 80-character strings).
  void FillSuggestions(VDialQz* dialog, const char* array);
  // The error's characters.
  std::string ErrorWord() const;
  int32_t Position() const { return position_; }
  int32_t End() const { return end_; }

 private:
  int32_t ErrorLength() const;
  void Advance(int32_t count);

  VNLSAPISpellCheckerCom* client_;
  std::string chunk_;
  SpellInput input_;
  SpellResult result_;
  std::vector<uint8_t> buffer_;  // the suggestions' 4096 bytes
  int32_t position_ = 0;
  int32_t end_ = 0;
  int32_t errorLength_ = 0;  // of the error last found (the suggestions reuse the result)
  bool needChunk_ = true;
};

// The "Spelling" dialog of a check.
class VNLSAPISpellingDialog : public VDialQz {
 public:
  explicit VNLSAPISpellingDialog(VNLSAPISpellChecker* checker);
  bool Init() override;
  bool OnOpened() override;
  void OnObjectEvent(const VString& name, int16_t page) override;
  void OnHostEvent13(const VString& name, int16_t page, int16_t h, int16_t v) override;
  bool Finished() const { return finished_; }

 private:
  void CorrectWord(VText* word);
  void NextOrEnd();

  VNLSAPISpellChecker* checker_;
  bool finished_ = true;
};
