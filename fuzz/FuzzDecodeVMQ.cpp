// libFuzzer target: the designer's label reader. Any input must be refused or
// read without a crash, a hang or a sanitizer report. An image that reads must
// write again, and from the second save on a label must stay byte for byte the
// same (the first save may still settle values the file held in another form,
// such as a negative font height stored as the measured one).

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/FuzzCommon.h"

namespace {

// Reads an image and writes it again; false when the writer refuses.
bool Resave(const std::vector<uint8_t>& in, std::vector<uint8_t>& out) {
    tarnok::DPaper paper;
    tarnok::DElementMap elements;
    if (!tarnok::DecodeVMQ(in.data(), in.size(), &paper, &elements, nullptr, nullptr, true)) std::abort();
    return tarnok::EncodeVMQ(paper, elements, out);
}

void Report(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    std::fprintf(stderr, "saved again, the image differs at byte %zu (sizes %zu, %zu)\n", i, a.size(),
                 b.size());
    if (const char* dump = std::getenv("TARNOK_FUZZ_DUMP")) {
        // Both images, for a look with a hex viewer.
        for (const auto* image : {&a, &b}) {
            std::string name = std::string(dump) + (image == &a ? ".1" : ".2");
            if (std::FILE* f = std::fopen(name.c_str(), "wb")) {
                std::fwrite(image->data(), 1, image->size(), f);
                std::fclose(f);
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tarnok::fuzz::InitOnce();
    tarnok::DPaper paper;
    tarnok::DElementMap elements;
    if (!tarnok::DecodeVMQ(data, size, &paper, &elements, nullptr, nullptr, true)) return 0;

    std::vector<uint8_t> first, second, third;
    if (!tarnok::EncodeVMQ(paper, elements, first)) return 0;  // e.g. a picture that cannot be encoded
    if (!Resave(first, second) || !Resave(second, third)) std::abort();
    if (second != third) {
        Report(second, third);
        std::abort();
    }
    return 0;
}
