#pragma once
// pixman's scaling transforms moved onto the sample positions of our stretches, so that a reference stretch reads
// the source pixels ours reads and the two pictures can be compared pixel by pixel.
#include <pixman.h>

#include <cmath>
#include <cstdlib>

namespace bench {

// The unfiltered stretch takes destination column j from source column (j + 1) * step and row i from i * step,
// stepped by adding the step in floating point, where pixman's nearest samples take (j + 0.5) * step, a tie going to
// the lower pixel: the transform is moved by half a step each way, and by a hair off the ties to the side that the
// stepping lands on where it meets a pixel's edge (a step that adds up exactly lands on the edge, one that does not
// may land a little short of it), so that both read the same source pixels.
inline double TieSide(int source, int dest, bool stepFirst) {
    const double step = double(source) / dest;
    int short_ = 0, on = 0;
    double p = 0;
    for (int i = 0; i < dest; ++i) {
        if (stepFirst)
            p += step;
        const long edge = long(i + (stepFirst ? 1 : 0)) * source;
        if (edge % dest == 0)
            ++(std::floor(p) < double(edge / dest) ? short_ : on);
        if (!stepFirst)
            p += step;
    }
    return short_ > on ? -1.0 / 1024 : 1.0 / 1024;
}

inline void NearestAsOurs(pixman_f_transform& f, int sourceW, int sourceH, int destW, int destH) {
    pixman_f_transform_translate(&f, nullptr, double(sourceW) / destW / 2 + TieSide(sourceW, destW, true),
                                 -double(sourceH) / destH / 2 + TieSide(sourceH, destH, false));
}

// The filtered enlargement lays the first and last samples on the first and last source pixels: destination
// column j weighs the source pixels about j * (source - 1) / (destination - 1), where pixman's bilinear samples
// weigh them about (j + 0.5) * step - 0.5: half a pixel back on the screen, that step, half a pixel on in the
// source.
inline void FilteredAsOurs(pixman_f_transform& f, int sourceW, int sourceH, int destW, int destH) {
    pixman_f_transform_init_translate(&f, -0.5, -0.5);
    pixman_f_transform_scale(&f, nullptr, double(sourceW - 1) / (destW - 1), double(sourceH - 1) / (destH - 1));
    pixman_f_transform_translate(&f, nullptr, 0.5, 0.5);
}

// pixman's view of a `sourceW` x `sourceH` picture stretched onto `destW` x `destH` as ours stretches it: nearest
// samples where unfiltered, kept inside the source as ours are; bilinear samples at the enlargement's positions where filtered and enlarging both ways;
// otherwise the filtered shrink's averaging of every source pixel under each destination pixel, a separable
// convolution with box kernels.
inline void StretchAsOurs(pixman_image_t* image, int sourceW, int sourceH, int destW, int destH, bool unfiltered) {
    const double sx = double(sourceW) / destW, sy = double(sourceH) / destH;
    pixman_f_transform f;
    pixman_filter_t filter = PIXMAN_FILTER_BILINEAR;
    pixman_fixed_t* params = nullptr;
    int count = 0;
    if (unfiltered) {
        pixman_f_transform_init_scale(&f, sx, sy);
        NearestAsOurs(f, sourceW, sourceH, destW, destH);
        filter = PIXMAN_FILTER_NEAREST;
        // The last column's sample, a step past the source's end, is kept on its last pixel.
        pixman_image_set_repeat(image, PIXMAN_REPEAT_PAD);
    } else if (destW >= sourceW && destH >= sourceH && destW > 1 && destH > 1) {
        FilteredAsOurs(f, sourceW, sourceH, destW, destH);
    } else {
        pixman_f_transform_init_scale(&f, sx, sy);
        params = pixman_filter_create_separable_convolution(
            &count, pixman_double_to_fixed(sx), pixman_double_to_fixed(sy), PIXMAN_KERNEL_BOX, PIXMAN_KERNEL_BOX,
            PIXMAN_KERNEL_BOX, PIXMAN_KERNEL_BOX, 1, 1);
        filter = PIXMAN_FILTER_SEPARABLE_CONVOLUTION;
    }
    pixman_transform t;
    pixman_transform_from_pixman_f_transform(&t, &f);
    pixman_image_set_transform(image, &t);
    pixman_image_set_filter(image, filter, params, count);
    free(params);
}

} // namespace bench
