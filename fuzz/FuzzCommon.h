#pragma once
// Shared set-up of the label fuzzers: the project's fontconfig file (so text
// measuring is fast and the same everywhere) and a silent message sink.

#include <cstdlib>

#include "labelfile/VMQCodec.h"

namespace tarnok::fuzz {

inline void InitOnce() {
    static const bool done = [] {
#ifdef TARNOK_SOURCE_DIR
        setenv("FONTCONFIG_FILE", TARNOK_SOURCE_DIR "/platform/fonts/fonts.conf", 0);
#endif
        SetVMQMessageSink([](const std::u16string&) {});
        return true;
    }();
    (void)done;
}

}  // namespace tarnok::fuzz
