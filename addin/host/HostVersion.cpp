// The add-in program's version information (the build's TARNOK_PRODUCT_VERSION), read by the
// designer's about box from the program file.
#include "platform/module/ModuleInfo.h"

TARNOK_VERSION_INFO(TARNOK_PRODUCT_VERSION);
