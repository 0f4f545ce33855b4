#include "gui/text/spell_checker.h"

#include <algorithm>
#include <cstring>

#include "gui/text/spelling_session.h"
#include "gui/text/vframe_text_edit.h"

namespace {

constexpr int16_t kSuggestionCapacity = 3600;
constexpr size_t kSuggestionBuffer = 4096;
constexpr int32_t kSuggestionsMax = 10000;  // elements of the dialog's array
// Answers of one word's suggestions read at most (an engine that never
// answers status 7 still ends).
constexpr int kSuggestionCalls = 64;
constexpr uint32_t kSpellingOption = 0x4000;

VText Latin1(const std::string& bytes) {
  VText text;
  for (unsigned char c : bytes) text.AppendUniChar(UniChar(c));
  return text;
}

std::string Bytes(const VString& text) {
  std::string out;
  for (int32_t i = 1; i <= text.GetLength(); ++i) {
    const UniChar c = text.GetUniChar(i);
    out.push_back(c > 255 ? '*' : char(c));
  }
  return out;
}

bool IsCutPlace(char c) { return c == '\r' || c == '!' || c == '.' || c == '?' || c == '*'; }

}  // namespace

// ----- The client over a text edit -----

bool VFrameTextEditSpellCheckerCom::ReplaceRange(const VString& text, int32_t start, int32_t end) {
  edit_->SetSelection(start, end);
  edit_->SetText(text, true);
  edit_->SetModified(true);
  edit_->Invalidate(1);
  return true;
}

void VFrameTextEditSpellCheckerCom::SelectRange(int32_t start, int32_t end) {
  edit_->SetSelection(start, end);
  edit_->SetModified(true);
  edit_->Invalidate(1);
}

void VFrameTextEditSpellCheckerCom::GetTextBounds(int32_t* start, int32_t* end) {
  VText text;
  *start = 0;
  *end = edit_->GetText(&text, 0, -1);
}

void VFrameTextEditSpellCheckerCom::GetTextChunk(int32_t start, int32_t end, std::string* out) {
  VText text;
  edit_->GetText(&text, start, std::min(end, start + kSpellChunkMax));
  *out = Bytes(text);
  CutSpellingChunk(out);
}

void VFrameTextEditSpellCheckerCom::BeginCheck() {
  savedOption_ = edit_->GetOption(kSpellingOption);
  edit_->SetOption(kSpellingOption, true);
}

void VFrameTextEditSpellCheckerCom::EndCheck(bool) {
  edit_->SetOption(kSpellingOption, savedOption_);
}

void CutSpellingChunk(std::string* chunk) {
  if (chunk->size() > size_t(kSpellChunkMax)) chunk->resize(kSpellChunkMax);
  if (chunk->size() <= size_t(kSpellChunkCut)) return;
  size_t cut = chunk->size();
  while (cut > 0 && !IsCutPlace((*chunk)[cut - 1])) --cut;
  // No place to cut: a shorter chunk still moves the check on.
  chunk->resize(cut > 0 ? cut : size_t(kSpellChunkCut));
}

void VFrameTextEdit::CheckSpelling() {
  auto* client = new VFrameTextEditSpellCheckerCom(this);
  {
    VNLSAPISpellChecker check(client);
    check.Run();
  }
  client->Release();
}

// ----- The check -----

VNLSAPISpellChecker::VNLSAPISpellChecker(VNLSAPISpellCheckerCom* client) : client_(client) {
  client_->Retain();
}

VNLSAPISpellChecker::~VNLSAPISpellChecker() { client_->Release(); }

void VNLSAPISpellChecker::Run() {
  if (!EnsureSpellingLibrary()) return;
  buffer_.assign(kSuggestionBuffer, 0);
  result_ = SpellResult{};
  result_.capacity = kSuggestionCapacity;
  result_.suggestions = buffer_.data();
  result_.tail = buffer_.data() + kSuggestionCapacity;
  input_ = SpellInput{};
  position_ = 0;
  client_->BeginCheck();
  client_->GetTextBounds(&position_, &end_);
  needChunk_ = true;
  chunk_.clear();
  input_.state = 2;
  bool finished = false;
  {
    VNLSAPISpellingDialog dialog(this);
    dialog.Open(0, 1);
    finished = dialog.Finished();
  }
  client_->EndCheck(finished);
  buffer_.clear();
  result_.suggestions = result_.tail = nullptr;
}

int32_t VNLSAPISpellChecker::ErrorLength() const {
  return std::min(errorLength_, int32_t(input_.count));
}

void VNLSAPISpellChecker::Advance(int32_t count) {
  count = std::clamp<int32_t>(count, 0, input_.count);
  input_.characters += count;
  input_.count = int16_t(input_.count - count);
}

std::string VNLSAPISpellChecker::ErrorWord() const {
  if (input_.characters == nullptr) return {};
  return std::string(reinterpret_cast<const char*>(input_.characters), size_t(ErrorLength()));
}

bool VNLSAPISpellChecker::FindNextError() {
  SpellingSession& s = CurrentSpellingSession();
  if (s.library == nullptr) return false;
  for (;;) {
    if (needChunk_) {
      if (position_ >= end_) return false;
      client_->GetTextChunk(position_, end_, &chunk_);
      if (chunk_.empty()) return false;
      input_.characters = reinterpret_cast<const uint8_t*>(chunk_.data());
      input_.count = int16_t(chunk_.size());
      needChunk_ = false;
    }
    // The chunk's characters all checked: the next chunk (also after an
    // automatic replacement that ended the chunk, so the rest of the text
    // is still checked).
    if (input_.count <= 0) {
      needChunk_ = true;
      continue;
    }
    const int16_t code = s.library->Check(s.session, kSpellVerify, &input_, &result_);
    if (code != 0 || result_.status == kSpellNoError || result_.status == kSpellNoErrorEnd) {
      client_->CheckedRange(position_, position_ + input_.count);
      position_ += input_.count;
      Advance(input_.count);
      needChunk_ = true;
      continue;
    }
    const int32_t before = std::clamp<int32_t>(result_.before, 0, input_.count);
    client_->CheckedRange(position_, position_ + before);
    position_ += before;
    Advance(before);
    input_.state = 1;
    errorLength_ = result_.errorLength < 0 ? 1 : result_.errorLength;  // top bit: 1
    client_->SelectRange(position_, position_ + ErrorLength());
    if (result_.status != kSpellAutoReplace) return true;
    const char* word = reinterpret_cast<const char*>(result_.suggestions);
    Replace(Latin1(std::string(word, strnlen(word, size_t(kSuggestionCapacity)))));
  }
}

void VNLSAPISpellChecker::Skip() {
  const int32_t length = ErrorLength();
  client_->CheckedRange(position_, position_ + length);
  position_ += length;
  Advance(length);
}

void VNLSAPISpellChecker::Replace(const VString& word) {
  const int32_t length = ErrorLength();
  client_->ReplaceRange(word, position_, position_ + length);
  position_ += word.GetLength();
  end_ += word.GetLength() - length;
  Advance(length);
}

void VNLSAPISpellChecker::IgnoreAll() {
  SpellingSession& s = CurrentSpellingSession();
  if (s.library != nullptr)
    s.library->AddUserDictionary(s.session, kSpellIgnoreAllList, ErrorWord().c_str(), nullptr);
  Skip();
}

void VNLSAPISpellChecker::ChangeAll(const VString& word) {
  SpellingSession& s = CurrentSpellingSession();
  if (s.library != nullptr)
    s.library->AddUserDictionary(s.session, kSpellChangeAllList, ErrorWord().c_str(),
                                 Bytes(word).c_str());
  Replace(word);
}

void VNLSAPISpellChecker::Add() {
  SpellingSession& s = CurrentSpellingSession();
  if (s.library != nullptr && s.session != 0 && s.userDictionary != 0) {
    s.library->AddUserDictionary(s.session, s.userDictionary, ErrorWord().c_str(), nullptr);
    client_->CheckedRange(position_, position_ + ErrorLength());
  }
  Skip();
}

void VNLSAPISpellChecker::FillSuggestions(VDialQz* dialog, const char* array) {
  dialog->NewStringArray(array);
  SpellingSession& s = CurrentSpellingSession();
  if (s.library == nullptr || buffer_.empty()) return;
  const std::string word = ErrorWord();
  SpellInput input;
  input.characters = reinterpret_cast<const uint8_t*>(word.data());
  input.count = int16_t(word.size());
  input.state = 2;
  for (int call = 0; call < kSuggestionCalls; ++call) {
    SpellInput asked = input;
    const int16_t mode = call == 0 ? kSpellFirstSuggestions : kSpellMoreSuggestions;
    if (s.library->Check(s.session, mode, &asked, &result_) != 0) break;
    const char* at = reinterpret_cast<const char*>(result_.suggestions);
    const char* const stop = at + kSuggestionCapacity;
    for (int16_t i = 0; i < result_.suggestionCount && at < stop && *at != 0; ++i) {
      const size_t n = strnlen(at, size_t(stop - at));
      dialog->AppendArrayText(array, kSuggestionsMax, Latin1(std::string(at, n)));
      at += n + 1;
    }
    if (result_.status == kSpellNoMore) break;
  }
}

// ----- The dialog -----

VNLSAPISpellingDialog::VNLSAPISpellingDialog(VNLSAPISpellChecker* checker)
    : VDialQz(nullptr, Latin1("Spelling"), true), checker_(checker) {}

bool VNLSAPISpellingDialog::Init() {
  NewTextArray("ListSuggestions");
  const VText empty;
  SetVariableFromText("vWrongWord", empty);
  SetVariableFromText("vCorrectWord", empty);
  return checker_->FindNextError();
}

bool VNLSAPISpellingDialog::OnOpened() {
  finished_ = false;
  SetVariableFromText("vWrongWord", Latin1(checker_->ErrorWord()));
  checker_->FillSuggestions(this, "ListSuggestions");
  VText first;
  if (GetArraySize("ListSuggestions") > 0) GetArrayText("ListSuggestions", 1, &first);
  SetVariableFromText("vCorrectWord", first);
  return true;
}

void VNLSAPISpellingDialog::CorrectWord(VText* word) { GetVariableAsText("vCorrectWord", word); }

void VNLSAPISpellingDialog::NextOrEnd() {
  if (checker_->FindNextError()) {
    OnOpened();
    return;
  }
  finished_ = true;
  Accept();
}

void VNLSAPISpellingDialog::OnObjectEvent(const VString& name, int16_t) {
  const std::string n = Bytes(name);
  VText word;
  if (n == "butIgnore") {
    checker_->Skip();
  } else if (n == "butIgnoreAll") {
    checker_->IgnoreAll();
  } else if (n == "butChange") {
    CorrectWord(&word);
    checker_->Replace(word);
  } else if (n == "butChangeAll") {
    CorrectWord(&word);
    checker_->ChangeAll(word);
  } else if (n == "butAdd") {
    checker_->Add();
  } else {
    if (n == "ListSuggestions") {
      const int32_t chosen = GetVariableNumber("ListSuggestions");
      if (chosen != 0) {
        GetArrayText("ListSuggestions", chosen, &word);
        SetVariableFromText("vCorrectWord", word);
      }
    }
    return;
  }
  NextOrEnd();
}

void VNLSAPISpellingDialog::OnHostEvent13(const VString& name, int16_t, int16_t, int16_t) {
  if (Bytes(name) != "ListSuggestions") return;
  VText word;
  GetArrayText("ListSuggestions", GetVariableNumber("ListSuggestions"), &word);
  SetVariableFromText("vCorrectWord", word);
  checker_->Replace(word);
  NextOrEnd();
}
