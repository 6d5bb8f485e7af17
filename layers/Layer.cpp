/*
 * Holds the shared behaviour of a picture layer: its settings, tools, pages, image buffers and
 * nested sub-layers. A change made through a settings row runs settingControlChanged and
 * commitControlChange, which refresh the pages, record an undo step and call notifyChanged; that
 * climbs to the topmost parent and on to the manager. A dirty flag joins this side to rendering:
 * setNeedsRender raises it here and up the parents, and getRenderedImage lowers it and calls
 * render when the kept buffer is stale or has the wrong size. Sub-layers get their manager,
 * callback and parent when they are inserted and lose them when they are removed. The composite
 * cache is derived from the base output and the sub-layers, so it has to be dropped whenever
 * either changes.
 */
#include "layers/Layer.h"

#include "layers/LayerManager.h"

#include "foundation/data/PresetFolders.h"
#include "foundation/data/SxPropertySet.h"
#include "foundation/geometry/ClipRect.h"
#include "foundation/image/BlendModes.h"
#include "foundation/image/SxImageRgbaBytes.h"

Layer::Layer()
    : toolsPanel (std::make_unique<juce::Component> (juce::String()))
{
    // The table is tied to the member fields themselves: the opacity row, for one, holds the
    // address of opacity, which isOpacityRow compares. The key strings are also used for lookups,
    // as in declareOpacitySlider, so a renamed key must be changed there too.
    settings.addText ("layerName", layerName, {});
    settings.addFlag ("subLayersShown", subLayersShown, true);
    settings.addFloat ("layerOpacity", opacity, 1.0f).range (0.0, 1.0).withLabel ("Layer Opacity");
    settings.addFlag ("visible", visible, true);
    settings.addInt ("compositeMode", compositeMode, 0).range (0.0, (double) (numCompositeModes - 1));
}

Layer::~Layer()
{
    releaseCompositeCache();
    subLayers.clear();
    renderBuffer.reset();
    auxiliaryBuffer.reset();
    workBuffer.reset();
    attachments.clear();
    // Inside a destructor a virtual call runs this class's version, so an override of deleteTools
    // is not reached from here. The tools go while layerCallback is still set, which lets the
    // application's current tool be cleared.
    deleteTools();
    if (toolsPanel != nullptr && toolsPanel->getParentComponent() != nullptr)
        toolsPanel->getParentComponent()->removeChildComponent (toolsPanel.get());
    for (auto& page : settingsPages)
        if (auto* p = page->getParentComponent())
            p->removeChildComponent (page.get());
}

void Layer::imageListItemChosen (GenericImageList*, int) {}

void Layer::deleteTools()
{
    // Must come before tools.clear(), because it compares the application's current tool with the
    // ones still in the list.
    clearCurrentToolIfOwned();
    activeTool = nullptr;
    tools.clear();
}

void Layer::clearCurrentToolIfOwned()
{
    if (layerCallback == nullptr || tools.empty())
        return;
    if (auto* current = layerCallback->getCurrentTool())
        for (auto& tool : tools)
            if (tool.get() == current)
                layerCallback->setCurrentTool (nullptr);
}

void Layer::copySettingsFrom (const Layer* other)
{
    // Copying from itself has to stop here, since subLayers.clear() below would destroy the very
    // sub-layers that are to be copied.
    if (other == nullptr || other == this)
        return;

    const LayerSettingsContext context { false, false, true, false };
    SxPropertySet set;
    // saveSettings is not const, although here it is used just to read other, hence the cast. An
    // override of saveSettings must therefore leave the layer it saves unchanged.
    const_cast<Layer*> (other)->saveSettings (set, context);

    subLayers.clear();
    selected = false;
    savable = other->savable;
    // Manager and callback are set before the sub-layers are added, because insertSubLayer hands
    // this layer's current values on to the new child.
    layerManager = other->layerManager;
    layerCallback = other->layerCallback;
    loadSettings (set, context);

    for (auto& sub : other->subLayers)
        addSubLayer (sub->clone());

    setNeedsRender (true);
}

void Layer::destroyControls()
{
    for (auto& sub : subLayers)
        sub->destroyControls();
    for (auto& attachment : attachments)
        attachment->destroyControls();

    // The tools themselves stay in the list here; buildSettingsInterface or the destructor deletes
    // them later. They merely stop being the application's current tool.
    clearCurrentToolIfOwned();

    for (auto& page : settingsPages)
        if (auto* p = page->getParentComponent())
            p->removeChildComponent (page.get());
    settingsPages.clear();
    // The targets are watched through safe pointers, so a deleted component turns into null, but
    // its entry stays in the list until this clear.
    refreshTargets.clear();

    if (auto* p = toolsPanel->getParentComponent())
        p->removeChildComponent (toolsPanel.get());
    // A fresh, empty panel replaces the old one at once, so getToolsPanel still has a component to
    // return and the next destroyControls can use toolsPanel without a null check. Pointers to the
    // old panel are invalid from here on.
    toolsPanel = std::make_unique<juce::Component> (juce::String());
}

void Layer::resetToDefaults()
{
    settings.reset();
}

void Layer::randomizeSettings()
{
    settings.randomise();
}

juce::String Layer::getDisplayName() const
{
    return layerName.isEmpty() ? getTypeName() : layerName;
}

void Layer::addTool (std::unique_ptr<SxToolkitTool> tool, bool makeActive)
{
    if (tool == nullptr)
        return;
    tools.push_back (std::move (tool));
    if (makeActive)
        activeTool = tools.front().get();
}

std::unique_ptr<SxToolkitTool> Layer::removeTool (SxToolkitTool* tool)
{
    std::unique_ptr<SxToolkitTool> removed;
    for (auto it = tools.begin(); it != tools.end(); ++it)
    {
        if (it->get() == tool)
        {
            removed = std::move (*it);
            tools.erase (it);
            // The erase invalidates the iterator, so the loop has to end here. A null tool matches
            // nothing, since addTool refuses null entries.
            break;
        }
    }
    if (removed != nullptr && activeTool == tool)
        activeTool = tools.empty() ? nullptr : tools.front().get();
    return removed;
}

void Layer::buildToolsInterface()
{
    for (auto& attachment : attachments)
        attachment->buildTools (*this);
}

void Layer::setActiveTool (SxToolkitTool* tool)
{
    // The callback is asked before activeTool is updated, so code it runs still sees the previous
    // active tool. Passing null forgets the active tool and leaves the application's current tool
    // as it is.
    if (tool != nullptr && ! tool->isSelected() && layerCallback != nullptr)
        layerCallback->setCurrentTool (tool);
    activeTool = tool;
}

void Layer::addAttachment (std::unique_ptr<LayerAttachment> attachment)
{
    if (attachment != nullptr)
        attachments.push_back (std::move (attachment));
}

std::unique_ptr<LayerAttachment> Layer::removeAttachment (LayerAttachment* attachment)
{
    for (auto it = attachments.begin(); it != attachments.end(); ++it)
    {
        if (it->get() == attachment)
        {
            auto removed = std::move (*it);
            attachments.erase (it);
            return removed;
        }
    }
    return {};
}

void Layer::buildSettingsInterface()
{
    // The tools belong to the interface being rebuilt; the layer owns them, so they go.
    deleteTools();
    createSettingsPages();
}

std::unique_ptr<SxMainTabComponent> Layer::createSettingsPage (int, bool layoutFlag)
{
    auto page = std::make_unique<SxMainTabComponent> (0, layoutFlag ? 1 : 0);
    // The page keeps a plain pointer to this layer, so it must not be used after the layer is
    // gone.
    page->pageCallback = this;
    return page;
}

void Layer::createSettingsPages()
{
    // A layer type that reports 0 pages still gets one. Names follow the index and not the
    // position in the list: if createSettingsPage returns null for index 1 of 3, the pages are
    // named "0" and "2".
    const int count = juce::jmax (1, getSettingsPageCount());
    for (int i = 0; i < count; ++i)
    {
        auto page = createSettingsPage (i, settingsPageLayoutFlag());
        if (page == nullptr)
            continue;
        page->setName (juce::String (i));
        page->setBounds (0, 0, 256, 1000);
        page->setVisible (i == 0);
        settingsPages.push_back (std::move (page));
    }
}

// Combo boxes, buttons and sliders all arrive here through their listener methods. Every
// attachment is handed every control, so an attachment has to recognise its own.
void Layer::controlChanged (juce::Component* control)
{
    for (auto& attachment : attachments)
        attachment->controlChanged (control);
}

void Layer::settingControlChanged (const LayerSettingRow&)
{
    commitControlChange();
}

bool Layer::handleSettingControl (const juce::Component* control)
{
    // The row is found through the component's name, so a control renamed after it was built is no
    // longer matched and the answer is false. A null control also answers false.
    auto* row = control != nullptr ? settings.findByControl (control->getName()) : nullptr;
    if (row == nullptr)
        return false;
    settingControlChanged (*row);
    return true;
}

void Layer::commitControlChange()
{
    // The pages are refreshed first, then the step is recorded, and the change is announced last.
    // The field must already hold its new value when this is called.
    refreshControls();
    recordUndoState();
    notifyChanged();
}

void Layer::declareOpacitySlider (const juce::String& tip)
{
    if (auto* row = settings.findRow ("layerOpacity"))
        row->slider ("layerOpacitySlider", tip);
}

void Layer::comboBoxChanged (juce::ComboBox* comboBox) { controlChanged (comboBox); }
// Stopping the timer that fired makes each timer a one-shot unless a subclass overrides this.
void Layer::timerCallback (int timerId) { stopTimer (timerId); }
void Layer::segmentChanged (int, juce::Component*) {}
void Layer::buttonClicked (juce::Button* button) { controlChanged (button); }
void Layer::sliderValueChanged (juce::Slider* slider) { controlChanged (slider); }
void Layer::mainTabComponentChanged (SxMainTabComponent*) {}

void Layer::refreshControls()
{
    auto refresh = [] (juce::Component* c)
    {
        // A component that is not an SxUpdateComponent is skipped without complaint, so
        // registering one as a refresh target has no effect.
        if (auto* updating = dynamic_cast<SxUpdateComponent*> (c))
            updating->updateComponent();
    };
    for (auto& page : settingsPages)
        refresh (page.get());
    for (auto& target : refreshTargets)
        if (target != nullptr)
            refresh (target.getComponent());
    for (auto& attachment : attachments)
        attachment->refreshControls();
}

void Layer::addRefreshTarget (juce::Component* component)
{
    if (component != nullptr)
        refreshTargets.emplace_back (component);
}

void Layer::recordUndoState()
{
    if (layerCallback != nullptr)
        layerCallback->recordUndoState();
}

std::vector<SxMainTabComponent*> Layer::getSettingsPages() const
{
    std::vector<SxMainTabComponent*> pages;
    for (auto& page : settingsPages)
        pages.push_back (page.get());
    return pages;
}

SxToolkitTool* Layer::getPanTool() const
{
    return layerCallback != nullptr ? layerCallback->getPanTool() : nullptr;
}

bool Layer::hasUserPresets() const
{
    const auto folder = getPresetFolder (PresetFolder::effectPresets).getChildFile (getPresetFolderName());
    if (! folder.isDirectory())
        return false;

    int count = 0;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFiles))
        if (! entry.isHidden() && ! entry.getFile().getFileName().startsWithChar ('.'))
            if (++count > 1)
                return true;
    return false;
}

void Layer::saveSettings (SxPropertySet& set, const LayerSettingsContext& context)
{
    for (auto& attachment : attachments)
        attachment->saveSettings (set, context);
    settings.save (set, context);
}

void Layer::loadSettings (const SxPropertySet& set, const LayerSettingsContext& context)
{
    workBuffer.reset();
    for (auto& attachment : attachments)
        attachment->loadSettings (set, context);
    settings.load (set, context);
    setNeedsRender (true);
}

// Goes further than releaseRenderBuffers, which leaves the attachments' caches alone. Neither sets
// the dirty flag: getRenderedImage finds no render buffer and renders for that reason. The
// auxiliary buffer is kept by both.
void Layer::releaseRenderCaches (const SxImageRgbaBytes* newSource)
{
    releaseCompositeCache();
    for (auto& sub : subLayers)
        sub->releaseRenderCaches (newSource);
    workBuffer.reset();
    for (auto& attachment : attachments)
        attachment->releaseRenderCaches();
    releaseRenderBuffer();
}

SxRef<SxImageRgbaBytes> Layer::prepareSourceImage (const SxRef<SxImageRgbaBytes>& image)
{
    return image;
}

void Layer::releaseRenderBuffers()
{
    releaseCompositeCache();
    for (auto& sub : subLayers)
        sub->releaseRenderBuffers();
    workBuffer.reset();
    releaseRenderBuffer();
}

// The high-resolution flag stops a repeated call from reaching the sub-layers twice, but the
// attachments are told on every call.
void Layer::rescaleForImage (const SxImageRgbaBytes* from, const SxImageRgbaBytes* to)
{
    beginHighResolution (from, to);
    for (auto& attachment : attachments)
        attachment->rescaleForImage (from, to);
}

void Layer::restoreScaleForImage (const SxImageRgbaBytes* from, const SxImageRgbaBytes* to)
{
    endHighResolution (from, to);
    for (auto& attachment : attachments)
        attachment->restoreScaleForImage (from, to);
}

void Layer::notifyChanged (const SxRect* region)
{
    // A sub-layer does not speak to the manager itself; its change travels up until a layer
    // without a parent is reached. With a region the sub-layer is not marked dirty here, and the
    // region goes up unchanged.
    if (parent != nullptr)
    {
        if (region == nullptr)
            setNeedsRender (true);
        parent->notifyChanged (region);
        return;
    }
    if (layerManager != nullptr)
    {
        if (region == nullptr)
        {
            layerManager->invalidateLayer (this, true);
        }
        else
        {
            layerManager->invalidateLayer (this, false);
            layerManager->notifyLayersChanged (region);
        }
        return;
    }
    // A layer with neither parent nor manager has nobody to tell, so it just marks itself for the
    // next render, whatever the region was.
    setNeedsRender (true);
}

int Layer::getSettingsPageIndex() const
{
    // The value -1 means that no page has been chosen yet. getSelectedPageIndex returns that raw
    // -1, while this method replaces it with the type's default.
    return settingsPageIndex == -1 ? getDefaultSettingsPageIndex() : settingsPageIndex;
}

void Layer::releaseCompositeCache()
{
    compositeCache.reset();
    // The source is not owned and serves just for comparing addresses, so it is forgotten together
    // with the cache made from it.
    compositeCacheSource = nullptr;
}

void Layer::setNeedsRender (bool flag)
{
    dirty = flag;
    if (flag)
    {
        releaseCompositeCache();
        // Each ancestor's output includes this layer, so the whole chain is marked and loses its
        // cache. Lowering the flag does not travel upwards, since a parent may have other reasons
        // to render.
        for (auto* p = parent; p != nullptr; p = p->parent)
        {
            p->dirty = true;
            p->releaseCompositeCache();
        }
    }
    // Kind 0 sub-layers follow the flag both ways, so lowering it here lowers theirs too. Kind 1
    // sub-layers keep their own state.
    for (auto& sub : subLayers)
        if (sub->getSubLayerKind() == 0)
            sub->setNeedsRender (flag);
}

// ---- rendering ----

void Layer::render (LayerRenderInfo& info)
{
    releaseCompositeCache();
    for (auto& attachment : attachments)
        attachment->prepareForRender (info);
    ensureRenderBuffer (info);
}

void Layer::compositeOnto (const LayerRenderInfo& info, const SxImageRgbaBytes* layerImage,
                           SxImageRgbaBytes* destination)
{
    if (destination == nullptr || layerImage == nullptr || info.runningComposite == nullptr)
        return;

    SxRect r = info.dirtyRect;
    // The dirty rectangle may reach past the layer image; one that runs to x 900 on an image 800
    // pixels wide is cut at the image's edge before any pixel is touched.
    clipRectToBounds (r, imageBoundsRect (layerImage->width, layerImage->height));

    // Whole-image modes blend everywhere, so the composite must be fresh everywhere, or the
    // area outside r is blended a second time over the previous result. A mode outside the
    // table (a damaged setting) blends nothing and refreshes only r.
    const bool known = compositeMode >= 0 && compositeMode < numCompositeModes;
    if (! known || compositeModeTakesClip (compositeMode))
        destination->copyImage (*info.runningComposite, &r);
    else
        destination->copyImage (*info.runningComposite, nullptr);

    if (known)
        compositeLayerImage (*destination, *layerImage, compositeMode, &r);
}

SxImageRgbaBytes* Layer::getRenderedImage (LayerRenderInfo& info)
{
    if (info.runningComposite == nullptr)
        return nullptr;

    const auto* composite = info.runningComposite;
    // The size is checked apart from the dirty flag, so a layer that is not dirty still renders
    // when its buffer was released or when the composite went from, say, 800 x 600 to 1600 x 1200.
    const bool fits = renderBuffer != nullptr && renderBuffer->width == composite->width
                      && renderBuffer->height == composite->height;
    if (! dirty && fits)
        return renderBuffer.get();

    // Cleared before rendering, so that a change made while the render runs is not lost.
    dirty = false;
    render (info);
    return renderBuffer.get();
}

SxImageRgbaBytes* Layer::ensureBuffer (SxRef<SxImageRgbaBytes>& buffer, const LayerRenderInfo& info)
{
    // Without a running composite there is no size to go by, so the caller gets whatever buffer
    // exists, possibly null.
    if (info.runningComposite == nullptr)
        return buffer.get();
    const int w = info.runningComposite->width;
    const int h = info.runningComposite->height;
    // A buffer that fits is returned with its old pixels. Code that does not overwrite the full
    // area has to clear it first.
    if (buffer != nullptr && buffer->width == w && buffer->height == h)
        return buffer.get();
    // The old buffer goes first: a full-size image too many at once is a lot of memory.
    buffer.reset();
    buffer = makeSxRef<SxImageRgbaBytes> (w, h);
    return buffer.get();
}

SxImageRgbaBytes* Layer::ensureRenderBuffer (const LayerRenderInfo& info) { return ensureBuffer (renderBuffer, info); }
SxImageRgbaBytes* Layer::ensureWorkBuffer (const LayerRenderInfo& info) { return ensureBuffer (workBuffer, info); }
SxImageRgbaBytes* Layer::ensureAuxiliaryBuffer (const LayerRenderInfo& info) { return ensureBuffer (auxiliaryBuffer, info); }

void Layer::releaseRenderBuffer() { renderBuffer.reset(); }
void Layer::releaseAuxiliaryBuffer() { auxiliaryBuffer.reset(); }
SxRef<SxImageRgbaBytes> Layer::takeRenderBuffer() noexcept { return std::move (renderBuffer); }

void Layer::repaintRegion (const SxRect& region)
{
    if (layerCallback != nullptr)
        layerCallback->renderRegion (region);
}

void Layer::repaintAll()
{
    // The layer's own buffer gives the size when there is one, otherwise the source image does.
    // With neither, nothing is repainted.
    if (renderBuffer != nullptr)
    {
        repaintRegion (imageBoundsRect (renderBuffer->width, renderBuffer->height));
        return;
    }
    if (layerCallback != nullptr)
        if (auto* source = layerCallback->getSourceImage())
            repaintRegion (imageBoundsRect (source->width, source->height));
}

// ---- sub-layers ----

bool Layer::isSelfOrAncestor (const Layer* candidate) const
{
    for (auto* l = this; l != nullptr; l = l->parent)
        if (l == candidate)
            return true;
    return false;
}

void Layer::addSubLayer (std::unique_ptr<Layer> sub)
{
    insertSubLayer (std::move (sub), (int) subLayers.size());
}

void Layer::insertSubLayer (std::unique_ptr<Layer> sub, int position)
{
    // Accepting an ancestor would close the parent chain into a ring, and walks along it, such as
    // the one in setNeedsRender, would never end.
    if (sub == nullptr || isSelfOrAncestor (sub.get()))
    {
        // The layer itself or an ancestor is owned elsewhere: never take it over.
        sub.release();
        return;
    }

    // The list keeps all kind 0 sub-layers ahead of the others, and firstPost is the border
    // between them. With kinds 0, 0, 1 it is 2: a kind 0 layer asked for at position 5 goes in at
    // 2, and a kind 1 layer asked for at 0 also goes in at 2.
    int firstPost = 0;
    while (firstPost < (int) subLayers.size() && subLayers[(size_t) firstPost]->getSubLayerKind() == 0)
        ++firstPost;

    if (sub->getSubLayerKind() == 0)
        position = juce::jlimit (0, firstPost, position);
    else
        position = juce::jlimit (firstPost, (int) subLayers.size(), position);

    sub->parent = this;
    sub->setLayerManager (layerManager);
    sub->setLayerCallback (layerCallback);
    subLayers.insert (subLayers.begin() + position, std::move (sub));
    setNeedsRender (true);
}

std::unique_ptr<Layer> Layer::removeSubLayer (Layer* sub)
{
    for (auto it = subLayers.begin(); it != subLayers.end(); ++it)
    {
        if (it->get() == sub)
        {
            auto removed = std::move (*it);
            subLayers.erase (it);
            // The links are cut before setNeedsRender, so the removed layer no longer reaches this
            // one through its parent pointer or shares its manager and callback.
            removed->parent = nullptr;
            removed->setLayerManager (nullptr);
            removed->setLayerCallback (nullptr);
            setNeedsRender (true);
            return removed;
        }
    }
    return {};
}

SxImageRgbaBytes* Layer::getOutputWithSubLayers()
{
    auto* base = getBaseOutput();
    if (base == nullptr)
        return nullptr;

    bool anyVisible = false;
    for (auto& sub : subLayers)
        anyVisible = anyVisible || (sub->isVisible() && sub->getSubLayerKind() == 0);
    // With no visible kind 0 sub-layer the caller gets the base image itself and not a copy, so
    // writing to the result would change the base output.
    if (! anyVisible)
        return base;

    // The match is by address and size alone. New pixels in the same base image go unnoticed here,
    // which is why render and setNeedsRender drop the cache.
    if (compositeCache != nullptr && compositeCacheSource == base
        && compositeCache->width == base->width && compositeCache->height == base->height)
        return compositeCache.get();

    releaseCompositeCache();
    compositeCache = base->clone();
    compositeCacheSource = base;
    applySubLayers (*compositeCache);
    return compositeCache.get();
}

void Layer::applySubLayers (SxImageRgbaBytes& image)
{
    // Sub-layers are applied in list order to the same image, so a later one works on the result
    // of the earlier ones.
    for (auto& sub : subLayers)
        if (sub->isVisible() && sub->getSubLayerKind() == 0)
            sub->applyAsSubLayer (renderInfo, image);
}

void Layer::applyPostSubLayers (SxImageRgbaBytes& image)
{
    for (auto& sub : subLayers)
        if (sub->isVisible() && sub->getSubLayerKind() == 1)
            sub->applyAsSubLayer (renderInfo, image);
}

void Layer::beginHighResolution (const SxImageRgbaBytes* from, const SxImageRgbaBytes* to)
{
    releaseCompositeCache();
    if (highResolution)
        return;
    highResolution = true;
    // What the layer kept from the preview was made at the preview's resolution, even when
    // the full-size picture has the preview's size.
    setNeedsRender (true);
    for (auto& sub : subLayers)
    {
        // The base rescaleForImage already calls beginHighResolution on the sub-layer, so the call
        // after it finds the flag set and merely frees the composite cache again. It matters for a
        // type whose rescaleForImage does not make that call.
        sub->rescaleForImage (from, to);
        sub->beginHighResolution (from, to);
    }
}

void Layer::endHighResolution (const SxImageRgbaBytes* from, const SxImageRgbaBytes* to)
{
    releaseCompositeCache();
    // Without a matching beginHighResolution this stops after freeing the cache, so the sub-layers
    // are not scaled back twice.
    if (! highResolution)
        return;
    highResolution = false;
    setNeedsRender (true);
    for (auto& sub : subLayers)
    {
        sub->restoreScaleForImage (from, to);
        sub->endHighResolution (from, to);
    }
}

void Layer::setLayerManager (LayerManager* manager)
{
    // The pointer is passed down the whole tree, so a nested sub-layer has the same manager as its
    // topmost layer. setLayerCallback keeps the same rule for the callback.
    layerManager = manager;
    for (auto& sub : subLayers)
        sub->setLayerManager (manager);
}

void Layer::setLayerCallback (LayerCallback* callback)
{
    layerCallback = callback;
    for (auto& sub : subLayers)
        sub->setLayerCallback (callback);
}

juce::Array<SxToolkitTool*> Layer::getToolkitTools()
{
    juce::Array<SxToolkitTool*> result;
    for (auto& tool : tools)
        result.add (tool.get());
    return result;
}
