#include "language/documents/document_questions.h"

#include <algorithm>
#include <cstring>

#include "language/documents/document_dialogs.h"

namespace {

void ToPString(const std::string& s, unsigned char out[256]) {
  out[0] = uint8_t(std::min<size_t>(s.size(), 255));
  std::memcpy(out + 1, s.data(), out[0]);
}

}  // namespace

// A file chosen that the dialog could not take ends the question as a
// cancel would, but the person is told why rather than left with nothing.
bool DocumentQuestions::Refused() {
  if (!DocumentChoiceRefused().empty()) Alert(DocumentChoiceRefused());
  return false;
}

bool DocumentQuestions::ChooseFile(OSType type, const std::string& prompt, TbxFileSpec* out) {
  unsigned char path[256] = {0}, promptText[256];
  ToPString(prompt, promptText);
  DocumentReply reply;
  const std::string folder = StartFolder();
  DocumentGetDialog(path, type, &reply, nullptr, promptText, &folder);
  if (reply.chosen == 0) return Refused();
  *out = reply.fileSpec;
  return true;
}

bool DocumentQuestions::ChooseNewFile(OSType type, const std::string& prompt,
                                      const std::string& proposed, TbxFileSpec* out) {
  return Put(type, false, prompt, proposed, out) != 0;
}

NewDataFileChoice DocumentQuestions::ChooseNewDataFile(const std::string& prompt,
                                                       const std::string& proposed,
                                                       TbxFileSpec* out) {
  TbxFileSpec chosen;
  const int16_t kind = Put(kDataFileKind, true, prompt, proposed, &chosen);
  if (kind == 0) return NewDataFileChoice::kCancelled;
  if (kind == kSegmentsChoice) return NewDataFileChoice::kSegments;
  *out = chosen;
  return NewDataFileChoice::kChosen;
}

// The save dialog: the kind chosen (1-based), 0 when nothing was chosen.
int16_t DocumentQuestions::Put(OSType type, bool dataFileDescription, const std::string& prompt,
                               const std::string& proposed, TbxFileSpec* out) {
  unsigned char path[256] = {0}, promptText[256], name[256];
  ToPString(prompt, promptText);
  ToPString(proposed, name);
  // A path of the start folder makes the dialog open there; with alwaysAsk
  // its name part is never taken as the answer.
  const std::string folder = StartFolder();
  if (!folder.empty()) ToPString(folder + "/" + proposed, path);
  DocumentReply reply;
  const int16_t kind =
      DocumentPutDialog(path, name, true, type, &reply, dataFileDescription, nullptr, promptText);
  if (reply.chosen == 0) {
    Refused();
    return 0;
  }
  *out = reply.fileSpec;
  return kind > 0 ? kind : 1;
}
