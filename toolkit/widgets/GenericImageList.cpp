#include "toolkit/widgets/GenericImageList.h"

namespace
{
// Keeps the controls usable before the chooser is installed (and in tools without it).
class InertImageList : public GenericImageList
{
public:
    void setSource (const juce::String&, const juce::String&) override {}
    void setContentColumns (int) override {}
    void setThumbnailCellSize (int) override {}
    void setPanelTitle (const juce::String&) override {}
    void setPanelOwned (bool) override {}
    void setShowNumbers (bool) override {}
    void setShowSelectionFrame (bool) override {}
    void refresh() override {}
    void selectItem (int) override {}
    void selectItemByName (const juce::String&) override {}
};

GenericImageList::Factory& installedFactory()
{
    static GenericImageList::Factory factory;
    return factory;
}
}

void GenericImageList::installFactory (Factory factory)
{
    installedFactory() = std::move (factory);
}

std::unique_ptr<GenericImageList> GenericImageList::create (bool first, bool second, const juce::String& panelBounds,
                                                            bool last)
{
    if (auto& factory = installedFactory())
        if (auto list = factory (first, second, panelBounds, last))
            return list;
    return std::make_unique<InertImageList>();
}
