// The add-layer menu's groups and the layers made from their prototypes.
#include "app/GenericAppComponent.h"

#include "foundation/data/EmbeddedImages.h"
#include "layers/Layer.h"
#include "layers/LayerManager.h"
#include "layers/StaticImageLayer.h"
#include "panels/layers/LayerController.h"
#include "toolkit/widgets/SxPopoverComboBox.h"
#include "platform/SystemLog.h"

namespace
{
// Yields a null image when the resource is missing, empty or cannot be decoded, so a group can end
// up with no icon but is still created.
juce::Image loadGroupIcon()
{
    int size = 0;
    const char* data = BinaryData::getNamedResource ("icon_png", size);
    if (data == nullptr || size <= 0)
        return {};
    auto image = juce::ImageFileFormat::loadFrom (data, (size_t) size);
    if (! image.isValid())
        return {};
    // Both sides are forced to 128, so a source that is not square is stretched rather than
    // padded.
    return image.rescaled (128, 128, juce::Graphics::mediumResamplingQuality);
}
}

// The new group becomes the current one, so prototypes registered next go into it until another
// group is added or selected. Names are not checked for duplicates, and selectLayerGroupByName
// finds only the first of two equal ones.
void GenericAppComponent::addLayerGroup (const juce::String& name, const juce::Image& icon)
{
    LayerMenuGroup group;
    group.name = name;
    group.icon = icon;
    layerMenuGroups.push_back (std::move (group));
    currentLayerGroup = (int) layerMenuGroups.size() - 1;
}

// Only the pointer is stored, so the prototype must outlive its group entry. A null prototype is
// ignored and creates no group.
void GenericAppComponent::registerLayerPrototype (const Layer* prototype)
{
    if (prototype == nullptr)
        return;
    // A program that registers prototypes without adding a group first gets one default group,
    // named after the product. This also gives currentLayerGroup a valid value before it is used
    // as an index below.
    if (layerMenuGroups.empty())
        addLayerGroup (getProductName(), loadGroupIcon());
    layerMenuGroups[(size_t) currentLayerGroup].prototypes.push_back (prototype);
}

// Icons come in group order, null images included, so position i here, in getLayerGroupNames and
// in selectLayerGroup means the same group.
juce::Array<juce::Image> GenericAppComponent::getLayerGroupIcons() const
{
    juce::Array<juce::Image> icons;
    for (const auto& g : layerMenuGroups)
        icons.add (g.icon);
    return icons;
}

juce::StringArray GenericAppComponent::getLayerGroupNames() const
{
    juce::StringArray names;
    for (const auto& g : layerMenuGroups)
        names.add (g.name);
    return names;
}

// The comparison is exact and case-sensitive. A name that matches nothing falls back to index 0,
// the first group.
void GenericAppComponent::selectLayerGroupByName (const juce::String& name, int typeIndex, bool flag)
{
    int index = 0;
    for (int i = 0; i < (int) layerMenuGroups.size(); ++i)
        if (layerMenuGroups[(size_t) i].name == name)
        {
            index = i;
            break;
        }
    selectLayerGroup (index, typeIndex, flag);
}

void GenericAppComponent::selectLayerGroup (int index, int typeIndex, bool flag)
{
    if (layerMenuGroups.empty())
        return;
    // Clamped first: an index out of range must not pass as a different group.
    index = juce::jlimit (0, (int) layerMenuGroups.size() - 1, index);
    // With three groups, an index of 7 has become 2 by now; if group 2 is already current, nothing
    // is saved and no layer is added, whatever typeIndex says.
    if (index == currentLayerGroup)
        return;
    currentLayerGroup = index;
    if (auto* settings = getSettings())
        settings->setValue ("LastCategory", currentLayerGroup);
    // The result is ignored: the group change and the saved setting stand even when no layer can
    // be added.
    selectLayerType (typeIndex, flag);
}

// Starting a timer that is already running resets its countdown, so a burst of calls leads to one
// callback, 500 ms after the last.
void GenericAppComponent::restartPresetPreviews()
{
    startTimer (presetPreviewsTimerId, 500);
}

void GenericAppComponent::fillAddLayerMenu (SxPopoverComboBox* popover)
{
    if (popover == nullptr)
        return;
    // A single group needs no heading. Headings are added as ordinary items, so with several
    // groups an item's position is not a prototype's index, and addLayerMenuItemChosen looks the
    // choice up by its text instead.
    const bool headers = layerMenuGroups.size() > 1;
    for (const auto& g : layerMenuGroups)
    {
        if (headers)
            popover->addItem (g.name, 18, juce::Colour (0xff00edff));
        for (auto* p : g.prototypes)
            popover->addItem (p->getTypeName(), 14, juce::Colour (0xfffafafa));
    }
}

// If two prototypes share a type name, the first in group order is used. A heading whose text
// equals no type name matches nothing and leaves the layers alone.
void GenericAppComponent::addLayerMenuItemChosen (SxPopoverComboBox* popover, int index)
{
    if (popover == nullptr || layerManager == nullptr || workingPhoto == nullptr)
        return;
    const auto text = popover->getItemText (index);
    for (const auto& g : layerMenuGroups)
        for (auto* p : g.prototypes)
            if (p->getTypeName() == text)
            {
                if (atLayerLimit())
                    return;
                auto layer = createLayerFromPrototype (*p);
                // Taken before the move below, which leaves the unique_ptr empty.
                auto* added = layer.get();
                if (layerController != nullptr)
                    layerController->addLayerItem (std::move (layer), -1);
                else
                    layerManager->appendLayer (std::move (layer));
                added->notifyChanged();
                if (isShowing())
                    grabKeyboardFocus();
                return;
            }
}

// Null when there are no groups. The pointer refers into the vector, so don't keep it across
// addLayerGroup, which may reallocate the storage.
const LayerMenuGroup* GenericAppComponent::getCurrentLayerGroup() const
{
    if (layerMenuGroups.empty())
        return nullptr;
    return &layerMenuGroups[(size_t) juce::jlimit (0, (int) layerMenuGroups.size() - 1, currentLayerGroup)];
}

// Works on a clone, leaving the prototype untouched, and connects it to this component. The caller
// owns the result and must still add it to the stack.
std::unique_ptr<Layer> GenericAppComponent::createLayerFromPrototype (const Layer& prototype)
{
    auto layer = prototype.clone();
    layer->randomizeSettings();
    layer->setLayerManager (layerManager.get());
    layer->setLayerCallback (this);
    layer->releaseRenderCaches (workingPhoto.get());
    layer->setNeedsRender (true);
    return layer;
}

// One layer is left out of the count. With a limit of 5, a stack of 5 layers counts as 4 and may
// grow, while a stack of 6 counts as 5 and may not. A negative limit means no limit. Callers check
// layerManager for null first, and reaching the limit is logged.
bool GenericAppComponent::atLayerLimit() const
{
    const int limit = getLayerLimit();
    if (limit < 0 || layerManager->getNumLayers() - 1 < limit)
        return false;
    platform::writeToSystemLog ("The layer limit of " + juce::String (limit) + " is reached; no layer added");
    return true;
}

// Appends straight to the manager, without going through layerController or changing the selection
// here. The returned pointer does not own the layer; it is null when nothing was added.
Layer* GenericAppComponent::insertLayer (const Layer& prototype, bool notify)
{
    if (layerManager == nullptr || atLayerLimit())
        return nullptr;
    auto layer = createLayerFromPrototype (prototype);
    auto* inserted = layer.get();
    layerManager->appendLayer (std::move (layer));
    layerManager->invalidateLayer (inserted, notify);
    return inserted;
}

bool GenericAppComponent::selectLayerType (int index, bool notify)
{
    const auto* group = getCurrentLayerGroup();
    if (group == nullptr || layerManager == nullptr || index < 0 || index >= (int) group->prototypes.size())
        return false;
    // Layers are added only on top of a StaticImageLayer at index 0.
    if (layerManager->getNumLayers() == 0 || dynamic_cast<StaticImageLayer*> (layerManager->getLayer (0)) == nullptr)
        return false;
    if (atLayerLimit())
        return false;
    // Every refusal has returned by now, so a false result means the stack and the selection were
    // left as they were.
    forgetShownControls (false);
    if (auto* selected = layerManager->getSelectedLayer())
        selected->destroyControls();
    // Covers all groups, not just the current one. The prototypes are held as const, hence the
    // cast.
    for (const auto& g : layerMenuGroups)
        for (auto* p : g.prototypes)
            const_cast<Layer*> (p)->releaseRenderBuffers();
    setCurrentTool (nullptr);

    auto layer = createLayerFromPrototype (*group->prototypes[(size_t) index]);
    auto* added = layer.get();
    layerManager->appendLayer (std::move (layer));
    layerManager->selectLayer (added, true);
    layerManager->invalidateLayer (added, notify);
    layerSelected (added);
    layerStackReplaced();
    return true;
}
