// The conversion's steps around the opening of an older data file: the
// pairing, the question, the write test, the rollback copies, the header of
// versions 1 and 2, and the work once the tables are loaded.
#include "maintenance/convert/convert_data_file.h"

#include <cstring>
#include <string>

#include "engine/datafile/data_file.h"
#include "engine/context/engine_errors.h"
#include "maintenance/convert/rollback_copy.h"
#include "maintenance/open/data_pairing.h"
#include "maintenance/segments/working_files.h"
#include "maintenance/ui/questions.h"
#include "platform/handle_state_saver.h"
#include "resources/pseudo/resource_access.h"
#include "resources/runtime/string_lists.h"

namespace {

constexpr int16_t kRefused = 3;
constexpr TbxResType kSortSetting = TbxFourCC("TRI2");
constexpr int16_t kSortSettingId = -3;
constexpr int32_t kSortSetAt = 12;
// The name of the version-0 conversion's dialog form, asked as the question.
constexpr const char* kConvertForm = "ConvertDatafile";

struct Conversion {
  bool pending = false;
  int16_t fromVersion = 3;
  std::vector<TbxFileSpec> copies;
};
Conversion gConversion;

std::string Message(int16_t list, int16_t item) {
  unsigned char text[256];
  GetIndString(text, list, item);
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

int16_t Unwritable() {
  Questions().Alert(Message(400, 7));
  return kRefused;
}

// The rollback copies of files; a failure is shown and nothing converts.
// 0, or the opening's code: a refusal (3), or -108 when memory ran short
// (the file may be whole and converted once there is memory).
int16_t CopyForRollback(const std::vector<TbxFileSpec>& files) {
  std::vector<TbxFileSpec> made;
  if (OSErr err = MakeRollbackCopies(files, &made); err != kNoErr) {
    ReportFileFailure(kNewDataFileErrorKind, err, files.front());
    return err == kMemFullErr ? err : kRefused;
  }
  gConversion.copies.insert(gConversion.copies.end(), made.begin(), made.end());
  return 0;
}

int16_t WriteHeaderInFileOrder() {
  const int16_t ref = gDataFile.segments[0].ref;
  OSErr err = TbxFileSetPos(ref, kTbxFromStart, 0);
  if (err == kNoErr) err = FileWriteHeader64(gDataFile.header, ref, gDataFile.native);
  if (err == kNoErr) err = TbxFileFlush(ref);
  return err;
}

// The structure takes the table block's sort table set when it has none.
void AdoptSortTableSet() {
  if (ResGetShort(kSortSetting, kSortSettingId, 0) != -1 || !gDataFile.tableBlock) return;
  int16_t set = 0;
  {
    HandleStateSaver block(gDataFile.tableBlock);
    std::memcpy(&set, block.as<uint8_t>() + kSortSetAt, 2);
  }
  ResPutShort(kSortSetting, kSortSettingId, set);
}

}  // namespace

int16_t ConvertOlderDataFile(const TbxFileSpec& fileSpec) {
  gConversion = Conversion{};
  if (!CheckDataStructurePairing(true)) return 1;
  const int16_t version = gDataFile.header.version;
  if (version < 0 || version > 2) {
    Questions().Alert(Message(400, 7));
    return kRefused;
  }
  const bool agreed = version == 0
                          ? Questions().Confirm(QuestionKind::kConvertOlder, kConvertForm)
                          : Questions().Confirm(QuestionKind::kConvertOlder, Message(1012, 25));
  if (!agreed) return kRefused;
  if (DataFileWriteTest(gDataFile.segments[0].ref)) return Unwritable();
  if (int16_t err = CopyForRollback({fileSpec}); err != 0) return err;
  gConversion.fromVersion = version;
  // The old layouts' preferences fields mean nothing.
  gDataFile.header.xmlAddress = -1;
  gDataFile.header.xmlLength = 0;
  if (version != 0) {
    gDataFile.header.version = kDataLayoutVersion;
    if (int16_t err = WriteHeaderInFileOrder(); err != 0) {
      ReportFileFailure(kNewDataFileErrorKind, err, fileSpec);
      return err;
    }
  }
  // A version-0 header stays version 0, in memory and on disk, until its
  // tables are converted: every header write before then keeps it.
  gConversion.pending = true;
  return 0;
}

bool DataFileConversionPending() { return gConversion.pending; }

void CancelDataFileConversion() { gConversion.pending = false; }

const std::vector<TbxFileSpec>& DataFileRollbackCopies() { return gConversion.copies; }

int16_t FinishDataFileConversion() {
  if (!gConversion.pending) return 0;
  gConversion.pending = false;
  MovePairingToPreferences();
  AdoptSortTableSet();
  if (gConversion.fromVersion != 0) return 0;
  std::vector<TbxFileSpec> further;
  for (size_t i = 1; i < gDataFile.segments.size(); ++i) {
    const SegmentRecord& s = gDataFile.segments[i];
    if (s.ref <= 0 || DataFileWriteTest(s.ref)) return Unwritable();
    further.push_back(s.fileSpec);
  }
  if (!further.empty())
    if (int16_t err = CopyForRollback(further); err != 0) return err;
  if (int16_t err = ConvertAddressTables(); err != 0) {
    ReportFileFailure(kNewDataFileErrorKind, err, gDataFile.segments[0].fileSpec);
    return err;
  }
  return 0;
}
