#include "maintenance/database/open_favourites.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "maintenance/registers/companion_files.h"
#include "platform/tbx_files.h"

namespace {

constexpr size_t kAddressMax = 81;
constexpr size_t kAddressAt = 0, kEmptyAt = 82, kFixedAt = 114, kKindAt = 146;

void PutPString(std::vector<uint8_t>* b, size_t at, const std::string& s, size_t max) {
  const size_t n = std::min(s.size(), max);
  (*b)[at] = uint8_t(n);
  std::memcpy(b->data() + at + 1, s.data(), n);
}

std::string GetPString(const std::vector<uint8_t>& b, size_t at, size_t max) {
  const size_t n = std::min<size_t>(b[at], max);
  return std::string(reinterpret_cast<const char*>(b.data() + at + 1), n);
}

std::string Join(const std::string& folder, const std::string& name) {
  return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

constexpr OSType kFavouriteType = TbxFourCC("paTH");

// A new file of the bytes (none of that name may exist).
OSErr WriteNew(const TbxFileSpec& fileSpec, const std::vector<uint8_t>& bytes) {
  OSErr err = TbxFileCreateSpec(fileSpec, kQzCreator, kFavouriteType, -1);
  int16_t ref = 0;
  if (err == kNoErr) err = TbxFileOpenSpec(fileSpec, kTbxReadWritePerm, &ref);
  if (err != kNoErr) return err;
  auto count = int32_t(bytes.size());
  err = TbxFileWrite(ref, &count, bytes.data());
  const OSErr closed = TbxFileClose(ref);
  if (err == kNoErr && count != int32_t(bytes.size())) err = kIOErr;
  return err != kNoErr ? err : closed;
}

}  // namespace

std::string FavouriteFileName(const std::string& baseName) {
  std::string name;
  for (const char c : baseName) {
    const auto u = uint8_t(c);
    if (u < 0x20 || u == 0x7F || c == '/' || c == '\\' || c == ':') continue;
    name.push_back(c);
  }
  // ".." anywhere goes, and so does a name of dots alone.
  for (size_t at; (at = name.find("..")) != std::string::npos;) name.erase(at, 2);
  if (name.find_first_not_of('.') == std::string::npos) name.clear();
  if (name.size() > kFavouriteNameMax) name.resize(kFavouriteNameMax);
  return name;
}

std::vector<OpenFavourite> ReadFavourites(const std::string& folder) {
  struct Found {
    OpenFavourite favourite;
    std::filesystem::file_time_type when;
  };
  std::vector<Found> found;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
    if (!e.is_regular_file(ec) || e.file_size(ec) != uint64_t(kFavouriteBytes)) continue;
    std::ifstream in(e.path(), std::ios::binary);
    std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), {});
    if (b.size() != size_t(kFavouriteBytes)) continue;
    Found f;
    f.favourite.fileName = e.path().filename().string();
    f.favourite.address = GetPString(b, kAddressAt, kAddressMax);
    f.favourite.kind = int16_t(uint16_t(b[kKindAt]) << 8 | b[kKindAt + 1]);
    f.when = e.last_write_time(ec);
    found.push_back(f);
  }
  std::stable_sort(found.begin(), found.end(),
                   [](const Found& a, const Found& b) { return a.when > b.when; });
  std::vector<OpenFavourite> out;
  for (const Found& f : found) out.push_back(f.favourite);
  return out;
}

int16_t SaveFavourite(const std::string& folder, const std::string& baseName,
                      const std::string& address, int16_t kind) {
  const std::string name = FavouriteFileName(baseName);
  if (name.empty()) return kBdNamErr;
  std::vector<uint8_t> b(size_t(kFavouriteBytes), 0);
  PutPString(&b, kAddressAt, address, kAddressMax);
  PutPString(&b, kEmptyAt, "", kFavouriteNameMax);
  PutPString(&b, kFixedAt, name, kFavouriteNameMax);
  b[kKindAt] = uint8_t(uint16_t(kind) >> 8);
  b[kKindAt + 1] = uint8_t(kind);
  TbxFileSpec final, next;
  OSErr err = TbxPathToFileSpec(Join(folder, name), &final);
  if (err != kFnfErr) return err == kNoErr ? OSErr(kDupFNErr) : err;
  // The name is taken first, exclusively, so that no file is ever replaced;
  // the content is written beside it and renamed over the empty file.
  if ((err = TbxFileCreateSpec(final, kQzCreator, kFavouriteType, -1)) != kNoErr) return err;
  err = TbxPathToFileSpec(Join(folder, name + ".new"), &next);
  if (err == kNoErr || err == kFnfErr) err = WriteNew(next, b);
  if (err == kNoErr) err = TbxFileRenameReplace(next, final);
  if (err != kNoErr) {
    TbxFileDelete(next);
    TbxFileDelete(final);
  }
  return err;
}

int16_t DeleteFavourite(const std::string& folder, const std::string& fileName) {
  if (fileName.empty() || FavouriteFileName(fileName) != fileName) return kBdNamErr;
  TbxFileSpec fileSpec;
  const OSErr err = TbxPathToFileSpec(Join(folder, fileName), &fileSpec);
  return err != kNoErr ? err : TbxFileDelete(fileSpec);
}
