#pragma once
// Data Matrix (ECC 200) through the iec16022 library: automatic size, ASCII
// encodation throughout.

#include <cstdint>
#include <string>
#include <vector>

namespace tarnok {

struct DataMatrixSymbol {
    int width = 0;
    int height = 0;
    // Row by row as the library gives it: row 0 is the BOTTOM row.
    std::vector<uint8_t> grid;

    // y counts from the top row.
    bool IsDark(int x, int y) const { return grid[(height - 1 - y) * width + x] != 0; }
};

// false for empty data, data beyond 132 x 132 modules (the library's 144 x 144
// symbols do not read back), or a library failure.
bool EncodeDataMatrix(const std::string& bytes, DataMatrixSymbol& out);

}  // namespace tarnok
