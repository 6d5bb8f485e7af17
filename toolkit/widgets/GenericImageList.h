#pragma once

#include "toolkit/core/SxComponent.h"

#include <functional>
#include <memory>

// The slide-out thumbnail chooser as the toolkit sees it. The chooser itself sits above
// the toolkit; it installs a factory here at start-up, and the toolkit's composite
// controls make their lists through create.
class GenericImageList : public SxComponent
{
public:
    GenericImageList() : SxComponent ("ImageListMainComponent") {}
    ~GenericImageList() override = default;

    // The items: with an empty database name, the resource-archive group of that name.
    virtual void setSource (const juce::String& sourceName, const juce::String& databaseName) = 0;
    virtual void setContentColumns (int columns) = 0;
    virtual void setThumbnailCellSize (int pixels) = 0;
    virtual void setPanelTitle (const juce::String& title) = 0;
    // The content panel is a separate component the list owns.
    virtual void setPanelOwned (bool owned) = 0;
    // Each item shows its number badge.
    virtual void setShowNumbers (bool show) = 0;
    // The selected item is framed by the selection marker.
    virtual void setShowSelectionFrame (bool show) = 0;
    virtual void refresh() = 0;
    virtual void selectItem (int index) = 0;
    virtual void selectItemByName (const juce::String& name) = 0;

    // The two flags, the panel bounds expression and the last flag of the chooser's
    // constructor.
    using Factory = std::function<std::unique_ptr<GenericImageList> (bool, bool, const juce::String&, bool)>;

    // Installs the chooser's factory (an empty one restores the inert stand-in).
    static void installFactory (Factory factory);
    // A new list from the installed factory; an inert stand-in (no items) while none is
    // installed.
    static std::unique_ptr<GenericImageList> create (bool first, bool second, const juce::String& panelBounds, bool last);
};
