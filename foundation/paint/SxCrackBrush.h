#pragma once

#include "foundation/paint/SxBrush.h"

// The aged-paint layer's crack dab: a square tip of side max(trunc(diameter + 0.99), 1)
// with a quadratic fall-off from the centre (whole-pixel halves of the side) to the rim.
// It never carries a texture.
class SxCrackBrush : public SxBrush
{
public:
    using SxBrush::SxBrush;

    void updateMask() override;
};
