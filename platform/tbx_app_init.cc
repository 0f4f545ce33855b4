#include "platform/tbx_app_init.h"

namespace {

constexpr int16_t kBadRecord = 103;

struct AppInit {
  TbxApplicationRecord application;
  bool started = false;
};

AppInit& A() {
  static AppInit state;
  return state;
}

}  // namespace

OSErr TbxAppInit(const TbxApplicationRecord& record) {
  if (record.size != kTbxApplicationRecordSize || record.version != kTbxApplicationRecordVersion)
    return kParamErr;
  A().application = record;
  return kNoErr;
}

const TbxApplicationRecord& TbxAppRecord() { return A().application; }

int16_t TbxGlobalsInit(const TbxGlobalsRecord& record) {
  A().started = false;
  if (record.size != kTbxGlobalsRecordSize || record.version != kTbxGlobalsRecordVersion)
    return kBadRecord;
  A().started = true;
  return 0;
}

int16_t TbxStartupCheck() { return A().started ? 1 : 0; }

void ResetAppInit() { A() = AppInit{}; }
