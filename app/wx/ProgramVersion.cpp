// The program file's version information (the build's TARNOK_PRODUCT_VERSION).
#include "platform/module/ModuleInfo.h"

TARNOK_VERSION_INFO(TARNOK_PRODUCT_VERSION);
