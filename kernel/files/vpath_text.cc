// Path text routines, and the conversions between path texts and native paths.
#include "kernel/files/vpath_text.h"

#include <unistd.h>

#include <cerrno>
#include <vector>

#include "kernel/files/vpath_native.h"
#include "kernel/intl/intl_mgr.h"
#include "kernel/values/vstring.h"
#include "platform/tbx_files.h"

namespace vpath {

std::u16string UnitsOf(const VString& text) {
  const int32_t length = text.GetLength();
  if (length <= 0) return {};
  // A byte character gives one unit, except CR LF pairs that some conversions
  // produce; twice the length always holds the result.
  std::vector<UniChar> buffer(size_t(length) * 2 + 2);
  const int32_t got = text.ToUniBuffer(buffer.data(), int32_t(buffer.size()));
  return std::u16string(buffer.begin(), buffer.begin() + (got > 0 ? got : 0));
}

void SetUnits(VString* text, std::u16string_view units) {
  if (units.empty()) {
    text->MakeEmpty(false);
    text->SetNull(false);
    return;
  }
  text->FromUniBlock(reinterpret_cast<const UniChar*>(units.data()), 0, int32_t(units.size()));
}

std::string Utf8Of(std::u16string_view units) {
  if (units.empty()) return {};
  std::string out(units.size() * 3 + 4, '\0');
  int32_t produced = 0;
  VIntlMgr::UniToUtf8(reinterpret_cast<const UniChar*>(units.data()), int32_t(units.size()),
                      nullptr, reinterpret_cast<uint8_t*>(out.data()), int32_t(out.size()),
                      &produced);
  out.resize(size_t(produced));
  return out;
}

std::u16string UnitsFromUtf8(std::string_view utf8) {
  if (utf8.empty()) return {};
  std::u16string out(utf8.size() + 1, u'\0');
  int32_t consumed = 0, produced = 0;
  VIntlMgr::Utf8ToUni(reinterpret_cast<const uint8_t*>(utf8.data()), int32_t(utf8.size()),
                      &consumed, reinterpret_cast<UniChar*>(out.data()), int32_t(out.size()),
                      &produced);
  out.resize(size_t(produced));
  return out;
}

std::u16string ToPathForm(std::u16string_view text) {
  std::u16string out(text);
  for (char16_t& c : out) {
    if (c == u'\\') c = u'/';
  }
  if (out.size() >= 2 && out[1] == u':' &&
      ((out[0] >= u'A' && out[0] <= u'Z') || (out[0] >= u'a' && out[0] <= u'z'))) {
    out.erase(0, 2);
  }
  return out;
}

std::string AbsoluteNormalized(std::string_view utf8) {
  return tbx::NormalizePath(std::string(utf8));
}

bool ResolveNative(std::string_view utf8, NativeEntry* entry) {
  entry->exists = false;
  entry->path = AbsoluteNormalized(utf8);
  if (utf8.empty() || entry->path.empty()) {
    entry->path.clear();
    return false;
  }
  tbx::FileSystem& fs = tbx::CurrentFileSystem();
  if (fs.Stat(entry->path, &entry->stat) == kNoErr) {
    entry->exists = true;
    return true;
  }
  if (entry->path == "/") return false;
  // Not there as spelt: the platform's lookup without regard to case, which
  // also gives the folder's own spelling for an entry that is missing.
  TbxFileSpec fileSpec;
  const OSErr err = TbxPathToFileSpec(entry->path, &fileSpec);
  if (err != kNoErr && err != kFnfErr) return false;
  std::string native;
  if (TbxFileSpecToPath(fileSpec, &native) != kNoErr) return false;
  entry->path = native;
  if (err == kNoErr && fs.Stat(native, &entry->stat) == kNoErr) entry->exists = true;
  return entry->exists;
}

}  // namespace vpath

namespace {

std::u16string TextOf(const VValue& value) {
  VText text;
  value.GetString(&text);
  return vpath::UnitsOf(text);
}

bool IsStyleSeparator(char16_t c, int32_t style) {
  if (style == kPathStyleColon) return c == u':';
  if (style == kPathStyleSlash) return c == u'/';
  return vpath::IsSeparator(c);
}

}  // namespace

void ExtractName(const VValue& path, VString* out, bool cutExtension,
                 bool ignoreTrailingSeparator) {
  std::u16string text = TextOf(path);
  if (ignoreTrailingSeparator && !text.empty() && vpath::IsSeparator(text.back())) {
    text.pop_back();
  }
  size_t start = 0;
  bool separated = false;
  for (size_t i = text.size(); i > 0; --i) {
    if (vpath::IsSeparator(text[i - 1])) {
      start = i;
      separated = true;
      break;
    }
  }
  std::u16string name = text.substr(start);
  if (cutExtension && separated) {
    const size_t dot = name.rfind(u'.');
    if (dot != std::u16string::npos) name.resize(dot);
  }
  vpath::SetUnits(out, name);
}

void SplitPathAtLastSeparator(const VValue& path, VString* out, int32_t style) {
  std::u16string text = TextOf(path);
  // The last character is not examined.
  for (size_t i = text.size() >= 1 ? text.size() - 1 : 0; i > 0; --i) {
    if (IsStyleSeparator(text[i - 1], style)) {
      text.resize(i - 1);
      break;
    }
  }
  vpath::SetUnits(out, text);
}

void GetNameFromPath(const VValue& path, VString* out) {
  const std::u16string text = TextOf(path);
  ExtractName(path, out, false, !text.empty() && vpath::IsSeparator(text.back()));
}
