// The keys of a saved layer stack and of layer presets, and the loaders that rebuild them.

#include "layers/LayerManager.h"
#include "layers/LayerRegistry.h"

#include "foundation/data/SharedHelpers.h"
#include "platform/SystemLog.h"

namespace
{
// The second sub-layer of layer 3 gets "3Sub1", so its class is stored under
// "SubLayerClassName3Sub1". Sub-layers count from 0; layers count from 1 in a stack and from 0 in
// a preset.
juce::String subKey (const juce::String& layerNumber, int sub)
{
    return layerNumber + "Sub" + juce::String (sub);
}

// The two forms are not interchangeable: readSettings must be given the same nested flag that was
// used here.
void writeSettings (SxPropertySet& set, const juce::String& key, const SxPropertySet& settings, bool nested)
{
    if (nested)
    {
        set.addChildSet (settings, key);
        return;
    }
    auto xml = settings.createXml ("Effect");
    set.setValue (key, xml.get());
}

// The set's XML form names its own root, so any element that parses is taken.
bool readXmlSettings (const SxPropertySet& set, const juce::String& key, SxPropertySet& settings)
{
    auto xml = set.getXmlValue (key);
    if (xml == nullptr)
        return false;
    settings.restoreFromXml (*xml);
    return true;
}

// A nested read reports success whatever the child set holds; only the XML form can return false.
bool readSettings (const SxPropertySet& set, const juce::String& key, bool nested, SxPropertySet& settings)
{
    if (nested)
    {
        settings = set.getChildSet (key);
        return true;
    }
    return readXmlSettings (set, key, settings);
}

// juce::PropertySet offers its pairs only through a non-const accessor; this only reads.
int numValues (const SxPropertySet& set)
{
    return const_cast<SxPropertySet&> (set).getAllProperties().size();
}

// A stored count limited to what the set can hold: every stored entry has at least one
// value, so a count above the number of values is damage, not data.
int boundedCount (const SxPropertySet& set, const juce::String& key)
{
    // In a set of 12 values a stored 1000 becomes 12 and a negative count becomes 0. The bound
    // only limits the loops; it does not prove that each entry exists, so the loaders still check
    // every one.
    const int stored = set.getIntValue (key, 0);
    return juce::jlimit (0, numValues (set), stored);
}

void saveSubLayers (SxPropertySet& set, const Layer& layer, const juce::String& number,
                    const LayerSettingsContext& context)
{
    const auto& subs = layer.getSubLayers();
    set.setIntValue ("SubLayerCount" + number, (int) subs.size());
    for (size_t j = 0; j < subs.size(); ++j)
    {
        const auto suffix = subKey (number, (int) j);
        set.setStringValue ("SubLayerClassName" + suffix, getClassNameOf (*subs[j]));
        SxPropertySet settings;
        subs[j]->saveSettings (settings, context);
        // Sub-layer settings are written as XML even in an undo snapshot, because loadSubLayer
        // reads only that form.
        writeSettings (set, "SubLayerEffectDictionary" + suffix, settings, false);
    }
}

// One layer's entry of a stack or preset: its class, its settings and its sub-layers.
void saveLayerEntry (SxPropertySet& set, Layer& layer, const juce::String& number,
                     const LayerSettingsContext& context, bool nested)
{
    set.setStringValue ("ClassName" + number, getClassNameOf (layer));
    SxPropertySet settings;
    layer.saveSettings (settings, context);
    writeSettings (set, "EffectDictionary" + number, settings, nested);
    saveSubLayers (set, layer, number, context);
}

// A new layer of the entry's stored class, in manager's stack; null for an unknown class.
std::unique_ptr<Layer> createStoredLayer (const SxPropertySet& set, const juce::String& number, LayerManager& manager,
                                          LayerCallback* layerCallback)
{
    // The layer is not in the stack yet. The caller loads its settings and appends it, and a
    // caller that gives up before that destroys it.
    auto layer = createLayerByClassName (set.getValue ("ClassName" + number));
    if (layer != nullptr)
    {
        layer->setLayerManager (&manager);
        layer->setLayerCallback (layerCallback);
    }
    return layer;
}
}

int LayerManager::getLayerLimit() const
{
    // A callback may return -1, which both loaders treat as no limit.
    return callback != nullptr ? callback->getMaxLayerCount() : 10;
}

int LayerManager::countStoredLayers (const SxPropertySet& set)
{
    return boundedCount (set, "LayerCount");
}

void LayerManager::saveLayers (SxPropertySet& set, const LayerSettingsContext& context)
{
    // The layer at index 0 is not stored: a stack of 4 gives a count of 3 and keys numbered 1 to
    // 3. jmax covers an empty stack.
    set.setIntValue ("LayerCount", juce::jmax (0, (int) layers.size() - 1));
    set.setIntValue ("SelectedLayer", getSelectedLayerIndex());

    // Stays -1 unless the selected layer is found among its parent's sub-layers.
    int selectedSub = -1;
    if (auto* selectedLayer = getSelectedLayer())
        if (auto* owner = selectedLayer->getParent())
            for (size_t j = 0; j < owner->getSubLayers().size(); ++j)
                if (owner->getSubLayers()[j].get() == selectedLayer)
                    selectedSub = (int) j;
    set.setIntValue ("SelectedSubLayer", selectedSub);

    for (size_t i = 1; i < layers.size(); ++i)
    {
        saveLayerEntry (set, *layers[i], juce::String ((int) i), context, context.nested);
    }
}

// Either reloads the existing layers in place or deletes everything above index 0 and rebuilds it
// from the set. Only the rebuild looks at notify; the reload in place always reports the change.
void LayerManager::loadLayers (const SxPropertySet& set, LayerCallback* layerCallback,
                               const LayerSettingsContext& context, bool notify)
{
    const int selected = set.getIntValue ("SelectedLayer", -1);
    const int storedCount = set.getIntValue ("LayerCount", 0);
    const int selectedSub = set.getIntValue ("SelectedSubLayer", -1);

    int count = boundedCount (set, "LayerCount");
    const int limit = getLayerLimit();
    // With a limit of 10 and 12 stored layers the first 10 are loaded. count then differs from
    // storedCount, which also rules out the reload in place.
    if (limit >= 0 && count > limit)
    {
        platform::writeToSystemLog ("layer stack: " + juce::String (storedCount) + " layers stored, loading the first "
                                    + juce::String (limit));
        count = limit;
    }

    // The reload in place reads only the layers' own settings and would leave sub-layers as they
    // were. One that is selected, present in the current stack or counted in the set therefore
    // forces the rebuild.
    bool subLayersInvolved = selectedSub >= 0;
    for (auto& l : layers)
        subLayersInvolved = subLayersInvolved || ! l->getSubLayers().empty();
    for (int i = 1; i <= count && ! subLayersInvolved; ++i)
        subLayersInvolved = set.getIntValue ("SubLayerCount" + juce::String (i), 0) > 0;

    // Undo of a change inside the same stack: reload in place, keeping every layer object.
    const int active = set.getIntValue ("ActiveUndoLayer", -1);
    // Stored entries are matched to layers by index, so the number of layers and the selection
    // must agree. A set without "ActiveUndoLayer" gives -1 here and is rebuilt.
    if (context.nested && ! subLayersInvolved && storedCount == count && (int) layers.size() == count + 1
        && getSelectedLayerIndex() == selected && active > 0 && active < (int) layers.size())
    {
        // All classes are compared before any settings are loaded, so a mismatch falls through to
        // the rebuild with no layer half changed.
        bool sameClasses = true;
        for (int i = 1; i <= count && sameClasses; ++i)
            sameClasses = set.getValue ("ClassName" + juce::String (i)) == getClassNameOf (*layers[(size_t) i]);

        if (sameClasses)
        {
            for (int i = 1; i <= count; ++i)
            {
                auto* layer = layers[(size_t) i].get();
                auto stored = set.getChildSet ("EffectDictionary" + juce::String (i));
                if (i != active)
                {
                    // Another layer's recorded change (a visibility toggle, randomise-all)
                    // must be undone too; unchanged layers keep their caches.
                    SxPropertySet current;
                    // Saved under the same context as the load, so that the result has the form of
                    // a snapshot and equal settings compare equal.
                    layer->saveSettings (current, context);
                    if (current.getAllProperties() == stored.getAllProperties())
                        continue;
                }
                layer->loadSettings (stored, context);
                invalidateLayer (layer, false);
            }
            notifyLayersChanged (nullptr);
            return;
        }
    }

    // Index 0 stays in place, matching saveLayers, which does not store it.
    while (layers.size() > 1)
        deleteAt ((int) layers.size() - 1);

    // Kept as a pointer because a skipped entry shifts the later ones: if entry 2 is dropped,
    // stored layer 4 lands at index 3.
    Layer* toSelect = nullptr;
    for (int i = 1; i <= count; ++i)
    {
        const juce::String number (i);
        auto layer = createStoredLayer (set, number, *this, layerCallback);
        if (layer == nullptr)
            continue;

        SxPropertySet settings;
        if (! readSettings (set, "EffectDictionary" + number, context.nested, settings))
        {
            platform::writeToSystemLog ("layer stack: settings of layer " + number + " are missing or damaged; skipped");
            continue;
        }
        layer->loadSettings (settings, context);
        layer->setLayerManager (this);

        if (i == selected)
            toSelect = layer.get();
        const int subCount = boundedCount (set, "SubLayerCount" + number);
        for (int j = 0; j < subCount; ++j)
        {
            auto* sub = loadSubLayer (set, subKey (number, j), *layer, context);
            // A sub-layer that could not be loaded leaves its parent as the layer to select.
            if (sub != nullptr && i == selected && j == selectedSub)
                toSelect = sub;
        }
        appendLayer (std::move (layer));
    }

    // Selection waits until the layers are in the stack. If the stored choice was skipped or there
    // was none, the last layer is selected.
    if (toSelect != nullptr)
        selectLayer (toSelect, true);
    else if (layers.size() > 1)
        selectLayer (layers.back().get(), true);

    if (notify)
        notifyLayersChanged (nullptr);
}

// The chosen layers are renumbered from 0 without gaps, as appendLayersFromPreset reads them:
// layers 2 and 5 become entries 0 and 1. Index 0 of the stack is never included.
void LayerManager::saveSelectedLayers (SxPropertySet& set)
{
    std::vector<Layer*> chosen;
    for (size_t i = 1; i < layers.size(); ++i)
        if (layers[i]->isSelected() && layers[i]->isSavable())
            chosen.push_back (layers[i].get());

    set.setIntValue ("LayerCount", (int) chosen.size());
    const LayerSettingsContext context;
    for (size_t k = 0; k < chosen.size(); ++k)
    {
        saveLayerEntry (set, *chosen[k], juce::String ((int) k), context, false);
    }
}

bool LayerManager::appendLayersFromPreset (const SxPropertySet& set, LayerCallback* layerCallback, bool notify)
{
    const int stored = juce::jmax (0, set.getIntValue ("LayerCount", 0));
    const int limit = getLayerLimit();
    const int above = juce::jmax (0, (int) layers.size() - 1);
    // The preset is refused as a whole before the stack is touched: with a limit of 10 and 8
    // layers above index 0, 2 more fit and 3 do not. The sum is made in 64 bits because a stored
    // count near the int maximum would overflow.
    if (limit != -1 && (juce::int64) above + stored > limit)
        return false;

    const LayerSettingsContext context;
    const int count = boundedCount (set, "LayerCount");
    for (int k = 0; k < count; ++k)
    {
        const juce::String number (k);
        auto layer = createStoredLayer (set, number, *this, layerCallback);
        if (layer == nullptr)
            continue;

        SxPropertySet settings;
        // Unlike in loadLayers, a layer whose settings cannot be read is still appended, with the
        // settings it was created with and no stored sub-layers.
        if (readXmlSettings (set, "EffectDictionary" + number, settings))
        {
            layer->loadSettings (settings, context);
            const int subCount = boundedCount (set, "SubLayerCount" + number);
            for (int j = 0; j < subCount; ++j)
                loadSubLayer (set, subKey (number, j), *layer, context);
        }
        appendLayer (std::move (layer));
    }

    // If every entry was skipped, this selects the layer that was already last.
    if (layers.size() > 1)
        selectLayer (layers.back().get(), true);
    if (notify)
        notifyLayersChanged (nullptr);
    return true;
}

Layer* LayerManager::loadSubLayer (const SxPropertySet& set, const juce::String& keySuffix, Layer& parent,
                                   const LayerSettingsContext& context)
{
    SxPropertySet settings;
    if (! readXmlSettings (set, "SubLayerEffectDictionary" + keySuffix, settings))
        return nullptr;

    auto created = createLayerByClassName (set.getValue ("SubLayerClassName" + keySuffix));
    // The cast gives null for a null pointer too, so this one test covers an unknown class and a
    // class that is not a sub-layer. A layer of the wrong type is freed on return.
    if (dynamic_cast<SubLayer*> (created.get()) == nullptr)
        return nullptr;

    created->loadSettings (settings, context);
    // Taken before the move empties created. The parent owns the sub-layer from then on, so the
    // caller must not delete the returned pointer.
    auto* raw = created.get();
    parent.addSubLayer (std::move (created));
    return raw;
}
