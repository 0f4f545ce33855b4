#include "maintenance/convert/rollback_copy.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "kernel/values/vvalue.h"
#include "platform/file_beside.h"
#include "platform/tbx_files.h"
#include "platform/tbx_time.h"
#include "resources/runtime/dates_calendar.h"

namespace {

constexpr int32_t kCopyChunk = 65536;
constexpr int32_t kMostAttempts = 99;
constexpr uint32_t kSecondsPerDay = 86400;

std::string Text(const unsigned char* p) {
  return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}

// Copies from into the open file `to`, chunk by chunk.
OSErr CopyBytes(int16_t from, int16_t to) {
  std::vector<uint8_t> chunk(kCopyChunk);
  OSErr err = TbxFileSetPos(from, kTbxFromStart, 0);
  while (err == kNoErr) {
    int32_t count = kCopyChunk;
    const OSErr read = TbxFileRead(from, &count, chunk.data());
    if (read != kNoErr && read != kEofErr) return read;
    if (count > 0) {
      int32_t written = count;
      if (OSErr w = TbxFileWrite(to, &written, chunk.data()); w != kNoErr) return w;
      if (written != count) return kIOErr;
    }
    if (read == kEofErr || count < kCopyChunk) break;
  }
  if (err == kNoErr) err = TbxFileFlush(to);
  return err;
}

// The first free final name beside file.
OSErr FreeCopyName(const TbxFileSpec& file, TbxFileSpec* out) {
  const uint32_t now = TbxDateTime();
  for (int32_t attempt = 1; attempt <= kMostAttempts; ++attempt) {
    const std::string name = RollbackCopyName(Text(file.name), now, attempt);
    if (name.size() > 255) return kBdNamErr;
    unsigned char pname[256];
    pname[0] = uint8_t(name.size());
    std::memcpy(pname + 1, name.data(), name.size());
    const OSErr err = TbxMakeFileSpec(file.volume, int32_t(file.folder), pname, out);
    if (err == kFnfErr) return kNoErr;
    if (err != kNoErr) return err;
  }
  return kDupFNErr;
}

}  // namespace

std::string RollbackCopyName(const std::string& name, uint32_t dateTime, int32_t attempt) {
  DateRec d{};
  SecondsToDate32(dateTime, &d);
  const uint32_t seconds = dateTime % kSecondsPerDay;
  char stamp[48];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02u%02u%02u", int(d.year), int(d.month),
                int(d.day), unsigned(seconds / 3600), unsigned(seconds / 60 % 60),
                unsigned(seconds % 60));
  std::string out = name + "." + stamp;
  if (attempt > 1) out += "-" + std::to_string(attempt);
  return out + ".rollback";
}

OSErr MakeRollbackCopy(const TbxFileSpec& file, TbxFileSpec* made) {
  TbxFileSpec final;
  if (OSErr err = FreeCopyName(file, &final); err != kNoErr) return err;
  int16_t from = 0;
  if (OSErr err = TbxFileOpenSpec(file, kTbxReadPerm, &from); err != kNoErr) return err;
  // The copy keeps the file's type and creator, and its permission bits
  // before anything is copied into it.
  OSType type = TbxFourCC("BINA"), creator = TbxFourCC("Qz  ");
  TbxFileGetInfo(file, &type, &creator);
  tbx::FileBeside beside;
  OSErr err = beside.Create(final, creator, type);
  if (err == kNoErr) err = TbxFileCopyPermissions(file, beside.working());
  if (err == kNoErr) err = CopyBytes(from, beside.ref());
  TbxFileClose(from);
  if (err == kNoErr) err = beside.Commit();
  if (err != kNoErr) return err;
  if (made) *made = final;
  return kNoErr;
}

OSErr MakeRollbackCopies(const std::vector<TbxFileSpec>& files, std::vector<TbxFileSpec>* made) {
  made->clear();
  for (const TbxFileSpec& f : files) {
    TbxFileSpec copy;
    if (OSErr err = MakeRollbackCopy(f, &copy); err != kNoErr) {
      for (const TbxFileSpec& m : *made) TbxFileDelete(m);
      made->clear();
      return err;
    }
    made->push_back(copy);
  }
  return kNoErr;
}
