#pragma once
// One print request as the print dialog receives it: the label as a VMQ byte
// image and the records to print as UTF-8 JSON print rows. The caller owns it
// for the whole run of the dialog; the dialog only reads it.

#include <cstdint>
#include <string>
#include <vector>

namespace tarnok {

struct PrintJob {
    // 1: the label comes from the designer, quick input or the print log (manual entry offered);
    // 0: command-line preview. Every caller sets it.
    int mode = -1;
    // The caller's name for the label (file path, label id, or empty); the dialog does not read it.
    std::u16string labelKey;
    // The print rows (PrintRowsJson); may be empty.
    std::string printData;
    // The whole label; empty means there is nothing to print.
    std::vector<uint8_t> labelBytes;
    // A reprint from the print log that the user confirmed: records whose keys are logged
    // already are printed, not refused as repeats.
    bool reprint = false;
    // The records come from the print log (every reprint, confirmed or not): their new log rows
    // are marked as reprints.
    bool fromPrintLog = false;
};

}  // namespace tarnok
