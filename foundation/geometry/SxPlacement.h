#pragma once

#include "foundation/geometry/SxTransform.h"

#include <juce_core/juce_core.h>

class SxPropertySet;

// A transform that saves and loads itself as a nested property set and can follow a
// parent transform.
//
// Saved modes: 1 stores centre and size relative to a 1000 x 1000 frame over the image
// and stretches them onto the image at load; 4 stores them as they are, with the image
// size, and at load fits that image into the current one and centres it.
class SxPlacement : public SxTransform
{
public:
    SxPlacement() = default;

    // Keeps this placement attached to a parent that changed from oldParent to newParent
    // (both updated): the size follows the parent's size per axis, the centre keeps its
    // place in the parent's unit square and the rotation follows the parent's. Calls update.
    virtual void followTransform (const SxTransform& newParent, const SxTransform& oldParent);

    // Stores the placement made on an image of imageSize as a nested set under key.
    virtual void saveToPropertySet (SxPropertySet& set, juce::StringRef key,
                                    SxSize imageSize, int mode) const;

    // Reads the nested set under key and fits it to an image of imageSize by the mode,
    // then updates. Missing values read as 0, so a missing key gives the all-zero
    // placement; the result then tells that nothing was stored there.
    virtual bool loadFromPropertySet (const SxPropertySet& set, juce::StringRef key,
                                      SxSize imageSize, int mode);
};
