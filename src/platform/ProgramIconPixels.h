#pragma once

#include <QtGlobal>

// The program's icon as pixels in memory, made at build time from
// resources/horodial.png.
namespace horodial::program_icon {

extern const int kWidth;
extern const int kHeight;
// ARGB32 premultiplied, row by row: kWidth * kHeight values.
extern const quint32 kPixels[];

} // namespace horodial::program_icon
