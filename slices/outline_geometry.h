#pragma once

#include "slices/setup.h"

namespace fx {

// Half the cyclic sum of x_i * y_(i+1) - x_(i+1) * y_i, in double; 0 for an empty outline.
double signedArea(const Outline& outline);

// Removes, in place: points with a non-finite coordinate; points within 0.001 of the previous kept
// point; closing points within 0.001 of the first; then, while more than 3 points remain, the first
// point (in index order) through which the outline passes straight on. Computed in float.
void cleanOutline(Outline& outline);

}  // namespace fx
