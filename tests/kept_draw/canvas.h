// A canvas filled with a gradient, so that any blending with what lies beneath shows.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "tests/skin/pixels.h"

class Canvas : public DibCanvas {
public:
    Canvas(int width, int height) : DibCanvas(width, height) {
        uint32_t* bits = Bits();
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                bits[y * width + x] = RGB((x * 7) & 0xFF, (y * 11) & 0xFF, ((x + y) * 5) & 0xFF);
    }
    std::vector<uint32_t> Pixels() const {
        const uint32_t* bits = Bits();
        return std::vector<uint32_t>(bits, bits + width() * height());
    }
};
