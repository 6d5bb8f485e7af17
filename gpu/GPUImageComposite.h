#pragma once

#include "gpu/GPUImageFilter.h"

// The common base of the passes that lay a second image over their input.
class GPUImageComposite : public GPUImageFilter
{
public:
    GPUImageComposite() = default;
};
