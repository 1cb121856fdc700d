#include "kavo/graphics/quantize_colors.h"

#include <cstddef>

namespace Kavo {

bool QuantizeColors(const uint32_t* pixels, int width, int height, uint8_t* indices, uint32_t* colorTable) {
    if (width <= 0 || height <= 0)
        return true;
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);

    // The distinct colours met so far, sorted, each with its palette index.
    uint32_t sorted[256];
    uint8_t sortedIndex[256];
    int known = 1;
    sorted[0] = pixels[0];
    sortedIndex[0] = 0;
    colorTable[0] = pixels[0];
    indices[0] = 0;

    uint32_t lastColor = pixels[0];
    uint8_t lastIndex = 0;
    for (size_t i = 1; i < count; ++i) {
        const uint32_t color = pixels[i];
        if (color == lastColor) {
            indices[i] = lastIndex;
            continue;
        }
        int low = 0;
        int high = known - 1;
        int found = -1;
        while (low <= high) {
            int probe = (low + high) / 2;
            if (sorted[probe] == color) {
                found = probe;
                break;
            }
            if (sorted[probe] < color)
                low = probe + 1;
            else
                high = probe - 1;
        }
        if (found < 0) {
            if (known == 256)
                return false;
            for (int k = known; k > low; --k) {
                sorted[k] = sorted[k - 1];
                sortedIndex[k] = sortedIndex[k - 1];
            }
            sorted[low] = color;
            sortedIndex[low] = static_cast<uint8_t>(known);
            colorTable[known] = color;
            found = low;
            ++known;
        }
        lastColor = color;
        lastIndex = sortedIndex[found];
        indices[i] = lastIndex;
    }
    return true;
}

} // namespace Kavo
