#include "kernel/files/framework_mark.h"

uint32_t gFrameworkStartMark = 0;
