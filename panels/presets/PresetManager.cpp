/*
 * Builds a browser panel that shows preset thumbnails under a strip of tabs, slides it in and out
 * at the bottom of its parent and, once docked, lets it grow upward into a grid of several rows.
 * Clicks arrive through the listener methods and leave as calls on `callback` or `host`; a tab
 * choice waits on a timer while the strip scrolls to the clicked tab. Timed work meets in
 * timerCallback, which treats each timer as one-shot and restarts it when more is to do. When
 * docked, the panel's bounds follow from the dock's bounds and `fraction`, which runs from 0
 * (collapsed) to 1 (expanded). The strips and the list exist only after buildPanel, so the layout
 * methods test those pointers first.
 */
#include "panels/presets/PresetManager.h"
#include "foundation/data/PresetFolders.h"
#include "panels/presets/PresetBrowserHost.h"
#include "toolkit/core/BoundsExpression.h"
#include "toolkit/core/SxComponent.h"
#include "toolkit/core/ToolkitHost.h"
#include "toolkit/widgets/SxColorComponent.h"
#include "toolkit/widgets/SxImageButton.h"
#include "toolkit/widgets/SxImageComponent.h"
#include "toolkit/widgets/SxLabel.h"
#include "toolkit/widgets/SxScroller.h"

#include <content/BinaryData.h>

namespace
{
juce::Image picture (const char* data, int size)
{
    // The image cache spares rebuildEffectStrip from decoding the same tab pictures on each
    // rebuild while they are still cached.
    return juce::ImageCache::getFromMemory (data, size);
}

// The strip height as text, ready to be joined into the bounds expressions, which are strings.
const juce::String strip (PresetManager::stripHeight);
}

PresetManager::PresetManager (PresetBrowserHost& hostToUse) : host (hostToUse)
{
}

PresetManager::~PresetManager()
{
    // Timers stop before anything else, so no tick can run against members that are being torn
    // down.
    for (int id : { (int) hiddenTimerId, (int) shownTimerId, (int) effectChoiceTimerId, (int) groupChoiceTimerId,
                    (int) expansionTimerId, (int) relayoutTimerId, (int) pendingPresetTimerId })
        stopTimer (id);
    // The dock is a member and outlives this body, so it has to forget its listener here.
    if (dock != nullptr)
        dock->removeComponentListener (this);
    // Passing false leaves the components where they are instead of jumping them to their end
    // positions.
    animator.cancelAllAnimations (false);
    // The panel's direct children were made with plain new and are deleted here. upArrow, dock and
    // expandTab sit in the parent component and belong to unique_ptr members instead.
    deleteAllChildren();
}

//==============================================================================
juce::ImageButton* PresetManager::addButton (juce::Component& parent, const char* name, const char* bounds, const char* tooltip,
                                             const juce::Image& normal, const juce::Image& pressed)
{
    // The name is more than a label: handleButton compares it to choose the action, so both places
    // must use the same text.
    auto* button = new SxImageButton (name);
    const auto clear = juce::Colours::transparentBlack;
    // The normal picture also serves for hovering; only a press swaps in the other one.
    button->setImages (false, true, true, normal, 1.0f, clear, normal, 1.0f, clear, pressed, 1.0f, clear);
    if (tooltip != nullptr)
        button->setTooltip (tooltip);
    button->addListener (this);
    parent.addAndMakeVisible (button);
    // Set after the button has been added, because expressions such as parent.width or
    // scrollerParent.left refer to its surroundings.
    setBoundsExpression (*button, bounds);
    return button;
}

void PresetManager::buildPanel()
{
    // A later call does not build the panel twice. It points the list at the folder of the
    // selected tab and refills it; when the selection has no matching folder, the list keeps the
    // one it had.
    if (list != nullptr && effectStrip != nullptr)
    {
        const int selected = effectStrip->getSelectedIndex();
        const auto folders = host.getCurrentGroupPresetFolderNames();
        if (selected >= 0 && selected < folders.size())
            list->folderName = folders[selected];
        list->buildList();
        return;
    }

    const bool modal = isModalPresentation();
    const bool groups = hasGroupStrip();
    background = new SxColorComponent();
    background->setFillColour (modal ? 0x343434FFu : 0x4D4D4DFFu);
    addAndMakeVisible (background);
    // The four terms are left, top, right and bottom, so "left + parent.width" as the third term
    // means a width equal to the parent's.
    setBoundsExpression (*background, "0, 0, left + parent.width, top + parent.height");
    if (groups)
    {
        auto* groupBar = new SxColorComponent();
        groupBar->setFillColour (0x414141FFu);
        background->addAndMakeVisible (groupBar);
        setBoundsExpression (*groupBar, "0, 0, left + parent.width, top + 30");
    }

    mainInside = new SxComponent ({});
    mainInside->setComponentID ("mainInsideComponent");
    addAndMakeVisible (mainInside);
    // With a group bar the content starts 30 pixels down, right below that bar.
    setBoundsExpression (*mainInside, groups ? "0, 30, left + parent.width, top + parent.height" : "0, 0, left + parent.width, top + parent.height");

    stripArea = new SxComponent ({});
    stripArea->setComponentID ("scrollerParent");
    mainInside->addAndMakeVisible (stripArea);
    // The text stops at "top + " on purpose: setStripAreaBounds appends the height for the current
    // number of tab rows. Without a group bar the strip shares its line with the buttons and keeps
    // clear of them: in a panel 800 wide it runs from 60 to 690, while the save button starts at
    // 697.
    setStripAreaBounds (groups ? "0, 0, left + parent.width, top + " : "60, 0, left + parent.width-60-110, top + ");

    effectScroller = new SxScroller ("PresetScroller");
    effectScroller->setComponentID ("PresetScrollerComponent");
    effectScroller->setInterceptsMouseClicks (true, true);
    stripArea->addAndMakeVisible (effectScroller);
    setBoundsExpression (*effectScroller, "0, 0, left + parent.width, top + " + strip);
    // The horizontal bar is switched on but gets no thickness, so nothing of it covers the tabs.
    effectScroller->setScrollBarsShown (false, true);
    effectScroller->setScrollBarThickness (0);
    effectScroller->horizontal = true;
    effectScroller->wheelScrollsHorizontally = true;
    effectScroller->scrollerCallback = this;

    holder = new juce::Component();
    // A provisional width; rebuildEffectStrip sets the real one from the number of tabs.
    holder->setBounds (0, 0, 32, stripHeight);
    holder->setVisible (true);

    auto* tabBarImage = new SxImageComponent ({});
    tabBar = tabBarImage;
    tabBar->setComponentID ("presetTabBarBackground");
    tabBarImage->setImage (picture (BinaryData::presetTabBar_png, BinaryData::presetTabBar_pngSize), juce::RectanglePlacement::stretchToFit);
    // Pure decoration, so clicks pass through it.
    tabBar->setInterceptsMouseClicks (false, false);
    mainInside->addAndMakeVisible (tabBar);
    setBoundsExpression (*tabBar, "0, 0, left + parent.width, top + " + strip);

    const auto left = picture (BinaryData::presetArrowLeft_png, BinaryData::presetArrowLeft_pngSize);
    const auto right = picture (BinaryData::presetArrowRight_png, BinaryData::presetArrowRight_pngSize);
    // "scrollerParent" is the component ID given to stripArea above. The arrows are placed by that
    // ID, so it cannot be renamed on its own.
    leftArrow = addButton (*mainInside, "leftArrowButton", ("scrollerParent.left - 30, 0, left + 30, top + " + strip).toRawUTF8(),
                           nullptr, left, picture (BinaryData::presetArrowLeftPressed_png, BinaryData::presetArrowLeftPressed_pngSize));
    leftArrow->setVisible (false);
    rightArrow = addButton (*mainInside, "rightArrowButton", ("scrollerParent.right, 0, left + 30, top + " + strip).toRawUTF8(),
                            nullptr, right, picture (BinaryData::presetArrowRightPressed_png, BinaryData::presetArrowRightPressed_pngSize));

    list = createList().release();
    list->setName ("presetImageList");
    list->callback = this;
    list->setOpaque (true);
    mainInside->addAndMakeVisible (list);
    setBoundsExpression (*list, "0, " + strip + ", left + parent.width, top + " + juce::String (listHeight));
    list->buildList();

    // The order matters: the rebuild needs the holder to exist and gives it its width, and only
    // then is the holder handed to the scroller, which owns it from there on.
    rebuildEffectStrip();
    effectScroller->setViewedComponent (holder, true);
    effectScroller->setAlwaysOnTop (true);
    // tabBar was added after stripArea and would otherwise be painted over the tabs.
    stripArea->setAlwaysOnTop (true);
    // The true includes nested children, so mouse events over the tab buttons reach the scroller
    // as well.
    holder->addMouseListener (effectScroller, true);
    updateArrows();

    if (host.usesLayerStackPresets())
    {
        // One folder for every preset: the tabs stay built but hidden, and so do their arrows.
        stripArea->setVisible (false);
        auto* title = new SxLabel ({}, {});
        title->setFont (juce::Font (15.0f));
        title->setColour (juce::Label::textColourId, juce::Colour (67, 67, 67));
        title->setJustificationType (juce::Justification::centred);
        title->setText ("PRESETS", juce::dontSendNotification);
        title->setInterceptsMouseClicks (false, false);
        mainInside->addAndMakeVisible (title);
        setBoundsExpression (*title, "parent.width / 2 - 40, 0, left + 80, 30");
        // Repeated because the earlier call still saw a visible strip area and may have shown an
        // arrow.
        updateArrows();
    }

    const auto down = picture (BinaryData::presetArrowDown_png, BinaryData::presetArrowDown_pngSize);
    addButton (*this, "presetArrowDownButton", groups ? "0, 0, left + 41, top + 30" : "0, -1, left + 41, top + 30",
               "Click to hide the Style Browser.", down, down);
    if (groups)
        buildGroupStrip();

    const auto up = picture (BinaryData::presetArrowUp_png, BinaryData::presetArrowUp_pngSize);
    upArrow = std::make_unique<SxImageButton> ("upArrowButton");
    const auto clear = juce::Colours::transparentBlack;
    upArrow->setImages (false, true, true, up, 1.0f, clear, up, 1.0f, clear, up, 1.0f, clear);
    upArrow->setTooltip ("Click to show the Style Browser.");
    upArrow->setAlpha (1.0f);
    upArrow->addListener (this);
    // This arrow goes into the parent, not into the panel, so it stays on screen after the panel
    // has slid out. The panel must therefore already have a parent when it is built, or the arrow
    // is not added to one.
    if (auto* main = getParentComponent())
    {
        main->addAndMakeVisible (*upArrow);
        upArrow->toFront (false);
        setBoundsExpression (*upArrow, "0, parent.height - 33, left + 41, top + 30");
    }

    addPresetButton = addButton (*this, "addPresetButton", "parent.width - 103, -8, left + 44, top + 44",
                                 "Save Preset. This saves the current settings to a file located in the 'Style Browser' and allows you to apply the settings to future projects.",
                                 picture (BinaryData::presetAdd_png, BinaryData::presetAdd_pngSize),
                                 picture (BinaryData::presetAddPressed_png, BinaryData::presetAddPressed_pngSize));
    removePresetButton = addButton (*this, "removePresetButton", "parent.width - 55, -8, left + 44, top + 44",
                                    "Blue delete icons will appear on the preset thumbnails in the 'Style Browser'- use them to delete. If you delete a default preset (one that came with the app), go to the File menu in Preferences and choose 'Rebuild Default Presets'.",
                                    picture (BinaryData::presetRemove_png, BinaryData::presetRemove_pngSize),
                                    picture (BinaryData::presetRemovePressed_png, BinaryData::presetRemovePressed_pngSize));
    randomizeButton = addButton (*this, "randomizeEffectButton", "parent.width - 150, -8, left + 44, top + 44",
                                 "Randomizes the settings. This feature keeps the chosen 'Style' and varies the adjust settings.",
                                 picture (BinaryData::presetRandomize_png, BinaryData::presetRandomize_pngSize),
                                 picture (BinaryData::presetRandomizePressed_png, BinaryData::presetRandomizePressed_pngSize));
    randomizeButton->setAlwaysOnTop (true);
    randomizeButton->setVisible (false);
    // setEnabled may have been called before these controls existed; this hands them the stored
    // state.
    setEnabled (enabled);
}

bool PresetManager::isModalPresentation() const
{
    return host.isHost (7);
}

bool PresetManager::hasGroupStrip() const
{
    // A lone group leaves nothing to choose, so it gets no strip. buildPanel asks this while it
    // builds, which means `callback` has to be assigned before then for the strip to appear.
    return ! isModalPresentation() && callback != nullptr && callback->getGroupNames().size() > 1
        && ! host.isHost (2) && ! host.isHost (9) && ! host.isHost (10);
}

void PresetManager::buildGroupStrip()
{
    // Relies on hasGroupStrip having confirmed `callback`, and on buildPanel having created
    // `background`.
    groupArea = new SxColorComponent();
    groupArea->setFillColour (0x4D4D4DFFu);
    groupArea->setComponentID ("appSelectionScrollerParent");
    background->addAndMakeVisible (groupArea);
    setBoundsExpression (*groupArea, "60, 0, left + parent.width-60-110, top + 30");

    groupScroller = new SxScroller ("appSelectionScroller");
    groupScroller->setComponentID ("appSelectionScrollerParent");
    groupArea->addAndMakeVisible (groupScroller);
    setBoundsExpression (*groupScroller, "0, 0, left + parent.width, top + 30");
    groupScroller->setScrollBarsShown (false, true);
    groupScroller->setScrollBarThickness (0);
    groupScroller->horizontal = true;
    groupScroller->scrollerCallback = this;

    const auto names = callback->getGroupNames();
    groupStrip = new PresetSegmentController (true);
    groupStrip->setName ("appSelectionSegmentController");
    groupStrip->labelColour = juce::Colours::white;
    groupStrip->selectedLabelColour = juce::Colours::black;
    groupStrip->callback = this;
    const auto tab = picture (BinaryData::presetTab_png, BinaryData::presetTab_pngSize);
    const auto selected = picture (BinaryData::presetTabSelected_png, BinaryData::presetTabSelected_pngSize);
    const auto last = picture (BinaryData::presetTabLast_png, BinaryData::presetTabLast_pngSize);
    const auto lastSelected = picture (BinaryData::presetTabLastSelected_png, BinaryData::presetTabLastSelected_pngSize);
    // A tab takes half the width of its picture: with a picture 300 wide, three names give a strip
    // of 450.
    groupStrip->setSize (tab.getWidth() / 2 * names.size(), 30);
    for (int i = 0; i < names.size(); ++i)
    {
        const bool isLast = i == names.size() - 1;
        groupStrip->addSegment (isLast ? last : tab, isLast ? last : tab, isLast ? lastSelected : selected, names[i]);
    }
    groupStrip->buildTiles();
    groupStrip->setAlwaysOnTop (true);
    groupScroller->setViewedComponent (groupStrip, true);
    groupScroller->setAlwaysOnTop (true);
    groupArea->setAlwaysOnTop (true);
    groupStrip->addMouseListener (groupScroller, true);
    // Comes last, because the centring compares the finished strip width with the area's width.
    placeEffectScroller();
}

void PresetManager::selectGroup (int index)
{
    if (groupStrip == nullptr || ! juce::isPositiveAndBelow (index, groupStrip->getSegments().size()))
        return;
    // Selects by index, but the effect tabs rebuilt next come from the host's current group. The
    // host must already have switched to that group when this is called, or the two strips
    // disagree.
    groupStrip->selectSegment (index);
    rebuildEffectStrip();
    centreTab (*groupScroller, *groupStrip->getSegments()[index]);
}

bool PresetManager::centreTab (SxScroller& scroller, juce::Button& tab)
{
    // Brings the middle of the tab to the middle of the view: a tab at 400 with width 150 in a
    // view of 600 gives 75 + 400 - 300 = 175. Tabs near the left edge give a negative value, which
    // is passed on as it is. segmentClicked takes a false result to mean that there is no scroll
    // to wait for.
    const int x = (int) ((float) tab.getWidth() * 0.5f + (float) tab.getX() - (float) scroller.getViewWidth() * 0.5f);
    return scroller.scrollToAnimated ({ x, scroller.getViewPositionY() }, false, true);
}

std::unique_ptr<PresetImageList> PresetManager::createList()
{
    return std::make_unique<PresetImageList> (host, juce::String(), false);
}

//==============================================================================
juce::StringArray PresetManager::getEffectNames() const
{
    return host.getCurrentGroupTypeNames();
}

void PresetManager::rebuildEffectStrip()
{
    if (holder == nullptr)
        return;
    // The member is already null when the delete runs, so code reached during the destruction
    // finds no strip instead of a dying one.
    delete std::exchange (effectStrip, nullptr);
    effectStrip = new PresetSegmentController (true);
    effectStrip->setName ("presetSegmentController");
    holder->addAndMakeVisible (effectStrip);
    setBoundsExpression (*effectStrip, "0, 0, left + parent.width, top + parent.height");
    effectStrip->callback = this;

    const auto names = getEffectNames();
    const auto inner = picture (BinaryData::presetTab_png, BinaryData::presetTab_pngSize);
    const auto innerSelected = picture (BinaryData::presetTabSelected_png, BinaryData::presetTabSelected_pngSize);
    const auto last = picture (BinaryData::presetTabLast_png, BinaryData::presetTabLast_pngSize);
    const auto lastSelected = picture (BinaryData::presetTabLastSelected_png, BinaryData::presetTabLastSelected_pngSize);
    for (int i = 0; i < names.size(); ++i)
    {
        const bool isLast = i == names.size() - 1;
        effectStrip->addSegment (isLast ? last : inner, isLast ? last : inner, isLast ? lastSelected : innerSelected, names[i]);
    }
    effectStrip->fitLabels = fitsTabLabels();
    effectStrip->buildTiles();
    effectStrip->setAlwaysOnTop (true);
    effectStrip->setEnabled (enabled);
    // No names give a width of 0; updateArrows then finds no overflow and hides both arrows.
    holder->setSize (effectStrip->defaultSegmentWidth * names.size(), stripHeight);
    // Has to follow the resize, since the choice between centring and scrolling depends on the
    // holder's width.
    placeEffectScroller();
    // The new strip starts as a single row. If the grid is up, its tabs are arranged in rows
    // again, and since the number of rows may have changed, the list and the panel height are
    // adjusted after that.
    if (expandedLayoutApplied)
    {
        layoutTabs();
        placeExpandedList();
        applyDockedLayout();
    }
}

void PresetManager::setStripAreaBounds (const juce::String& prefix)
{
    // Kept so that layoutTabs can apply the same left, top and width again after changing tabRows.
    // tabRows must hold its new value before this is called, as the height is worked out from it
    // below.
    stripAreaBounds = prefix;
    if (stripArea != nullptr)
        setBoundsExpression (*stripArea, prefix + juce::String (stripHeight * tabRows));
}

int PresetManager::getTabRows() const
{
    // A hidden or empty strip still counts as one row, which keeps the list below the line where
    // the tabs or the title go.
    const bool empty = stripArea == nullptr || ! stripArea->isVisible() || effectStrip == nullptr || effectStrip->getSegments().isEmpty();
    return empty ? 1 : tabRows;
}

void PresetManager::layoutTabs()
{
    if (effectStrip == nullptr || stripArea == nullptr || holder == nullptr || effectScroller == nullptr)
        return;
    const auto& tabs = effectStrip->getSegments();
    const int count = tabs.size();
    // Makes the label at least minWidth wide and centres it on the tab, even if it then reaches
    // past the tab's edges. The grid passes 0, which gives exactly the tab's width; the single row
    // passes 190.
    const auto placeLabel = [] (juce::Button& tab, int minWidth) {
        for (auto* child : tab.getChildren())
            if (child->getComponentID() == PresetSegmentController::labelId)
            {
                child->setSize (juce::jmax (minWidth, tab.getWidth()), 23);
                child->setCentrePosition (tab.getWidth() / 2, tab.getHeight() / 2);
            }
    };
    if (expandedLayoutApplied)
    {
        // Rows of equal columns, as many as the widest label allows.
        const int w = juce::jmax (150, effectStrip->getWidestSegment());
        const int a = juce::jmax (60, stripArea->getWidth());
        // With an area of 700 and a widest label of 160, four columns fit; ten tabs then need (10
        // + 3) / 4 = 3 rows. The lower limits of 1 keep the divisions valid when there are no tabs
        // or the area is narrower than one label.
        const int perRow = a < w ? 1 : juce::jmax (1, juce::jmin (count, a / w));
        tabRows = juce::jmax (1, (count + perRow - 1) / perRow);
        for (int i = 0; i < count; ++i)
        {
            const int column = i % perRow;
            const int x = a * column / perRow;
            // The width is the distance between two rounded edges, not a rounded width. An area of
            // 700 in three columns has edges at 0, 233, 466 and 700, so the widths are 233, 233
            // and 234 and no gap is left at the right.
            tabs[i]->setBounds (x, (i / perRow) * stripHeight, a * (column + 1) / perRow - x, stripHeight);
            placeLabel (*tabs[i], 0);
        }
        const juce::String h (tabRows * stripHeight);
        // Passes the stored prefix back in; the new row count is what changes the height.
        setStripAreaBounds (stripAreaBounds);
        setBoundsExpression (*effectScroller, "0, 0, left + " + juce::String (a) + ", top + " + h);
        holder->setSize (a, tabRows * stripHeight);
        if (auto* row = effectStrip->getRow())
            setBoundsExpression (*row, "0, 0, left + " + juce::String (a) + ", top + " + h);
        // The whole grid fits in the scroller, so an offset left over from the single row would
        // only push tabs out of view.
        effectScroller->setViewPosition (0, 0);
        if (tabBar != nullptr)
            setBoundsExpression (*tabBar, "0, 0, left + parent.width, top + " + h);
        updateArrows();
        return;
    }
    tabRows = 1;
    for (int i = 0; i < count; ++i)
    {
        // getSegmentsWidth (i) serves as the left edge of tab i, and getSegmentWidth (i) as its
        // width.
        tabs[i]->setBounds (effectStrip->getSegmentsWidth (i), 0, effectStrip->getSegmentWidth (i), effectStrip->segmentHeight);
        placeLabel (*tabs[i], 190);
    }
    const juce::String total (effectStrip->getTotalWidth());
    holder->setSize (effectStrip->getTotalWidth(), stripHeight);
    if (auto* row = effectStrip->getRow())
        setBoundsExpression (*row, (effectStrip->centreRow ? "(parent.width - " + total + ") / 2" : juce::String ("0"))
                                       + ", 0, left + " + total + ", top + parent.height");
    setStripAreaBounds (stripAreaBounds);
    setBoundsExpression (*effectScroller, "0, 0, left + parent.width, top + " + strip);
    if (tabBar != nullptr)
        setBoundsExpression (*tabBar, "0, 0, left + parent.width, top + " + strip);
    // Called directly because the panel's own size need not have changed: it centres or stretches
    // the scroller for the holder's new width and refreshes the arrows.
    resized();
}

void PresetManager::placeEffectScroller()
{
    // Both strips are handled on their own, so this also works before the group strip exists or
    // when there is none.
    if (effectScroller != nullptr && holder != nullptr && stripArea != nullptr)
        placeStripScroller (*effectScroller, holder->getWidth(), stripArea->getWidth());
    if (groupScroller != nullptr && groupStrip != nullptr && groupArea != nullptr)
        placeStripScroller (*groupScroller, groupStrip->getWidth(), groupArea->getWidth());
}

void PresetManager::placeStripScroller (SxScroller& scroller, int stripWidth, int areaWidth)
{
    // A strip narrower than its area is centred in it; a wider one scrolls.
    const juce::String h (scroller.getHeight() > 0 ? scroller.getHeight() : stripHeight);
    // A strip of 400 in a parent of 700 starts at (700 - 400) / 2 = 150.
    if (stripWidth < areaWidth)
        setBoundsExpression (scroller, "(parent.width - " + juce::String (stripWidth) + ") / 2, 0, left + "
                                           + juce::String (stripWidth) + ", top + " + h);
    else
        setBoundsExpression (scroller, "0, 0, left + parent.width, top + " + h);
}

void PresetManager::updateArrows()
{
    if (leftArrow == nullptr || rightArrow == nullptr || effectScroller == nullptr || holder == nullptr)
        return;
    const bool areaShown = stripArea == nullptr || stripArea->isVisible();
    // A holder of 900 in a view of 600 overflows by 300. At position 0 only the right arrow shows,
    // at 120 both do, and at 300 only the left one.
    const int overflow = holder->getWidth() - effectScroller->getViewWidth();
    const int x = effectScroller->getViewPositionX();
    leftArrow->setVisible (areaShown && overflow > 0 && x > 0);
    rightArrow->setVisible (areaShown && overflow > 0 && x < overflow);
}

void PresetManager::resized()
{
    // In the grid, layoutTabs gives the scroller a fixed size, which this placement would
    // overwrite.
    if (! expandedLayoutApplied)
        placeEffectScroller();
    updateArrows();
}

void PresetManager::scrollerMoved (SxScroller* sender, const juce::Rectangle<int>&)
{
    // The group scroller reports here too, but it has no arrows.
    if (sender == effectScroller)
        updateArrows();
}

void PresetManager::scrollStripArrow (bool right)
{
    if (effectScroller == nullptr || holder == nullptr)
        return;
    const int view = effectScroller->getViewWidth();
    // A step is four fifths of the view, so part of the old view stays visible: a view of 600
    // moves by 480. The limit below cuts this to what is left, for example 300 when the overflow
    // is 300.
    const int step = juce::jmax (60, (4 * view) / 5);
    const int overflow = juce::jmax (0, holder->getWidth() - view);
    const int x = juce::jlimit (0, overflow, effectScroller->getViewPositionX() + (right ? step : -step));
    effectScroller->scrollToAnimated ({ x, effectScroller->getViewPositionY() }, false, true);
}

//==============================================================================
void PresetManager::showFolderNamed (const juce::String& name)
{
    if (effectStrip == nullptr)
        return;
    const auto names = getEffectNames();
    // Case is ignored. The loop does not stop at a match, so among equal names the last one stays
    // shown.
    for (int i = 0; i < names.size(); ++i)
        if (names[i].equalsIgnoreCase (name))
            showFolder (i);
}

void PresetManager::showFolder (int index)
{
    // Builds the panel on demand, so a folder can be asked for before the browser was ever opened.
    if (list == nullptr || effectStrip == nullptr)
        buildPanel();
    // Tabs and folders are checked separately, as the two lists may differ in length. An index
    // outside both changes nothing, and the list is refilled from its current folder.
    if (juce::isPositiveAndBelow (index, effectStrip->getSegments().size()))
        effectStrip->selectSegment (index);
    const auto folders = host.getCurrentGroupPresetFolderNames();
    if (juce::isPositiveAndBelow (index, folders.size()))
        list->folderName = folders[index];
    list->buildList();
}

juce::String PresetManager::getRootPresetFolder() const
{
    // The leading :: is needed: a plain getPresetFolder would find the member of that name, which
    // takes no argument. The path ends with a slash, and getPresetFolder below relies on that when
    // it appends a folder name.
    return ::getPresetFolder (PresetFolder::effectPresets).getFullPathName() + "/";
}

juce::String PresetManager::getPresetFolder() const
{
    // An empty folder name falls back to the root here, which also avoids a path ending in two
    // slashes.
    if (host.usesLayerStackPresets() || list == nullptr || list->folderName.isEmpty())
        return getRootPresetFolder();
    return getRootPresetFolder() + list->folderName + "/";
}

juce::String PresetManager::getLayerPresetFolder() const
{
    return ::getPresetFolder (PresetFolder::layerPresets).getFullPathName() + "/";
}

void PresetManager::setRenderedPreview (const juce::String& path, const SxImageRgbaBytes& image)
{
    if (list != nullptr)
        list->setRenderedPreview (path, image);
}

void PresetManager::forgetRenderedPreview (const juce::String& path)
{
    if (list != nullptr)
        list->forgetRenderedPreview (path);
}

void PresetManager::clearPresetList()
{
    if (list != nullptr)
        list->clearTiles();
}

void PresetManager::setEnabled (bool flag)
{
    // Stored as well as applied: buildPanel and rebuildEffectStrip pass it on to controls they
    // create later, and segmentClicked tests it. The arrow buttons are not switched.
    enabled = flag;
    for (juce::Component* c : { (juce::Component*) addPresetButton, (juce::Component*) removePresetButton, (juce::Component*) randomizeButton,
                                (juce::Component*) changeAppButton })
        if (c != nullptr)
            c->setEnabled (flag);
    for (auto* tabs : { effectStrip, groupStrip })
        if (tabs != nullptr)
            tabs->setEnabled (flag);
}

//==============================================================================
void PresetManager::presetChosen (const juce::String& path)
{
    // Also true while a collapse is still running. A second choice made during it simply replaces
    // the waiting path, so only the latest preset is loaded.
    if (dock != nullptr && (expanded || isTimerRunning (expansionTimerId)))
    {
        // The grid collapses first; the preset is applied once it has.
        pendingPresetPath = path;
        setExpanded (false, true);
        // A running collapse ends in endExpansion, which starts this timer itself. It is started
        // here only if neither timer is there to pick up the path.
        if (! isTimerRunning (expansionTimerId) && ! isTimerRunning (pendingPresetTimerId))
            startTimer (pendingPresetTimerId, 30);
        return;
    }
    // Drops any earlier choice, which would otherwise be loaded on top of this one.
    pendingPresetPath.clear();
    stopTimer (pendingPresetTimerId);
    loadPreset (path);
}

void PresetManager::presetDeleted (const juce::String& path)
{
    if (callback != nullptr)
        callback->presetDeleted (path);
}

void PresetManager::loadPreset (const juce::String& path)
{
    // Without a source image the choice is dropped, not kept for later.
    if (host.hasSourceImage() && callback != nullptr)
        callback->presetChosen (path);
}

void PresetManager::segmentClicked (int index, PresetSegmentController* sender, juce::Button* tab)
{
    if (! enabled || sender == nullptr || tab == nullptr || callback == nullptr)
        return;
    if (sender == effectStrip && effectScroller != nullptr)
    {
        // Cancels the report of an earlier click, so several quick clicks on tabs lead to one
        // report, for the last tab.
        stopTimer (effectChoiceTimerId);
        // If the strip need not move, the choice is reported at once. Otherwise the index is kept
        // and timerCallback reports it once stripChoiceMilliseconds have passed.
        if (! centreTab (*effectScroller, *tab))
            callback->effectChosen (index);
        else
        {
            keptEffectIndex = index;
            startTimer (effectChoiceTimerId, stripChoiceMilliseconds);
        }
    }
    else if (sender == groupStrip && groupScroller != nullptr)
    {
        // Another group's tabs replace the effect strip: its pending report is dropped.
        stopTimer (effectChoiceTimerId);
        stopTimer (groupChoiceTimerId);
        if (! centreTab (*groupScroller, *tab))
            callback->selectGroupByIndex (index, 0, true);
        else
        {
            keptGroupIndex = index;
            startTimer (groupChoiceTimerId, stripChoiceMilliseconds);
        }
    }
}

void PresetManager::handleButton (juce::Button* button)
{
    if (button == nullptr)
        return;
    const auto name = button->getName();
    if (button == expandTab.get())
    {
        // While a chosen preset waits for the grid to close, the tab does nothing, so the grid
        // cannot be reopened in between.
        if (pendingPresetPath.isEmpty())
            setExpanded (! expanded, true);
    }
    else if (name == "changeAppButton")
    {
        if (callback == nullptr)
            return;
        juce::PopupMenu menu;
        if (auto* window = ToolkitHost::get().mainWindow())
            menu.setLookAndFeel (&window->getLookAndFeel());
        const auto names = callback->getGroupNames();
        // Item ids start at 1 because the menu returns 0 when it is dismissed; groupMenuChosen
        // takes the 1 off again.
        for (int i = 0; i < names.size(); ++i)
            menu.addItem (i + 1, names[i]);
        // The menu returns at once and answers later. The panel may be deleted in the meantime, in
        // which case the safe pointer is null and the answer is ignored.
        menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (button),
                            [safe = juce::Component::SafePointer<PresetManager> (this)] (int result) {
                                if (safe != nullptr)
                                    safe->groupMenuChosen (result);
                            });
    }
    else if (name == "presetArrowDownButton")
        hidePanel();
    else if (name == "upArrowButton")
        showPanel();
    else if (name == "addPresetButton")
        host.showSavePresetDialog();
    else if (name == "removePresetButton")
    {
        if (list != nullptr)
        {
            list->deleteOnly = true;
            list->toggleEditMode();
        }
    }
    else if (name == "randomizeEffectButton")
    {
        if (callback != nullptr)
            callback->randomize();
    }
    else if (name == "leftArrowButton" || name == "rightArrowButton")
        scrollStripArrow (name == "rightArrowButton");
}

void PresetManager::groupMenuChosen (int result)
{
    if (result > 0 && callback != nullptr)
        callback->selectGroupByIndex (result - 1, 0, true);
}

//==============================================================================
void PresetManager::slide (bool show)
{
    auto* target = getDockComponent();
    // A request during a running slide is ignored before panelShown changes, so that flag still
    // matches the slide under way.
    if (animator.isAnimating (target))
        return;
    const auto from = target->getBounds();
    // Moves by its height plus one pixel; timerCallback sets the exact resting place afterwards.
    const auto to = from.translated (0, show ? -(from.getHeight() + 1) : from.getHeight() + 1);
    // The bounds expression has to let go first, or it could pull the component back during the
    // animation. timerCallback sets a new one at the end.
    target->setPositioner (nullptr);
    animator.animateComponent (target, to, slideMilliseconds, false, show ? 1 : 0, 1.0f, 0.5, 0.5);
    // A timer left from the opposite slide would otherwise fire later and put the panel back where
    // it came from.
    stopTimer (show ? hiddenTimerId : shownTimerId);
    startTimer (show ? shownTimerId : hiddenTimerId, slideMilliseconds);
    // Changes when the slide starts, not when it ends, so showPanel and hidePanel compare against
    // the direction last taken.
    panelShown = show;
    if (isModalPresentation())
    {
        if (show)
            ToolkitHost::get().beginModalPanel (this, true);
        else
            ToolkitHost::get().endModalPanel (this);
    }
    if (upArrow != nullptr)
    {
        // Transparent over the first tile's label while the browser is up: it must not
        // take that tile's clicks either.
        upArrow->setAlpha (show ? 0.0f : 1.0f);
        upArrow->setInterceptsMouseClicks (! show, false);
    }
}

void PresetManager::showPanel()
{
    if (panelShown)
        return;
    slide (true);
}

void PresetManager::hidePanel()
{
    if (! panelShown)
        return;
    // Closes the grid without animation, so that the panel is back at its collapsed height when
    // the slide begins.
    if (dock != nullptr)
        setExpanded (false, false);
    slide (false);
}

void PresetManager::timerCallback (int timerId)
{
    // The timers repeat by nature. Stopping first makes each one fire once, and the cases that
    // need another round start it again.
    stopTimer (timerId);
    switch (timerId)
    {
        case shownTimerId:
        case hiddenTimerId:
        {
            const bool shown = timerId == shownTimerId;
            auto* target = getDockComponent();
            // Finishes the animation if it is still running, so it cannot move the target after
            // the bounds are set below.
            animator.cancelAnimation (target, true);
            const juce::String h (target->getHeight());
            // An expression keeps the panel at the bottom edge when the parent is resized. With a
            // parent of 800 and a height of 200 the top is at 600 when shown, and at 800, just out
            // of view, when hidden.
            setBoundsExpression (*target, (shown ? "0, parent.height - " + h : juce::String ("0, parent.height")) + ", left + parent.width, top + " + h);
            if (auto* settings = ToolkitHost::get().applicationProperties().getUserSettings())
            {
                // The open state is stored when the slide is over and written out straight away.
                settings->setValue (openedKey, shown);
                settings->saveIfNeeded();
            }
            break;
        }
        case effectChoiceTimerId:
            if (callback != nullptr)
                callback->effectChosen (keptEffectIndex);
            break;
        case expansionTimerId:
            expansionStep();
            break;
        case relayoutTimerId:
            // The new layout rebuilds the list, so it is put off in steps of 100 ms while the
            // panel is moving or the list is in edit mode.
            if (animating || (list != nullptr && list->isEditModeShown()))
                startTimer (relayoutTimerId, 100);
            else if (expanded)
            {
                applyExpandedLayout (true);
                applyDockedLayout();
            }
            else if (expandedLayoutApplied)
                applyExpandedLayout (false);
            break;
        case pendingPresetTimerId:
            // Looks again every 30 ms until the movement is over. The path is emptied before
            // loading, so one choice cannot be loaded twice.
            if (animating)
                startTimer (pendingPresetTimerId, 30);
            else if (const auto path = std::exchange (pendingPresetPath, {}); path.isNotEmpty())
                loadPreset (path);
            break;
        case groupChoiceTimerId:
            if (callback != nullptr)
                callback->selectGroupByIndex (keptGroupIndex, 0, true);
            break;
        default:
            break;
    }
}

//==============================================================================
void SxExpandTabButton::paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    // Only the top corners show: the bottom ones lie below the bounds.
    juce::Path tab;
    tab.addRoundedRectangle (0.0f, 0.0f, w, h + 6.0f, 6.0f);
    // At rest the alpha is 0, so only the chevron shows; hovering and pressing bring out the tab
    // shape.
    g.setColour (juce::Colour (0xFFE8E8E8).withAlpha (isButtonDown ? 0.15f : isMouseOver ? 0.07f : 0.0f));
    g.fillPath (tab);
    // y grows downward, so a negative tip puts the point on top: with pointsUp the ends lie at cy
    // + 3 and the point at cy - 3.
    const float cx = w / 2.0f, cy = h / 2.0f + 1.0f, tip = pointsUp ? -3.0f : 3.0f;
    juce::Path chevron;
    chevron.startNewSubPath (cx - 6.0f, cy - tip);
    chevron.lineTo (cx, cy + tip);
    chevron.lineTo (cx + 6.0f, cy - tip);
    g.setColour (juce::Colour (isEnabled() ? 0xFF4A4A4A : 0xFFA0A0A0));
    g.strokePath (chevron, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

double PresetManager::now() const
{
    // Expansion timing can be driven by a supplied clock; without one the system's millisecond
    // counter is used.
    return millisecondClock != nullptr ? millisecondClock() : juce::Time::getMillisecondCounterHiRes();
}

void PresetManager::dockIntoParent()
{
    auto* parent = getParentComponent();
    // Needs a parent and works once; later calls leave the existing dock alone.
    if (parent == nullptr || dock != nullptr)
        return;
    dock = std::make_unique<juce::Component> ("presetBarDock");
    dock->setInterceptsMouseClicks (false, false);
    // The dock takes over the panel's present bounds and stands for the collapsed state. From here
    // on the panel is placed relative to it.
    dock->setBounds (getBounds());
    parent->addAndMakeVisible (*dock);
    dock->toFront (false);
    dock->addComponentListener (this);
    setComponentID ("presetManagerPanel");
    // applyDockedLayout sets the panel's bounds directly, and an old bounds expression would work
    // against that.
    setPositioner (nullptr);
    expandTab = std::make_unique<SxExpandTabButton> ("presetExpandTab");
    expandTab->setWantsKeyboardFocus (true);
    expandTab->addListener (this);
    parent->addAndMakeVisible (*expandTab);
    expandTab->toFront (false);
    // If the panel is already collapsed this returns early, but it still gives the new tab its
    // direction and tooltip. The layout call below is therefore needed to put the tab in place.
    setExpanded (false, false);
    applyDockedLayout();
}

void PresetManager::componentMovedOrResized (juce::Component& component, bool, bool wasResized)
{
    if (&component != dock.get())
        return;
    // The panel follows at once, also with each step of a slide that moves the dock.
    applyDockedLayout();
    // Arranging the tabs and the list again is dearer, so it waits. Each further resize restarts
    // the 100 ms, and the work is done once the size has settled.
    if (wasResized && expandedLayoutApplied)
        startTimer (relayoutTimerId, 100);
}

int PresetManager::getExpandedHeight() const
{
    if (dock == nullptr || list == nullptr)
        return getHeight();
    // The 14 pixels leave room for the expand tab, which applyDockedLayout puts on top of the
    // panel with that height.
    int avail = dock->getBottom() - 14;
    // The document's top edge can be subtracted only if it shares the dock's parent, as both
    // positions are then in the same coordinates.
    if (auto* document = ToolkitHost::get().documentView(); document != nullptr && document->getParentComponent() == dock->getParentComponent())
        avail -= document->getY();
    const int tabs = stripHeight * getTabRows();
    // Uses the height recorded before expanding, not the list's present one, which has grown in
    // the grid.
    const int row = PresetImageList::getGridRowHeight (collapsedListHeight);
    const int top = mainInside != nullptr ? mainInside->getY() : 0;
    // As many whole rows as fit, from one up to four. With 736 available, top 0, 40 for tabs and
    // rows of 150, (736 - 40 - 9) / 150 gives 4, and the height is 40 + 600 + 9 = 649.
    const int n = juce::jmax (1, (avail - top - tabs - 9) / row);
    const int height = top + tabs + row * juce::jmin (n, 4) + 9;
    // The result is never below the dock's height, even when there is hardly any room above it.
    return juce::jlimit (dock->getHeight(), juce::jmax (dock->getHeight(), avail), height);
}

void PresetManager::applyDockedLayout()
{
    if (dock == nullptr)
        return;
    const auto d = dock->getBounds();
    // The extra height is added at the top and the bottom edge stays put. With an expanded height
    // of 600, a dock of 200 and fraction 0.5, the panel grows by 200 and its top moves up by 200.
    const int e = juce::roundToInt (fraction * (float) (getExpandedHeight() - d.getHeight()));
    setBounds (d.getX(), d.getY() - e, d.getWidth(), d.getHeight() + e);
    if (expandTab != nullptr)
    {
        expandTab->setBounds (getX() + getWidth() / 2 - 30, getY() - 14, 60, 14);
        auto* parent = dock->getParentComponent();
        // A hidden dock starts at the parent's bottom edge, and then the tab goes away with it.
        expandTab->setVisible (parent != nullptr && d.getY() < parent->getHeight());
    }
}

void PresetManager::applyExpandedLayout (bool on)
{
    if (list == nullptr || mainInside == nullptr)
        return;
    // Recorded only on the way into the grid. The relayout timer calls this again with true, when
    // the list already has its grid size, and recording that would lose the collapsed bounds.
    if (on && ! expandedLayoutApplied)
    {
        collapsedListTop = list->getY();
        collapsedListHeight = list->getHeight();
    }
    // Set before layoutTabs and placeExpandedList, since both choose their layout by it.
    expandedLayoutApplied = on;
    list->gridMode = on;
    list->gridSize = collapsedListHeight;
    list->setOpaque (! on);
    layoutTabs();
    if (! on && effectStrip != nullptr && effectScroller != nullptr)
        if (auto* selected = effectStrip->getSegments()[effectStrip->getSelectedIndex()])
        {
            // At once: the collapsed strip must not slide in from the grid's position.
            const int x = (int) ((float) selected->getWidth() * 0.5f + (float) selected->getX() - (float) effectScroller->getViewWidth() * 0.5f);
            // The same centring as in centreTab, but kept within the scrollable range; a strip
            // that fits has an upper limit of 0.
            effectScroller->setViewPosition (juce::jlimit (0, juce::jmax (0, holder->getWidth() - effectScroller->getViewWidth()), x), effectScroller->getViewPositionY());
        }
    // Follows layoutTabs because the list's top depends on the number of tab rows found there.
    placeExpandedList();
}

void PresetManager::placeExpandedList()
{
    if (list == nullptr || mainInside == nullptr)
        return;
    const int rows = stripHeight * getTabRows();
    if (expandedLayoutApplied)
        setBoundsExpression (*list, "0, " + juce::String (rows) + ", left + parent.width, top + "
                                        + juce::String (juce::jmax (collapsedListHeight, getExpandedHeight() - rows - mainInside->getY())));
    else
        setBoundsExpression (*list, "0, " + juce::String (collapsedListTop) + ", left + parent.width, top + " + juce::String (collapsedListHeight));
    list->buildList();
    list->showSelectedPreset();
}

void PresetManager::setExpanded (bool expand, bool animate)
{
    if (expandTab != nullptr)
    {
        // Done before the early return, so the tab always shows what the next click will do.
        expandTab->pointsUp = ! expand;
        expandTab->setTooltip (expand ? "Show fewer presets" : "Show more presets");
        expandTab->repaint();
    }
    // Nothing to do if the state is already right or on its way. The exception is a call without
    // animation during a running one: it goes on and jumps to the end.
    if (expand == expanded && (animate || ! isTimerRunning (expansionTimerId)))
        return;
    expanded = expand;
    duration = expand ? 200.0 : 150.0;
    if (expand)
    {
        // The grid is laid out before the panel grows. On the way back it stays until
        // endExpansion, so the panel shrinks with its grid still in place.
        applyExpandedLayout (true);
        toFront (false);
        if (expandTab != nullptr)
            expandTab->toFront (false);
    }
    // Starts from the present fraction, so a change of direction halfway goes on from there
    // without a jump.
    startFraction = fraction;
    startTime = now();
    animating = true;
    if (animate)
    {
        startTimer (expansionTimerId, 16);
        return;
    }
    stopTimer (expansionTimerId);
    endExpansion();
}

void PresetManager::expansionStep()
{
    // Progress comes from the clock and not from counting ticks, so late ticks do not stretch the
    // movement.
    const double t = juce::jlimit (0.0, 1.0, (now() - startTime) / duration);
    const float target = expanded ? 1.0f : 0.0f;
    // Fast at first, then slowing: at half time the factor is 1 - 0.5 cubed = 0.875, so an
    // expansion from 0 is at 0.875 after 100 of its 200 ms.
    fraction = startFraction + (target - startFraction) * (float) (1.0 - std::pow (1.0 - t, 3.0));
    applyDockedLayout();
    if (t >= 1.0)
        endExpansion();
    else
        startTimer (expansionTimerId, 16);
}

void PresetManager::endExpansion()
{
    stopTimer (expansionTimerId);
    animating = false;
    // Sets the exact end value, also for calls without animation, which take no steps at all.
    fraction = expanded ? 1.0f : 0.0f;
    // The panel gets its final bounds first; the single-row layout is then fitted into them.
    applyDockedLayout();
    if (! expanded && expandedLayoutApplied)
        applyExpandedLayout (false);
    // The preset picked from the grid is loaded by the timer and not within this step.
    if (pendingPresetPath.isNotEmpty())
        startTimer (pendingPresetTimerId, 30);
}

void PresetManager::collapseOnOutsideClick (juce::Component* clicked)
{
    // Clicks within the panel and on a call-out box do not close the grid.
    if (dock == nullptr || ! (expanded || animating) || clicked == nullptr || clicked == this || isParentOf (clicked)
        || dynamic_cast<juce::CallOutBox*> (clicked) != nullptr)
        return;
    // Closes at once instead of animating, so a running expansion must not take another step.
    stopTimer (expansionTimerId);
    expanded = animating = false;
    fraction = 0.0f;
    if (expandTab != nullptr)
    {
        expandTab->pointsUp = true;
        expandTab->setTooltip ("Show more presets");
    }
    applyDockedLayout();
    // Only the bounds change during the click. The timer then finds the grid layout still applied
    // though the panel is collapsed, and brings back the single row, which includes rebuilding the
    // list.
    startTimer (relayoutTimerId, 1);
    // A preset chosen just before this click is still loaded; stopping the animation means
    // endExpansion will not see to it.
    if (pendingPresetPath.isNotEmpty())
        startTimer (pendingPresetTimerId, 30);
}

void PresetManager::bringExpandTabToFront()
{
    // In the expanded state the stacking order is left as setExpanded arranged it.
    if (expandTab != nullptr && ! expanded)
        expandTab->toFront (false);
}
