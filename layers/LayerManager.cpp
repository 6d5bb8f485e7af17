/*
 * Keeps a picture's layers in drawing order and composites them from the photo upwards. Edits to
 * the stack go through a few index helpers that map a sub-layer to its top-level owner first,
 * because the stack itself holds top-level layers. Invalidation sets needs-render marks on a
 * changed layer and on the dependent ones above it, then tells the callback. renderLayers walks
 * the stack once, handing the composite from layer to layer in a LayerRenderInfo, and walks it
 * again if a layer processes the final image. Selection is stored as flags in the layers, so each
 * query scans for it.
 */
#include "layers/LayerManager.h"

#include "foundation/image/SxImageRgbaBytes.h"

namespace
{
// Times one layer's turn in the compositing loop into its entry.
struct LayerTurn
{
    // The clock starts here and stops in the destructor, so an early return inside the turn is
    // still timed. The time is added rather than assigned because a layer can have two turns in
    // one render, its own and its final-image step.
    explicit LayerTurn (LayerManager::LayerTime& t) : time (t) {}
    ~LayerTurn() { time.seconds += secondsSinceTicks (start); }

    LayerManager::LayerTime& time;
    const juce::int64 start = juce::Time::getHighResolutionTicks();
};
}

LayerManager::LayerManager() = default;

LayerManager::~LayerManager()
{
    // Members are destroyed in reverse order of declaration, which would end the shared settings
    // and their lock before the layers. Clearing first lets the layers go while the manager they
    // were given is still whole.
    layers.clear();
}

void LayerManager::broadcastResetToDefaults()
{
    for (auto& layer : layers)
        layer->resetToDefaults();
}

void LayerManager::broadcastRandomize()
{
    for (auto& layer : layers)
        layer->randomizeSettings();
}

void LayerManager::broadcastRandomizeAll()
{
    for (auto& layer : layers)
        layer->randomizeAllSettings();
}

void LayerManager::rescaleLayersForImage (const SxImageRgbaBytes* from, const SxImageRgbaBytes* to)
{
    for (auto& layer : layers)
    {
        layer->rescaleForImage (from, to);
        layer->beginHighResolution (from, to);
    }
}

void LayerManager::restoreLayerScale (const SxImageRgbaBytes* from, const SxImageRgbaBytes* to)
{
    for (auto& layer : layers)
    {
        layer->restoreScaleForImage (from, to);
        layer->endHighResolution (from, to);
    }
}

// Sub-layers are not in the stack, so findLayer would report one as absent. Callers that need an
// index climb to the root here first; null stays null.
Layer* LayerManager::topLevelOf (Layer* layer) const
{
    while (layer != nullptr && layer->getParent() != nullptr)
        layer = layer->getParent();
    return layer;
}

Layer* LayerManager::getLayer (int index) const noexcept
{
    return juce::isPositiveAndBelow (index, (int) layers.size()) ? layers[(size_t) index].get() : nullptr;
}

// Takes ownership and drops a null layer. The position is clamped, so 7 in a stack of three
// appends at 3. Nothing is marked for rendering here; that is left to the caller.
void LayerManager::insertAt (std::unique_ptr<Layer> layer, int position)
{
    if (layer == nullptr)
        return;
    layer->setLayerManager (this);
    position = juce::jlimit (0, (int) layers.size(), position);
    layers.insert (layers.begin() + position, std::move (layer));
}

void LayerManager::addLayer (std::unique_ptr<Layer> layer)
{
    // With index 2 selected in a stack of five the new layer lands at 3. If the selection is a
    // sub-layer, its owner's index counts, so the new layer goes above the whole group.
    auto* selectedLayer = topLevelOf (getSelectedLayer());
    const int p = findLayer (selectedLayer);
    // A selection outside the stack (a stale pointer from an earlier stack) appends on top.
    if (selectedLayer == nullptr || p >= (int) layers.size())
        insertAt (std::move (layer), (int) layers.size());
    else
        insertAt (std::move (layer), p + 1);
}

std::vector<Layer*> LayerManager::getLayers() const
{
    std::vector<Layer*> result;
    for (auto& layer : layers)
        result.push_back (layer.get());
    return result;
}

// Compare the answer with the stack size before using it as an index. Loops that start above the
// result simply do not run for an absent layer.
int LayerManager::findLayer (const Layer* layer) const
{
    for (size_t i = 0; i < layers.size(); ++i)
        if (layers[i].get() == layer)
            return (int) i;
    return (int) layers.size();
}

// An exclusive call with null clears the whole selection, sub-layers included. A non-exclusive
// call only adds to it. The callback hears of either, even when no flag changed.
void LayerManager::selectLayer (Layer* layer, bool exclusive)
{
    if (exclusive)
    {
        for (auto& l : layers)
        {
            l->setSelected (l.get() == layer);
            for (auto& sub : l->getSubLayers())
                sub->setSelected (sub.get() == layer);
        }
    }
    else if (layer != nullptr)
    {
        layer->setSelected (true);
    }
    if (callback != nullptr)
        callback->selectionChanged();
}

// With others false this deselects just the given layer; with others true it keeps that layer's
// flag as it is and clears the other top-level ones. Unlike selectLayer it does not call
// selectionChanged.
void LayerManager::deselectOthers (Layer* layer, bool others)
{
    if (! others)
    {
        if (layer != nullptr)
            layer->setSelected (false);
        return;
    }
    for (auto& l : layers)
        if (l.get() != layer)
            l->setSelected (false);
}

// Each layer is checked before its own sub-layers, and then the walk moves up. A selected
// sub-layer of layer 1 is therefore found before a selected layer 2.
Layer* LayerManager::getSelectedLayer() const
{
    for (auto& l : layers)
    {
        if (l->isSelected())
            return l.get();
        for (auto& sub : l->getSubLayers())
            if (sub->isSelected())
                return sub.get();
    }
    return nullptr;
}

// An answer of 0 can mean the photo or no selection, so ask getSelectedLayer when the difference
// matters.
int LayerManager::getSelectedLayerIndex() const
{
    auto* selectedLayer = topLevelOf (getSelectedLayer());
    if (selectedLayer == nullptr)
        return 0;
    const int p = findLayer (selectedLayer);
    return p < (int) layers.size() ? p : 0;
}

// Lists top-level layers only; a selected sub-layer is reported by getSelectedLayer but not here.
std::vector<Layer*> LayerManager::getSelectedLayers() const
{
    std::vector<Layer*> result;
    for (auto& l : layers)
        if (l->isSelected())
            result.push_back (l.get());
    return result;
}

Layer* LayerManager::findCanvasLayer() const
{
    for (size_t i = 1; i < layers.size(); ++i)
        if (layers[i]->isCanvasLayer())
            return layers[i].get();
    return nullptr;
}

// The bottom here means index 1, just above the photo. A stack of photo, A, B, canvas becomes
// photo, canvas, A, B, and the order of the others is kept.
void LayerManager::moveCanvasLayerToBottom()
{
    if (layers.size() > 1 && layers[1]->isCanvasLayer())
        return;
    for (size_t i = 2; i < layers.size(); ++i)
    {
        if (layers[i]->isCanvasLayer())
        {
            // The pointer is moved out before the erase, which would otherwise delete the layer.
            auto canvas = std::move (layers[i]);
            layers.erase (layers.begin() + (long) i);
            layers.insert (layers.begin() + 1, std::move (canvas));
            return;
        }
    }
}

bool LayerManager::anyVisibleAbove (const Layer* layer) const
{
    if (layer == nullptr)
        return false;
    // A sub-layer is judged from its owner's place. A layer outside the stack gives p equal to the
    // size, so the loop is skipped and the answer is false.
    const int p = findLayer (topLevelOf (const_cast<Layer*> (layer)));
    for (size_t i = (size_t) p + 1; i < layers.size(); ++i)
        if (layers[i]->isVisible())
            return true;
    return false;
}

void LayerManager::markAllNeedRender()
{
    for (auto& l : layers)
        l->setNeedsRender (true);
}

// In a stack of five, invalidating index 2 when only 4 depends on what lies below marks 2 and 4;
// layer 3 keeps its image.
void LayerManager::invalidateLayer (Layer* layer, bool notify)
{
    if (layer == nullptr)
        return;
    layer = topLevelOf (layer);
    const int p = findLayer (layer);
    for (int i = (int) layers.size() - 1; i >= p; --i)
    {
        auto* l = layers[(size_t) i].get();
        if (l == layer || l->getDependsOnBelow())
            l->setNeedsRender (true);
    }
    // Covers a layer that is not in the stack, for which the loop above runs zero times.
    layer->setNeedsRender (true);
    if (notify)
        notifyLayersChanged (nullptr);
}

bool LayerManager::invalidateLayersAbove (Layer* layer, bool notify)
{
    if (layer == nullptr)
        return false;
    // A sub-layer contributes to its owner's image, so the owner itself is marked as well and the
    // answer is true without looking further. For a top-level layer, the layer itself is left
    // unmarked.
    if (layer->getParent() != nullptr)
    {
        invalidateLayer (topLevelOf (layer), notify);
        return true;
    }
    bool anything = false;
    const int p = findLayer (layer);
    for (int i = (int) layers.size() - 1; i > p; --i)
    {
        auto* l = layers[(size_t) i].get();
        if (l->getDependsOnBelow())
        {
            l->setNeedsRender (true);
            anything = true;
        }
        else
        {
            // A layer that does not depend on those below is not marked, but one already waiting
            // to render still counts towards the answer.
            anything = anything || l->needsRender();
        }
    }
    if (notify)
        notifyLayersChanged (nullptr);
    return anything;
}

void LayerManager::notifyLayersChanged (const SxRect* region)
{
    if (callback != nullptr)
        callback->layersChanged (true, region);
}

// The copy serves the next renderLayers call alone and replaces all the values that call would
// have set up. A second call before that render overwrites the first.
void LayerManager::setPendingRenderInfo (const LayerRenderInfo& info)
{
    pendingRenderInfo = std::make_unique<LayerRenderInfo> (info);
}

SxRef<SxImageRgbaBytes> LayerManager::renderLayers (const SxRect* region, bool copyResult)
{
    LayerRenderInfo info;
    info.resolutionFactor = callback != nullptr ? callback->getResolutionFactor() : 1.0f;
    info.highResolution = highResolution;

    if (pendingRenderInfo != nullptr)
    {
        info = *pendingRenderInfo;
        pendingRenderInfo.reset();
    }

    lastLayerTimes.clear();
    if (layers.empty())
        return nullptr;
    // However the render ends, no layer's work outlives it: the layers may change after it.
    struct FinishedWork
    {
        const std::vector<std::unique_ptr<Layer>>& stack;
        ~FinishedWork()
        {
            for (auto& layer : stack)
                layer->finishRenderWork();
        }
    } finishedWork { layers };
    // Every entry is created before the first turn starts, because LayerTurn holds a reference
    // into this vector and growth would invalidate it. Entry i belongs to layers[i].
    for (auto& layer : layers)
    {
        lastLayerTimes.push_back ({ layer->getTypeName(), 0.0 });
        layer->getRenderSteps().clear();
    }

    auto* base = layers.front().get();
    if (region != nullptr)
    {
        info.dirtyRect = *region;
    }
    else
    {
        // The photo's size is needed before the real pass, so it is asked for with a copy and info
        // stays as it was. A 1024 by 768 photo gives SxRect (0, 0, 1023, 767).
        LayerRenderInfo probe = info;
        auto* photo = base->getRenderedImage (probe);
        if (photo == nullptr)
            return nullptr;
        info.dirtyRect = SxRect (0.0f, 0.0f, (float) (photo->width - 1), (float) (photo->height - 1));
    }

    bool anyFinal = false;
    for (size_t i = 1; i < layers.size(); ++i)
        anyFinal = anyFinal || layers[i]->processesFinalImage();

    // Freeing needs at least two effect layers: the tests for i >= 2 below keep the photo's own
    // buffers out of it.
    const bool saveMemory = layers.size() > 2 && info.highResolution;
    auto takesPart = [] (const Layer& l) { return l.isVisible() || l.rendersWhenHidden(); };
    // A full-size render of a tall stack frees a buffer of the layer below once the layer
    // above has its own, but never the image the loop still runs on (a layer above may
    // have failed).
    using Buffer = SxImageRgbaBytes* (Layer::*)() const noexcept;
    auto releaseBelow = [&] (size_t i, Buffer buffer, void (Layer::*release)())
    {
        auto& below = *layers[i - 1];
        const auto& above = *layers[i];
        const auto* kept = (below.*buffer)();
        if (kept != nullptr && (above.*buffer)() != nullptr && kept != info.runningComposite)
            (below.*release)();
    };

    *base->getRenderInfo() = info;
    SxImageRgbaBytes* photo = nullptr;
    {
        const LayerTurn turn (lastLayerTimes.front());
        photo = base->getRenderedImage (info);
    }
    if (photo == nullptr)
        return nullptr;
    *base->getRenderInfo() = info;
    info.baseOutput = photo;
    info.runningComposite = photo;

    int lastRendered = 0;
    for (size_t i = 1; i < layers.size(); ++i)
    {
        auto& layer = *layers[i];
        // Each layer, hidden or not, receives its own copy of the state reached so far. Changes a
        // layer makes to its copy do not travel upwards; only the image it returns does.
        auto& own = *layer.getRenderInfo();
        own = info;
        const LayerTurn turn (lastLayerTimes[i]);
        if (takesPart (layer))
        {
            // A null image leaves the composite alone, so the next layer works on the last image
            // that succeeded. If layer 2 is hidden or fails, layer 3 draws over the image of layer
            // 1.
            if (auto* image = layer.getRenderedImage (own))
            {
                info.runningComposite = image;
                lastRendered = (int) i;
            }
        }

        if (juce::Thread::currentThreadShouldExit())
            return nullptr;

        // The final-image step of the layer below still needs its render buffer.
        if (saveMemory && i >= 2 && takesPart (layer) && ! layers[i - 1]->processesFinalImage())
            releaseBelow (i, &Layer::getRenderBuffer, &Layer::releaseRenderBuffer);
    }

    // The second pass starts only when the whole stack is composited. Each final-image step
    // receives the result of the one before it, and null again means no change.
    if (anyFinal)
    {
        for (size_t i = 1; i < layers.size(); ++i)
        {
            auto& layer = *layers[i];
            if (! takesPart (layer))
                continue;
            const LayerTurn turn (lastLayerTimes[i]);
            if (layer.processesFinalImage())
                if (auto* image = layer.processFinalImage (info))
                    info.runningComposite = image;
            if (juce::Thread::currentThreadShouldExit())
                return nullptr;

            if (saveMemory && i >= 2)
                releaseBelow (i, &Layer::getAuxiliaryBuffer, &Layer::releaseAuxiliaryBuffer);
        }
    }

    if (! copyResult)
        return SxRef<SxImageRgbaBytes>::share (info.runningComposite);

    // Handing the top layer's buffer over saves copying a full-size picture.
    if (! anyFinal && lastRendered > 0)
    {
        auto& top = *layers[(size_t) lastRendered];
        // A layer may return an image other than its render buffer, so the buffer is given away
        // only if it is the composite itself. With the photo alone, lastRendered is 0 and the
        // clone below leaves the photo with its layer.
        if (top.getRenderBuffer() == info.runningComposite)
            return top.takeRenderBuffer();
    }
    return info.runningComposite->clone();
}

juce::String LayerManager::describeLastLayerTimes() const
{
    juce::StringArray parts;
    for (const auto& t : lastLayerTimes)
        parts.add (t.name + " " + juce::String (t.seconds, 3));
    return parts.joinIntoString (", ");
}

Layer* LayerManager::getFirstEffectLayer() const
{
    return layers.size() > 1 ? layers[1].get() : nullptr;
}

void LayerManager::appendLayer (std::unique_ptr<Layer> layer)
{
    insertAt (std::move (layer), (int) layers.size());
}

void LayerManager::insertLayerAfter (std::unique_ptr<Layer> layer, int index)
{
    // Position 0 is the photo's; nothing goes under it or past the top.
    const int size = (int) layers.size();
    // The inner jmin keeps the limits valid for an empty stack, where the position is 0. With four
    // layers, index -5 gives 1 and index 9 gives 4.
    const int position = juce::jlimit (juce::jmin (1, size), size, index + 1);
    insertAt (std::move (layer), position);
}

void LayerManager::insertLayerBefore (std::unique_ptr<Layer> layer, const Layer* other)
{
    const int p = findLayer (other);
    if (p < (int) layers.size())
        insertAt (std::move (layer), p);
}

void LayerManager::deleteAt (int position)
{
    // Invalidation comes first because it needs the layer still in place. After the erase,
    // position names the layer that was directly above: deleting 2 of five leaves the loop to
    // visit 3 and 2, formerly 4 and 3.
    invalidateLayer (layers[(size_t) position].get(), false);
    layers.erase (layers.begin() + position);
    for (int i = (int) layers.size() - 1; i >= position; --i)
        if (layers[(size_t) i]->getDependsOnBelow())
            layers[(size_t) i]->setNeedsRender (true);
}

void LayerManager::deleteLayer (Layer* layer)
{
    const int p = findLayer (layer);
    if (p < (int) layers.size())
        deleteAt (p);
}

// Unlike deleteLayer, this sets no needs-render marks on the layers above.
std::unique_ptr<Layer> LayerManager::detachLayer (Layer* layer)
{
    const int p = findLayer (layer);
    if (p >= (int) layers.size())
        return {};
    auto detached = std::move (layers[(size_t) p]);
    layers.erase (layers.begin() + p);
    return detached;
}

// Removes index 1 but appends the new layer on top, so photo, A, B becomes photo, B, new. A null
// layer just removes. The result is null if the old layer was deleted or there was none.
std::unique_ptr<Layer> LayerManager::replaceEffectLayer (std::unique_ptr<Layer> layer, bool deleteOld)
{
    std::unique_ptr<Layer> old;
    if (layers.size() > 1)
    {
        if (deleteOld)
        {
            deleteAt (1);
        }
        else
        {
            old = std::move (layers[1]);
            layers.erase (layers.begin() + 1);
        }
    }
    if (layer != nullptr)
    {
        auto* added = layer.get();
        appendLayer (std::move (layer));
        added->setNeedsRender (true);
    }
    return old;
}

std::vector<std::unique_ptr<Layer>> LayerManager::removeAllLayers (bool includeBase, bool deleteThem)
{
    std::vector<std::unique_ptr<Layer>> kept;
    if (includeBase && deleteThem)
    {
        while (! layers.empty())
            deleteAt (0);
        return kept;
    }
    if (includeBase)
    {
        kept = std::move (layers);
        layers.clear();
        return kept;
    }
    if (deleteThem)
    {
        // Working from the top down means no layer is left above the one being deleted, so none is
        // marked in vain.
        while (layers.size() > 1)
            deleteAt ((int) layers.size() - 1);
        return kept;
    }
    while (layers.size() > 1)
    {
        // Layers come off the top, so each goes in at the front: C, then B C, then A B C. The
        // returned list keeps the stack's bottom-to-top order.
        kept.insert (kept.begin(), std::move (layers.back()));
        layers.pop_back();
    }
    return kept;
}

// Acts only when exactly one layer is selected, sub-layers included; an owner selected together
// with its sub-layer makes two and is refused. For a sub-layer, invalidateLayer marks the owner.
bool LayerManager::randomizeSelectedLayer()
{
    Layer* only = nullptr;
    int count = 0;
    for (auto& l : layers)
    {
        if (l->isSelected())
        {
            only = l.get();
            ++count;
        }
        for (auto& sub : l->getSubLayers())
        {
            if (sub->isSelected())
            {
                only = sub.get();
                ++count;
            }
        }
    }
    if (count != 1)
        return false;
    only->randomizeSettings();
    invalidateLayer (only, true);
    return true;
}

void LayerManager::setSharedInt (const juce::String& key, int value)
{
    const juce::ScopedLock lock (sharedLock);
    sharedSettings.setIntValue (key, value);
}

void LayerManager::setSharedFloat (const juce::String& key, float value)
{
    const juce::ScopedLock lock (sharedLock);
    sharedSettings.setFloatValue (key, value);
}

int LayerManager::getSharedInt (const juce::String& key, int defaultValue) const
{
    const juce::ScopedLock lock (sharedLock);
    return sharedSettings.getIntValue (key, defaultValue);
}

float LayerManager::getSharedFloat (const juce::String& key, float defaultValue) const
{
    const juce::ScopedLock lock (sharedLock);
    return sharedSettings.getFloatValue (key, defaultValue);
}

SxPropertySet LayerManager::getSharedSettings() const
{
    // The copy is made before the lock is released, so the caller can read its set without
    // locking.
    const juce::ScopedLock lock (sharedLock);
    return sharedSettings;
}

juce::Array<SxToolkitLayer*> LayerManager::getSelectedToolkitLayers()
{
    juce::Array<SxToolkitLayer*> result;
    for (auto* l : getSelectedLayers())
        result.add (l);
    return result;
}
