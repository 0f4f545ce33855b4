#include "maintenance/registers/use_rsrc_file.h"

#include "maintenance/open/database_files.h"
#include "maintenance/registers/companion_files.h"
#include "platform/tbx_resources.h"

AUseRsrcFile::AUseRsrcFile(int16_t kind, bool createWhenMissing)
    : kind_(kind), previous_(TbxResourceFileCurrent()) {
  if (kind == 1 && gDatabaseFiles.dataSpec.name[0] != 0) {
    used_ = OpenDataResourceFile(gDatabaseFiles.dataSpec, kTbxReadWritePerm);
    if (used_ < 0 && createWhenMissing && CreateDataResourceFile(gDatabaseFiles.dataSpec) == kNoErr)
      used_ = OpenDataResourceFile(gDatabaseFiles.dataSpec, kTbxReadWritePerm);
    if (used_ < 0) used_ = -1;
  } else if (kind == 2) {
    used_ = gDatabaseFiles.structureCompanionRef;
  }
  if (used_ > 0) TbxResourceFileUse(used_);
}

AUseRsrcFile::~AUseRsrcFile() {
  if (kind_ == 1 && used_ > 0) TbxResourceFileClose(used_);
  if (previous_ > 0) TbxResourceFileUse(previous_);
}
