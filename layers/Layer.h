#pragma once

#include <atomic>

#include "layers/LayerAttachment.h"
#include "layers/LayerCallback.h"
#include "layers/LayerRenderInfo.h"
#include "layers/LayerSettingsTable.h"

#include "foundation/data/RenderStepLog.h"
#include "foundation/image/SxSmartPtr.h"

#include "toolkit/core/SxCallbackInterfaces.h"
#include "toolkit/core/SxToolkitModel.h"
#include "toolkit/widgets/SxMainTabComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class LayerManager;
class SxImageRgbaBytes;
class SxPropertySet;
class SxToolkitDocument;

// The base of every layer of a picture: the photo, the painting and the finishing layers.
// A layer owns its settings (declared once in its settings table), its image buffers, its
// tools and its settings pages; it reaches the rest of the system only through its manager
// and its LayerCallback. A control made from a settings row commits its own change through
// settingControlChanged; the layer object listens to all of its other controls, and every
// listener entry point ends in controlChanged.
//
// Layer classes live outside any namespace: stored stacks carry their class names.
class Layer : public GenericImageListCallback,
              public SegmentControllerCallback,
              public juce::Button::Listener,
              public SxControlChangedCallback,
              public juce::Slider::Listener,
              public juce::MultiTimer,
              public SxMainTabComponentCallback,
              public SxComboBoxCallback,
              public SxToolkitLayer
{
public:
    Layer();
    ~Layer() override;

    void imageListItemChosen (GenericImageList* list, int index) override;
    // Deletes every tool; a tool that is the application's current tool is cleared there first.
    virtual void deleteTools();
    // A new object of the same class with default settings.
    virtual std::unique_ptr<Layer> clone() const = 0;
    // Copies other's settings by saving and loading them, with its savable flag, manager
    // and callback; nothing for null or this layer.
    virtual void copySettingsFrom (const Layer* other);
    virtual bool showsCompositeModeControl() const { return false; }
    // Tears the settings pages, the tools panel and the attachments' controls down.
    virtual void destroyControls();
    virtual bool hasOpacityControl() const { return opacityControl; }
    virtual bool hasSourceButton() const { return sourceButton; }
    virtual void resetToDefaults();
    virtual void randomizeSettings();
    virtual void randomizeAllSettings() { randomizeSettings(); }
    virtual juce::String getTypeName() const { return "Layer"; }
    virtual juce::String getPresetFolderName() const { return getTypeName(); }
    virtual juce::String getDisplayName() const;

    // ---- tools ----
    // Takes the tool; with makeActive the first tool becomes the active tool.
    virtual void addTool (std::unique_ptr<SxToolkitTool> tool, bool makeActive);
    // Gives the tool back to the caller (null when it is not this layer's); the active tool
    // becomes the first remaining one or none.
    virtual std::unique_ptr<SxToolkitTool> removeTool (SxToolkitTool* tool);
    virtual SxToolkitTool* getActiveTool() const { return activeTool; }
    virtual bool hasTools() const { return ! tools.empty(); }
    virtual void buildToolsInterface();
    // False keeps the application's current tool while this layer is selected.
    virtual bool allowsToolChange (SxToolkitTool* /*tool*/) { return true; }
    // Makes the tool current in the application unless it already is, and remembers it.
    virtual void setActiveTool (SxToolkitTool* tool);
    virtual void addAttachment (std::unique_ptr<LayerAttachment> attachment);
    virtual std::unique_ptr<LayerAttachment> removeAttachment (LayerAttachment* attachment);

    // ---- settings pages ----
    // Drops the tools (they belong to the interface being rebuilt), then createSettingsPages.
    virtual void buildSettingsInterface();
    virtual void settingsShown() {}
    // While the layer shows nothing until the user acts (an empty mask), the shown control
    // that makes it show; null otherwise.
    virtual juce::Component* getRevealControl() { return nullptr; }
    virtual bool settingsPageLayoutFlag() const { return false; }
    // At least one page, named "0", "1", ..., bounds 0, 0, 256, 1000, only the first visible.
    virtual void createSettingsPages();
    virtual int getSettingsPageCount() const { return 0; }
    void controlChanged (juce::Component* control) override;
    // A control made from a settings row (LayerPageBuilder) wrote the row's field: the
    // pages show it, a step is recorded and the layer renders again. Types with a rule of
    // their own for a row extend it.
    virtual void settingControlChanged (const LayerSettingRow& row);
    // When control is a settings row's control (by its component name), hands the row to
    // settingControlChanged and answers true.
    bool handleSettingControl (const juce::Component* control);
    void comboBoxChanged (juce::ComboBox* comboBox) override;
    void timerCallback (int timerId) override;
    void segmentChanged (int selectedIndex, juce::Component* sender) override;
    void buttonClicked (juce::Button* button) override;
    void sliderValueChanged (juce::Slider* slider) override;
    void mainTabComponentChanged (SxMainTabComponent* page) override;
    // Every page, refresh target and attachment shows the fields again.
    virtual void refreshControls();
    virtual void recordUndoState();
    virtual std::vector<SxMainTabComponent*> getSettingsPages() const;
    virtual SxToolkitTool* getPanTool() const;
    // Whether the user keeps more than one preset of this layer type.
    virtual bool hasUserPresets() const;

    // ---- settings ----
    // The attachments' keys, then the settings table in row order.
    virtual void saveSettings (SxPropertySet& set, const LayerSettingsContext& context);
    // Frees the work buffer, lets the attachments read, reads the table, marks the layer dirty.
    virtual void loadSettings (const SxPropertySet& set, const LayerSettingsContext& context);
    virtual void settingsChanged() { setNeedsRender (true); }
    // newSource is the image the layer is now set up for (may be null).
    virtual void releaseRenderCaches (const SxImageRgbaBytes* newSource = nullptr);
    virtual void releaseRenderBuffers();
    // The image a full-size render starts from: the photo itself or one made from it.
    virtual SxRef<SxImageRgbaBytes> prepareSourceImage (const SxRef<SxImageRgbaBytes>& image);
    virtual void rescaleForImage (const SxImageRgbaBytes* from, const SxImageRgbaBytes* to);
    virtual void restoreScaleForImage (const SxImageRgbaBytes* from, const SxImageRgbaBytes* to);
    // The layer changed inside region of the document (null: everywhere).
    virtual void notifyChanged (const SxRect* region = nullptr);
    virtual bool isCanvasLayer() const { return false; }
    virtual bool isSelected() const { return selected; }
    virtual void setSelected (bool shouldBeSelected) { selected = shouldBeSelected; }
    virtual int getSettingsPageIndex() const;
    virtual int getDefaultSettingsPageIndex() const { return 0; }
    virtual bool isVisible() const { return visible; }
    virtual void setVisible (bool shouldBeVisible) { visible = shouldBeVisible; }
    virtual bool needsRender() const { return dirty; }
    // True also frees the composite caches here and up the parents.
    virtual void setNeedsRender (bool flag);

    // ---- rendering ----
    // The base part every layer type runs first: frees the composite cache, lets the
    // attachments prepare and makes sure the render buffer fits.
    virtual void render (LayerRenderInfo& info);
    // The composite-mode blend of layerImage over the running composite into destination.
    virtual void compositeOnto (const LayerRenderInfo& info, const SxImageRgbaBytes* layerImage,
                                SxImageRgbaBytes* destination);
    // The running composite with this layer laid over it; renders first when dirty or when
    // the buffer no longer fits. Null (and no render) without a running composite.
    virtual SxImageRgbaBytes* getRenderedImage (LayerRenderInfo& info);
    // A buffer of the running composite's size, reused when it fits, else new and cleared.
    virtual SxImageRgbaBytes* ensureRenderBuffer (const LayerRenderInfo& info);
    virtual void releaseRenderBuffer();
    virtual bool rendersWhenHidden() const { return false; }
    virtual bool processesFinalImage() const { return false; }
    // Works on the finished composite; a non-null result replaces it (owned by the layer).
    virtual SxImageRgbaBytes* processFinalImage (LayerRenderInfo& /*info*/) { return nullptr; }
    // Waits for work a render left running beside the layers above (the canvas layer draws
    // on the GPU's side lane); the manager calls it before a render of the stack returns.
    virtual void finishRenderWork() {}
    virtual void releaseAuxiliaryBuffer();
    virtual bool keyPressed (const juce::KeyPress& /*key*/) { return false; }
    virtual bool keyStateChanged (bool /*isKeyDown*/) { return false; }
    // The "Pen Gesture" command on the selected layer; no layer type of this program has one.
    virtual void penGesture() {}
    // Drawing over the document after the picture, before the tool's overlay.
    virtual void paintOverDocument (juce::Graphics& /*g*/, SxToolkitDocument* /*document*/,
                                    const SxRect& /*imageView*/, const SxRect& /*componentBounds*/) {}
    virtual LayerRenderInfo* getRenderInfo() { return &renderInfo; }
    // The layer's steps in the stack's last render, cleared by the compositing loop before
    // the layer's turn: none means the layer handed on the image it kept.
    RenderStepLog& getRenderSteps() noexcept { return renderSteps; }
    virtual void repaintRegion (const SxRect& region);
    virtual void repaintAll();
    virtual SxImageRgbaBytes* ensureWorkBuffer (const LayerRenderInfo& info);

    // ---- sub-layers (no layer type of this program accepts any) ----
    virtual bool acceptsSubLayerKind0() const { return false; }
    virtual bool acceptsSubLayerKind1() const { return false; }
    // 0 applies before the layer's own painting, 1 after it.
    virtual int getSubLayerKind() const { return 0; }
    // A sub-layer's row names its kind ("BEFORE" or "AFTER").
    virtual bool showsSubLayerKindLabel() const { return true; }
    virtual bool supportsSubLayers() const { return true; }
    virtual bool allowsSubLayer (const Layer* /*candidate*/) const { return true; }
    virtual SxImageRgbaBytes* getBaseOutput() const { return renderInfo.baseOutput; }
    virtual SxImageRgbaBytes* getOutputWithSubLayers();
    virtual void addSubLayer (std::unique_ptr<Layer> sub);
    virtual void insertSubLayer (std::unique_ptr<Layer> sub, int position);
    virtual std::unique_ptr<Layer> removeSubLayer (Layer* sub);
    virtual void beginHighResolution (const SxImageRgbaBytes* from, const SxImageRgbaBytes* to);
    virtual void endHighResolution (const SxImageRgbaBytes* from, const SxImageRgbaBytes* to);
    // A sub-layer lays itself over image with the owner's render record.
    virtual void applyAsSubLayer (LayerRenderInfo& /*info*/, SxImageRgbaBytes& /*image*/) {}
    virtual void applySubLayers (SxImageRgbaBytes& image);
    virtual void applyPostSubLayers (SxImageRgbaBytes& image);

    // ---- non-virtual ----
    SxImageRgbaBytes* ensureAuxiliaryBuffer (const LayerRenderInfo& info);
    void setLayerManager (LayerManager* manager);
    void setLayerCallback (LayerCallback* callback);
    LayerManager* getLayerManager() const noexcept { return layerManager; }
    LayerCallback* getLayerCallback() const noexcept { return layerCallback; }
    Layer* getParent() const noexcept { return parent; }
    const std::vector<std::unique_ptr<Layer>>& getSubLayers() const noexcept { return subLayers; }
    bool isSavable() const noexcept { return savable; }
    void setSavable (bool shouldBeSavable) noexcept { savable = shouldBeSavable; }
    bool getDependsOnBelow() const noexcept { return dependsOnBelow; }
    SxImageRgbaBytes* getRenderBuffer() const noexcept { return renderBuffer.get(); }
    SxImageRgbaBytes* getAuxiliaryBuffer() const noexcept { return auxiliaryBuffer.get(); }
    SxImageRgbaBytes* getWorkBuffer() const noexcept { return workBuffer.get(); }
    // Hands the render buffer over to the caller; the layer renders again next time.
    SxRef<SxImageRgbaBytes> takeRenderBuffer() noexcept;
    juce::Component* getToolsPanel() const noexcept { return toolsPanel.get(); }
    void addRefreshTarget (juce::Component* component);
    const LayerSettingsTable& getSettingsTable() const noexcept { return settings; }
    bool isHighResolution() const noexcept { return highResolution; }

    // ---- toolkit ----
    juce::Array<SxToolkitTool*> getToolkitTools() override;
    SxToolkitTool* getActiveToolkitTool() override { return getActiveTool(); }
    int getSelectedPageIndex() const override { return settingsPageIndex; }
    void setSelectedPageIndex (int index) override { settingsPageIndex = index; }

    // The user's fields, written directly by the layers panel.
    juce::String layerName;
    float opacity = 1.0f;
    int compositeMode = 0;
    bool subLayersShown = true;

protected:
    // Makes one settings page, laid out by the layer's layout flag, reporting to the layer.
    virtual std::unique_ptr<SxMainTabComponent> createSettingsPage (int index, bool layoutFlag);

    LayerSettingsTable settings;

    bool opacityControl = false;
    bool sourceButton = false;
    bool visible = true;
    bool dependsOnBelow = true;
    bool savable = true;

    SxRef<SxImageRgbaBytes> renderBuffer;
    SxRef<SxImageRgbaBytes> auxiliaryBuffer;
    SxRef<SxImageRgbaBytes> workBuffer;       // freed on every load
    SxRef<SxImageRgbaBytes> compositeCache;
    const SxImageRgbaBytes* compositeCacheSource = nullptr;
    LayerRenderInfo renderInfo;
    RenderStepLog renderSteps;

    std::vector<std::unique_ptr<SxMainTabComponent>> settingsPages;
    std::vector<juce::Component::SafePointer<juce::Component>> refreshTargets;
    // Owned; the shell only re-parents it.
    std::unique_ptr<juce::Component> toolsPanel;

    void releaseCompositeCache();
    // The plain rule of a control: refresh the pages, record a step, re-render.
    void commitControlChange();
    // The layer opacity row gets its page control ("layerOpacitySlider") with this tool tip,
    // for a type that shows it on its page; the type's settingControlChanged gives it its rule.
    void declareOpacitySlider (const juce::String& tip);
    bool isOpacityRow (const LayerSettingRow& row) const noexcept { return row.floatField == &opacity; }

private:
    SxImageRgbaBytes* ensureBuffer (SxRef<SxImageRgbaBytes>& buffer, const LayerRenderInfo& info);
    bool isSelfOrAncestor (const Layer* candidate) const;
    // The application must not keep a tool that is about to go.
    void clearCurrentToolIfOwned();

    std::vector<std::unique_ptr<SxToolkitTool>> tools;
    SxToolkitTool* activeTool = nullptr;
    std::vector<std::unique_ptr<LayerAttachment>> attachments;
    int settingsPageIndex = -1;
    bool selected = false;
    // Set from the message thread while a worker may be rendering the layer.
    std::atomic<bool> dirty { true };
    bool highResolution = false;
    std::vector<std::unique_ptr<Layer>> subLayers;
    Layer* parent = nullptr;
    LayerManager* layerManager = nullptr;
    LayerCallback* layerCallback = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Layer)
};
