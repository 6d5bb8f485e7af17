#pragma once

#include "panels/presets/PresetImageList.h"
#include "panels/presets/PresetSegmentController.h"
#include "toolkit/core/EaseComponentAnimator.h"
#include "toolkit/core/SxCallbackInterfaces.h"

#include <juce_gui_basics/juce_gui_basics.h>

class PresetBrowserHost;
class SxColorComponent;

// The tab above a docked Style Browser that expands it into a grid and collapses it: a
// rounded-top tab, lit while pressed or hovered, with a chevron pointing up or down.
class SxExpandTabButton : public juce::Button
{
public:
    explicit SxExpandTabButton (const juce::String& name) : juce::Button (name) {}
    void paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown) override;

    bool pointsUp = true;
};
class SxComponent;
class SxImageRgbaBytes;
class SxScroller;

// What the Style Browser asks of the main component, which applies, deletes and renders.
class PresetManagerCallback
{
public:
    // True while the main component renders.
    virtual bool isRendering() = 0;
    // Applies the preset (or ignores the choice while a render runs).
    virtual void presetChosen (const juce::String& path) = 0;
    // The preset file is gone: preset previews start again later.
    virtual void presetDeleted (const juce::String& path) = 0;
    // Randomises the current settings, with an undo step.
    virtual void randomize() = 0;
    // Makes that layer type of the current group the working effect.
    virtual void effectChosen (int index) = 0;
    virtual juce::Array<juce::Image> getGroupIcons() { return {}; }
    // The layer groups' names, in group order.
    virtual juce::StringArray getGroupNames() = 0;
    virtual void selectGroupByName (const juce::String& /*name*/, int /*tabIndex*/, bool /*flag*/) {}
    virtual void selectGroupByIndex (int /*group*/, int /*tabIndex*/, bool /*flag*/) {}
    virtual void presetFolderChanged() {}
};

// The Style Browser: the strip of preset thumbnails at the bottom of the main window, its
// header (a "PRESETS" title or a strip of layer-type tabs, the save and delete buttons), a
// down arrow that slides it out of view and an up arrow, on the main component, that slides
// it back. It reads no preset: every choice goes to the callback.
//
// Set-up by the main component: callback, component ID and parked bounds, buildPanel; when
// the application has started, showPanel. Message thread only.
class PresetManager : public juce::Component,
                      public PresetImageListCallback,
                      public PresetSegmentControllerCallback,
                      public juce::Button::Listener,
                      public juce::MultiTimer,
                      public SxScrollerCallback,
                      public juce::ComponentListener
{
public:
    enum TimerIds
    {
        hiddenTimerId = 200,
        shownTimerId = 201,
        effectChoiceTimerId = 350,
        groupChoiceTimerId = 351,
        expansionTimerId = 360,  // one expansion step every 16 ms
        relayoutTimerId = 361,   // the dock was resized while expanded
        pendingPresetTimerId = 362 // a preset chosen in the grid, after the collapse
    };
    static constexpr int slideMilliseconds = 150;
    static constexpr int stripChoiceMilliseconds = 400;
    static constexpr int stripHeight = 28;
    static constexpr int listHeight = 128;
    static constexpr const char* openedKey = "PresetManagerOpened";

    explicit PresetManager (PresetBrowserHost& host);
    ~PresetManager() override;

    // The first call builds every child; later calls point the list at the selected
    // tab's folder and rebuild it (the preset files changed).
    virtual void buildPanel();
    virtual void showPanel();
    virtual void hidePanel();
    // Selects tab index of the group strip (when there is one) and rebuilds the tabs.
    virtual void selectGroup (int index);
    virtual void showFolderNamed (const juce::String& name);
    virtual void showFolder (int index);
    virtual void rebuildEffectStrip();
    virtual juce::StringArray getEffectNames() const;
    void setPanelTitle (const juce::String&) {}

    // The folder presets are read from and saved to, with a trailing separator.
    virtual juce::String getRootPresetFolder() const;
    virtual juce::String getPresetFolder() const;
    virtual juce::String getLayerPresetFolder() const;

    virtual void setRenderedPreview (const juce::String& path, const SxImageRgbaBytes& image);
    // A saved preset's old rendered preview must not stay on its new tile.
    void forgetRenderedPreview (const juce::String& path);
    // Forgets the rendered previews and the chosen preset (a new project).
    void clearPresetList();
    // The header's buttons and strips follow flag; the list and the arrows stay usable.
    virtual void setEnabled (bool flag);
    bool isBrowserEnabled() const noexcept { return enabled; }

    void presetChosen (const juce::String& path) override;
    void presetDeleted (const juce::String& path) override;
    virtual void loadPreset (const juce::String& path);
    void segmentClicked (int index, PresetSegmentController* strip, juce::Button* tab) override;
    void scrollerMoved (SxScroller* sender, const juce::Rectangle<int>& visibleArea) override;
    void buttonClicked (juce::Button* button) override { handleButton (button); }
    virtual void handleButton (juce::Button* button);
    // The "Change App" menu's answer: item k makes group k - 1 current; 0 (dismissed) nothing.
    void groupMenuChosen (int result);
    void timerCallback (int timerId) override;
    void resized() override;
    void inputAttemptWhenModal() override { hidePanel(); }
    void componentMovedOrResized (juce::Component& component, bool wasMoved, bool wasResized) override;

    // A strip of layer groups above the header: several groups and no plug-in session.
    bool hasGroupStrip() const;
    // Shown as a modal panel (host group 7).
    bool isModalPresentation() const;
    PresetSegmentController* getGroupStrip() const noexcept { return groupStrip; }
    // ---- the docked presentation ----
    // Puts a dock in the browser's place (the shell then names and places the dock) and
    // the expand tab above it; the browser follows the dock.
    void dockIntoParent();
    // The dock when docked, else the browser.
    juce::Component* getDockComponent() { return dock != nullptr ? dock.get() : this; }
    void setExpanded (bool expand, bool animate);
    bool isExpanded() const noexcept { return expanded; }
    float getExpansionFraction() const noexcept { return fraction; }
    int getExpandedHeight() const;
    // A click outside the expanded browser collapses it at once.
    void collapseOnOutsideClick (juce::Component* clicked);
    void bringExpandTabToFront();
    SxExpandTabButton* getExpandTab() const noexcept { return expandTab.get(); }
    bool isExpandedLayoutApplied() const noexcept { return expandedLayoutApplied; }
    // The expanded grid wraps the tabs into rows of equal width; otherwise they form one
    // centred row.
    virtual void layoutTabs();
    // The rows of tabs above the list: 1 unless the expanded grid wrapped them.
    int getTabRows() const;
    const juce::String& getPendingPresetPath() const noexcept { return pendingPresetPath; }
    // The expansion's clock (milliseconds); juce::Time::getMillisecondCounterHiRes unless
    // replaced (tests).
    std::function<double()> millisecondClock;

    // Shown, or sliding into view.
    bool isPanelShown() const noexcept { return panelShown; }
    PresetImageList* getList() const noexcept { return list; }
    PresetSegmentController* getEffectStrip() const noexcept { return effectStrip; }
    juce::Button* getUpArrow() const noexcept { return upArrow.get(); }
    juce::Component* getStripArea() const noexcept { return stripArea; }
    EaseComponentAnimator& getAnimator() noexcept { return animator; }
    PresetManagerCallback* callback = nullptr;

protected:
    // The thumbnail list the first build places.
    virtual std::unique_ptr<PresetImageList> createList();
    // The tabs widen to their labels (the category names).
    virtual bool fitsTabLabels() const { return false; }
    juce::Component* getMainInside() const noexcept { return mainInside; }
    SxScroller* getEffectScroller() const noexcept { return effectScroller; }
    // Scrolls the strip's view to centre tab; false when it is already there.
    bool centreTab (SxScroller& scroller, juce::Button& tab);
    // The category browser's "Change App" button, beside the group strip.
    void setChangeAppButton (juce::Button* button) noexcept { changeAppButton = button; }
    // Places the strip area at prefix (an expression up to its height) as high as its rows.
    void setStripAreaBounds (const juce::String& prefix);
    PresetBrowserHost& host;

private:
    juce::ImageButton* addButton (juce::Component& parent, const char* name, const char* bounds, const char* tooltip,
                                  const juce::Image& normal, const juce::Image& pressed);
    void updateArrows();
    // Centres both strips in their areas or lets them fill them.
    void placeEffectScroller();
    void placeStripScroller (SxScroller& scroller, int stripWidth, int areaWidth);
    void scrollStripArrow (bool right);
    void slide (bool show);
    void buildGroupStrip();
    void applyDockedLayout();
    void applyExpandedLayout (bool on);
    // The list below the tab rows: the grid's height when expanded, else its strip place.
    void placeExpandedList();
    void expansionStep();
    void endExpansion();
    double now() const;

    SxColorComponent* background = nullptr;
    SxComponent* mainInside = nullptr;
    SxComponent* stripArea = nullptr;
    SxScroller* effectScroller = nullptr;
    juce::Component* holder = nullptr;
    juce::Button* leftArrow = nullptr;
    juce::Button* rightArrow = nullptr;
    PresetImageList* list = nullptr;
    PresetSegmentController* effectStrip = nullptr;
    SxColorComponent* groupArea = nullptr;
    SxScroller* groupScroller = nullptr;
    PresetSegmentController* groupStrip = nullptr;
    // A child of the main component, which keeps it while the browser lives.
    std::unique_ptr<juce::ImageButton> upArrow;
    juce::Button* addPresetButton = nullptr;
    juce::Button* removePresetButton = nullptr;
    juce::Button* randomizeButton = nullptr;
    juce::Button* changeAppButton = nullptr;
    EaseComponentAnimator animator;
    bool enabled = true;
    bool panelShown = false;
    int keptEffectIndex = 0;
    int keptGroupIndex = 0;

    std::unique_ptr<juce::Component> dock;
    std::unique_ptr<SxExpandTabButton> expandTab;
    bool expanded = false, expandedLayoutApplied = false, animating = false;
    float fraction = 0.0f, startFraction = 0.0f;
    double startTime = 0.0, duration = 200.0;
    int collapsedListTop = stripHeight, collapsedListHeight = listHeight;
    juce::String pendingPresetPath;
    juce::Component* tabBar = nullptr;
    juce::String stripAreaBounds;
    int tabRows = 1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManager)
};
