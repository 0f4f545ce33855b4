#include "maintenance/open/database_files.h"

DatabaseFiles gDatabaseFiles;
