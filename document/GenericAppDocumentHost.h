#pragma once

#include "foundation/geometry/SxRect.h"

#include <juce_core/juce_core.h>

class LayerManager;

// What the document view asks of the application component. The component implements
// it; the view never includes application headers.
class GenericAppDocumentHost
{
public:
    virtual ~GenericAppDocumentHost() = default;

    // Host sessions: 0 answers whether none runs; 1 whether one of the host types 1, 2,
    // 3, 4, 8, 9, 10 or 11 runs; 7 whether the host type is 5, 6 or 7; any other value
    // whether the session's host type equals it.
    virtual bool isHost (int type) const = 0;
    // An integer of the main settings file, or defaultValue when the key is missing.
    virtual int getIntSetting (const juce::String& key, int defaultValue) const = 0;
    // The layer stack shown in the view; null while there is none.
    virtual LayerManager* getLayerManager() const = 0;
    // Recomposites the stack inside region (document pixels) and redraws it; nothing
    // while a background render runs. duringGesture is true while a placement is being
    // dragged or nudged.
    virtual void refreshDocumentRegion (const SxRect& region, bool duringGesture) = 0;
};
