#pragma once

#include "layers/Layer.h"
#include "layers/LayerManagerCallback.h"
#include "layers/LayerRenderInfo.h"

#include "foundation/data/SxPropertySet.h"
#include "toolkit/core/SxToolkitModel.h"

#include <memory>
#include <vector>

// The ordered stack of one picture's layers. Index 0 is the photo layer; the effect layers
// lie above it in drawing order. Owns the layers, keeps the selection, marks dependent
// layers dirty and runs the compositing loop. No lock: its owner renders one stack on one
// thread at a time.
class LayerManager : public SxToolkitLayerSelection
{
public:
    LayerManager();
    ~LayerManager() override;

    void setCallback (LayerManagerCallback* newCallback) noexcept { callback = newCallback; }
    LayerManagerCallback* getCallback() const noexcept { return callback; }

    virtual void broadcastResetToDefaults();
    virtual void broadcastRandomize();
    virtual void broadcastRandomizeAll();
    // rescaleForImage then beginHighResolution on every layer, bottom to top.
    virtual void rescaleLayersForImage (const SxImageRgbaBytes* from, const SxImageRgbaBytes* to);
    virtual void restoreLayerScale (const SxImageRgbaBytes* from, const SxImageRgbaBytes* to);
    // Inserts directly above the selected layer (its top-level layer), else on top.
    virtual void addLayer (std::unique_ptr<Layer> layer);
    virtual std::vector<Layer*> getLayers() const;
    // Position in the stack; the stack size when absent.
    virtual int findLayer (const Layer* layer) const;
    virtual void selectLayer (Layer* layer, bool exclusive);
    virtual void deselectOthers (Layer* layer, bool others);
    // The first selected top-level layer bottom-up, else the first selected sub-layer.
    virtual Layer* getSelectedLayer() const;
    // The selected layer's top-level index; 0 when nothing is selected.
    virtual int getSelectedLayerIndex() const;
    virtual std::vector<Layer*> getSelectedLayers() const;
    virtual Layer* findCanvasLayer() const;
    virtual void moveCanvasLayerToBottom();
    virtual bool anyVisibleAbove (const Layer* layer) const;
    virtual void markAllNeedRender();
    // Marks the layer and the layers above it that depend on the layers below.
    virtual void invalidateLayer (Layer* layer, bool notify);
    // Marks the dependent layers above; answers whether anything above needs rendering.
    virtual bool invalidateLayersAbove (Layer* layer, bool notify);
    virtual void notifyLayersChanged (const SxRect* region = nullptr);
    virtual void setPendingRenderInfo (const LayerRenderInfo& info);
    // The compositing loop. Null when the stack is empty or has no photo, and when the
    // thread it runs on is asked to stop (a preview abandoned for a newer one: it stops
    // after the layer it is in, and the layers left unfinished stay marked for rendering).
    // The caller holds a count of the picture either way. Without copyResult it is the
    // stack's own image (a layer's buffer or the photo), which the next render may write
    // over; with it no layer writes to it again: the top layer's buffer handed over (that
    // layer renders again next time), or a copy.
    virtual SxRef<SxImageRgbaBytes> renderLayers (const SxRect* region, bool copyResult);
    // Each layer's wall time in the last renderLayers, bottom to top: its render (or the
    // hand-on of its kept image) and its final-image step together. Its steps are in the
    // layer's getRenderSteps.
    struct LayerTime
    {
        juce::String name;   // the layer's type name
        double seconds = 0.0;
    };
    const std::vector<LayerTime>& getLastLayerTimes() const noexcept { return lastLayerTimes; }
    // "Canvas 0.012, Alla Prima 0.345" for the log.
    juce::String describeLastLayerTimes() const;

    // ---- stack persistence ----
    // The whole stack above the photo: "LayerCount", the selection, and per layer i from 1
    // "ClassName" + i and "EffectDictionary" + i (a child set when nested, else XML text).
    virtual void saveLayers (SxPropertySet& set, const LayerSettingsContext& context);
    // Rebuilds the stack above the photo from a saved set. An undo snapshot of the same
    // classes and selection reloads only the layers whose settings changed, keeping every
    // layer object. Damaged counts never run past the layer limit or the set's values.
    virtual void loadLayers (const SxPropertySet& set, LayerCallback* layerCallback,
                             const LayerSettingsContext& context, bool notify);
    // The selected savable layers as a layer preset: numbered from 0, XML text, no selection.
    virtual void saveSelectedLayers (SxPropertySet& set);
    // Adds a layer preset's layers on top; false (nothing added) when they exceed the limit.
    virtual bool appendLayersFromPreset (const SxPropertySet& set, LayerCallback* layerCallback, bool notify);
    // Recreates the sub-layer stored under keySuffix ("<i>Sub<j>") into parent; null when
    // nothing of a sub-layer class is stored there.
    virtual Layer* loadSubLayer (const SxPropertySet& set, const juce::String& keySuffix, Layer& parent,
                                 const LayerSettingsContext& context);
    // The callback's answer, 10 without a callback; -1 means no limit.
    int getLayerLimit() const;
    // How many layers loading or appending the set would create at most: its "LayerCount",
    // bounded as the loaders bound it.
    static int countStoredLayers (const SxPropertySet& set);

    Layer* getFirstEffectLayer() const;
    void appendLayer (std::unique_ptr<Layer> layer);
    // Inserts at index + 1, kept within 1 .. size so the photo stays at the bottom.
    void insertLayerAfter (std::unique_ptr<Layer> layer, int index);
    // Nothing (the layer is deleted) when other is not in the stack.
    void insertLayerBefore (std::unique_ptr<Layer> layer, const Layer* other);
    void deleteLayer (Layer* layer);
    // Takes the layer out of the stack and gives it to the caller; null when absent.
    std::unique_ptr<Layer> detachLayer (Layer* layer);
    // Without deleteOld the replaced layer is handed back.
    std::unique_ptr<Layer> replaceEffectLayer (std::unique_ptr<Layer> layer, bool deleteOld);
    // includeBase: the photo layer too; deleteThem: delete them (otherwise they are handed
    // back in the returned list so no layer is lost).
    std::vector<std::unique_ptr<Layer>> removeAllLayers (bool includeBase, bool deleteThem);
    bool randomizeSelectedLayer();

    int getNumLayers() const noexcept { return (int) layers.size(); }
    Layer* getLayer (int index) const noexcept;
    bool isHighResolution() const noexcept { return highResolution; }
    void setHighResolution (bool flag) noexcept { highResolution = flag; }

    // Settings the layers share with each other for the current picture ("quellaroCanvasStyle",
    // "quellaroCanvasScale", "artisticEdge"); never saved. Guarded: renders read them off the
    // message thread.
    void setSharedInt (const juce::String& key, int value);
    void setSharedFloat (const juce::String& key, float value);
    int getSharedInt (const juce::String& key, int defaultValue) const;
    float getSharedFloat (const juce::String& key, float defaultValue) const;
    SxPropertySet getSharedSettings() const;

    // ---- toolkit ----
    juce::Array<SxToolkitLayer*> getSelectedToolkitLayers() override;
    SxToolkitLayer* getSelectedToolkitLayer() override { return getSelectedLayer(); }

private:
    Layer* topLevelOf (Layer* layer) const;
    void insertAt (std::unique_ptr<Layer> layer, int position);
    // Deletes the layer at position and marks the dependent layers from the top down to it.
    void deleteAt (int position);

    std::vector<std::unique_ptr<Layer>> layers;
    LayerManagerCallback* callback = nullptr;
    bool highResolution = false;
    std::unique_ptr<LayerRenderInfo> pendingRenderInfo;
    std::vector<LayerTime> lastLayerTimes;

    SxPropertySet sharedSettings;
    mutable juce::CriticalSection sharedLock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LayerManager)
};
