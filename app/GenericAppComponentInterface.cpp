// The main window's widgets, their layout, the right panel's split and a layer's settings.
#include "app/GenericAppComponent.h"
#include "app/GenericAppComponentStretchableLayoutResizerBar.h"
#include "app/GenericAppPresetBrowserAnswers.h"
#include "panels/presets/PresetManagerCategory.h"
#include "app/MainWindowLayout.h"

#include "content/BinaryData.h"
#include "document/GenericAppDocument.h"
#include "document/SxPanTool.h"
#include "foundation/image/PackedColour.h"
#include "layers/Layer.h"
#include "layers/LayerManager.h"
#include "panels/layers/LayerController.h"
#include "toolkit/core/BoundsExpression.h"
#include "toolkit/core/EaseComponentAnimator.h"
#include "toolkit/widgets/SxColorComponent.h"
#include "toolkit/widgets/SxImageComponent.h"
#include "toolkit/widgets/SxInputCloseComponent.h"
#include "toolkit/widgets/SxRoundedComponent.h"
#include "toolkit/widgets/SxLabel.h"
#include "toolkit/widgets/SxMainMenuButton.h"
#include "toolkit/widgets/SxNotifyButton.h"
#include "toolkit/widgets/SxMainTabComponent.h"
#include "toolkit/widgets/SxMainTabController.h"
#include "toolkit/widgets/SxTabSegmentController.h"
#include "toolkit/widgets/SxToolTabController.h"
#include "platform/SystemLog.h"

#include <cmath>

namespace
{
// ImageCache shares the decoded picture between calls for the same data, so asking again for an
// icon does not normally decode it again.
juce::Image picture (const char* data, int size)
{
    return juce::ImageCache::getFromMemory (data, size);
}

// One row of the top bar table. The icon is a function and not an image, so nothing is decoded
// during static initialisation, before JUCE is up; buildInterface calls it when it makes the
// button.
struct TopBarButton
{
    const char* name;
    juce::Image (*icon)();
    const char* tooltip;
    // The command a click invokes, which also keeps the button enabled as the command is
    // active; 0: the click goes to buttonClicked.
    juce::CommandID command = 0;
};

// Expands to a lambda without captures, which converts to the plain function pointer the table
// holds. For shellUndoIcon it reads BinaryData::shellUndoIcon_png and shellUndoIcon_pngSize, so
// the resource must exist under exactly that name.
#define SHELL_PICTURE(n) [] { return picture (BinaryData::n##_png, BinaryData::n##_pngSize); }

// The names are keys: buildInterface looks each one up among the computed rows and makes no button
// for a name without a row. findWidget and the click handling use them as well, so a rename has to
// be made everywhere.
const TopBarButton topBarButtons[] = {
    { "getPhotoButton", SHELL_PICTURE (shellPictureIcon), "Load a photo from your hard drive. " },
    { "savePhotoButton", SHELL_PICTURE (shellSaveIcon), "Save your image to your hard drive." },
    { "cropButton", SHELL_PICTURE (shellCropIcon), "Cut off unwanted areas around the image." },
    { "undoButton", SHELL_PICTURE (shellUndoIcon), "Undo the last edit", 0x2002 },
    { "zoomInButton", SHELL_PICTURE (shellZoomInIcon), "Zoom in to examine small details.", 0x3001 },
    { "zoomOutButton", SHELL_PICTURE (shellZoomOutIcon), "Zoom Out to view a larger proportion of your image.", 0x3002 },
    { "redoButton", SHELL_PICTURE (shellRedoIcon), "Redo the last edit that was undone.", 0x2003 },
    { "originalButton", SHELL_PICTURE (shellPictureIcon), "Hold down to view the original image for a quick comparison." },
    { "infoButton", SHELL_PICTURE (shellInfoIcon), "Opens the Info Page for this product. Internet connection required to view Info Page using web browser." },
    { "productsButton", SHELL_PICTURE (shellFlowerIcon), "Takes you to our website." },
    { "newsButton", SHELL_PICTURE (shellBellIcon), "Shows the Latest News." },
    { "randomizeButton", SHELL_PICTURE (shellDiceIcon), "Randomizes the Styles. This feature creates thousands of variations by switching 'Styles' and adjusting their settings." },
};

#undef SHELL_PICTURE

// The array takes ownership and deletes the component; the returned pointer is for use only.
// Members such as mainTab or layerController that hold one must not delete it, nor be used after
// interfaceParts is cleared.
template <typename T>
T* keep (juce::OwnedArray<juce::Component>& parts, std::unique_ptr<T> c)
{
    auto* raw = c.get();
    parts.add (c.release());
    return raw;
}

SxColorComponent* colourBlock (juce::OwnedArray<juce::Component>& parts, uint8_t r, uint8_t g, uint8_t b)
{
    auto* c = keep (parts, std::make_unique<SxColorComponent>());
    c->setFillColour (packColour (255, r, g, b));
    return c;
}

void place (juce::Component& parent, juce::Component& child, const juce::String& id, const juce::String& bounds,
            bool visible = true)
{
    // The ID comes first because the expressions of other components refer to it, as in
    // "topBar.width", and the parent comes before the bounds because they may use parent.width.
    // The four terms of an expression are left, top, right and bottom. An empty ID leaves the
    // component's ID untouched.
    if (id.isNotEmpty())
        child.setComponentID (id);
    if (visible)
        parent.addAndMakeVisible (child);
    else
        parent.addChildComponent (child);
    setBoundsExpression (child, bounds);
}
}

// ---- resizer bar ----

GenericAppComponentStretchableLayoutResizerBar::GenericAppComponentStretchableLayoutResizerBar (
    juce::StretchableLayoutManager* layout, int itemIndex, GenericAppComponent& o)
    : juce::StretchableLayoutResizerBar (layout, itemIndex, false), owner (o)
{
}

GenericAppComponentStretchableLayoutResizerBar::~GenericAppComponentStretchableLayoutResizerBar() = default;

void GenericAppComponentStretchableLayoutResizerBar::paint (juce::Graphics& g)
{
    // The two pictures are static, so they are fetched on the first paint and then kept. The grip
    // is 6 by 6 and centred: in a bar 256 wide it starts at 128 - 3 = 125, and in a height of 8 it
    // leaves one pixel above and below.
    static const auto bar = picture (BinaryData::shellResizerBar_png, BinaryData::shellResizerBar_pngSize);
    static const auto grip = picture (BinaryData::shellGripDot_png, BinaryData::shellGripDot_pngSize);
    g.drawImage (bar, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
    g.drawImage (grip, juce::Rectangle<float> ((float) (getWidth() / 2 - 3), 1.0f, 6.0f, 6.0f));
}

// The bar's parent is the right panel, which has no layout code of its own here. Going through the
// owner's resized lays out the three parts and also stores the new split.
void GenericAppComponentStretchableLayoutResizerBar::hasBeenMoved()
{
    owner.resized();
}

// ---- interface ----

juce::Component* GenericAppComponent::rightPanel()
{
    return rightPanelComponent;
}

SxMainTabController* GenericAppComponent::mainTabController()
{
    return mainTab;
}

double GenericAppComponent::storedSplitSize (juce::PropertiesFile* settings, const char* key, double fallback)
{
    // A missing file or key gives the fallback. After the check below, the accepted range runs
    // from -1 up to but not including 0: -0.25 is kept as a quarter of the height, while 0, 0.25,
    // -1.5 and a NaN give the fallback.
    if (settings == nullptr || ! settings->containsKey (key))
        return fallback;
    const double v = settings->getDoubleValue (key, fallback);
    // A proportion is negative; anything else would give a panel of no height.
    if (! std::isfinite (v) || v >= 0.0 || v < -1.0)
        return fallback;
    return v;
}

// Builds the window once; a second call returns at once. Components are placed in an order that
// lets later expressions name earlier ones: top bar, preset strip, right panel, tool row, then the
// document between them.
void GenericAppComponent::buildInterface()
{
    if (std::exchange (interfaceBuilt, true))
        return;

    // This calls resized before any part exists; the null checks there make that harmless.
    setSize (1024, 768);
    auto* settings = getSettings();
    if (settings != nullptr)
    {
        // The session starts with nothing to save, and the mark is written to disk straight away.
        settings->setValue ("freshProject", 1);
        settings->saveIfNeeded();
        if (settings->getBoolValue ("showToolTips", true))
            enableToolTips();
        else
            disableToolTips();
    }

    // Which widgets exist, where they sit and whether they show is computed from these answers;
    // the table above adds the icon, tooltip and command.
    MainWindowAnswers answers;
    answers.hostType = hostType;
    answers.hasLayersPanel = hasLayersPanel();
    answers.hasToolRow = hasToolRow();
    answers.layerGroupCount = (int) layerMenuGroups.size();
    const auto rows = computeMainWindowRows (answers);
    // Gives null for a name without a row. The button loop allows for that, but the preset strip
    // and the right panel dereference the result, so computeMainWindowRows must always supply rows
    // for those two. The pointers stay valid as long as rows does.
    auto rowFor = [&] (const juce::String& name) -> const MainWindowRow* {
        for (const auto& r : rows)
            if (r.name == name)
                return &r;
        return nullptr;
    };

    // Top bar and its shadow.
    auto* topBar = colourBlock (interfaceParts, 0x41, 0x41, 0x41);
    place (*this, *topBar, "topBar", "0, 0, left+parent.width, top+" + juce::String (topBarHeight));
    auto* shadow = keep (interfaceParts, std::make_unique<juce::ImageComponent> ("topBarShadow"));
    shadow->setImage (picture (BinaryData::shellTopBarShadow_png, BinaryData::shellTopBarShadow_pngSize),
                      juce::RectanglePlacement::stretchToFit);
    place (*this, *shadow, "topBarShadow", "0, " + juce::String (topBarHeight) + ", topBar.width, top+8");
    shadow->toBehind (topBar);
    // The shadow lies over the top 8 pixels of whatever is below the bar, so it must let clicks
    // through to it.
    shadow->setEnabled (false);
    shadow->setInterceptsMouseClicks (false, false);

    for (const auto& b : topBarButtons)
    {
        const auto* row = rowFor (b.name);
        if (row == nullptr)
            continue;
        auto* button = juce::String (b.name) == "newsButton"
                           ? keep (interfaceParts, std::make_unique<SxNotifyButton> (b.name, b.icon(), b.tooltip))
                           : keep (interfaceParts, std::make_unique<SxMainMenuButton> (b.name, b.icon(), b.tooltip));
        // A button is wired one way or the other, so a click is not handled twice. The false keeps
        // JUCE from generating a tooltip from the command, which would replace the one in the
        // table.
        if (b.command != 0)
            button->setCommandToTrigger (commandManager.get(), b.command, false);
        else
            button->addListener (this);
        // A button whose row is not visible is still created and placed, so findWidget can find it
        // and it can be shown later.
        place (*this, *button, b.name, row->bounds, row->visible);
    }
    // Hold to compare: the press and the release both count.
    if (auto* original = dynamic_cast<SxMainMenuButton*> (findWidget ("originalButton")))
        original->reportsPressToApp = true;
    if (auto* crop = findWidget ("cropButton"))
        crop->setEnabled (false);

    // The Style Browser, parked below the bottom edge until the application has started.
    presetBrowserAnswers = std::make_unique<GenericAppPresetBrowserAnswers> (*this);
    if (usesCategoryBrowser())
    {
        auto categories = std::make_unique<PresetManagerCategory> (*presetBrowserAnswers);
        // Set while the pointer still has the derived type: presetBrowser holds both kinds of
        // browser through their common type, where this call may not be at hand.
        categories->setProjectsEnabled (hasProjectGroup());
        presetBrowser = keep (interfaceParts, std::move (categories));
    }
    else
    {
        presetBrowser = keep (interfaceParts, std::make_unique<PresetManager> (*presetBrowserAnswers));
    }
    // The callback and the docking are settled before buildPanel runs further down.
    presetBrowser->callback = presetBrowserAnswers.get();
    addAndMakeVisible (*presetBrowser);
    if (docksPresetBrowser())
        presetBrowser->dockIntoParent();
    // The strip gets the ID that the document's lower edge and the about box refer to, so it has
    // to be placed before either of them is laid out.
    auto* presetStrip = presetBrowser->getDockComponent();
    place (*this, *presetStrip, "presetControlComponent", rowFor ("presetControlComponent")->bounds);
    presetBrowser->buildPanel();

    // The right panel, starting outside the window.
    rightPanelComponent = colourBlock (interfaceParts, 0x34, 0x34, 0x34);
    rightPanelComponent->setName ("effectControlComponent");
    place (*this, *rightPanelComponent, "effectControlComponent", rowFor ("effectControlComponent")->bounds);
    place (*rightPanelComponent, *colourBlock (interfaceParts, 0x4d, 0x4d, 0x4d), {}, "0,0,parent.width, 30");

    if (hasLayersPanel())
    {
        // Needed because the panel can change height without the window's resized running the
        // split. While the parts below are still being made, settingsArea is null and the callback
        // does nothing.
        rightPanelComponent->addComponentListener (this);
        layerController = keep (interfaceParts, std::make_unique<LayerController> (*this));
        // The delegate and the layer manager are set before rebuild, which fills the list from
        // them.
        layerController->delegate = this;
        layerController->setLayerManager (layerManager.get());
        layerController->setName ("layerContainer");
        layersArea = layerController;
        // A starting position until the split layout takes over. The halves leave 8 pixels for the
        // resizer bar: at a height of 600 the layers end at 296, the bar covers 296 to 304 and the
        // settings start at 304.
        place (*rightPanelComponent, *layersArea, "layerContainer", "0, 0, parent.width, parent.height/2 - 4");
        layerController->rebuild();

        settingsArea = keep (interfaceParts, std::make_unique<SxComponent> (juce::String()));
        place (*rightPanelComponent, *settingsArea, "effectControlComponent", "0, parent.height/2 + 4, left + parent.width, parent.height");

        place (*settingsArea, *colourBlock (interfaceParts, 0x4d, 0x4d, 0x4d), "effectTabSegmentTitleBar", "0,0,parent.width,30");
        tabStrip = keep (interfaceParts, std::make_unique<SxTabSegmentController>());
        tabStrip->centred = false;
        place (*settingsArea, *tabStrip, {}, "62, 0, left + parent.width - 62, 30");
        titleLabel = keep (interfaceParts, std::make_unique<SxLabel> ("effectTitleLabel", "ADJUST"));
        titleLabel->setFont (juce::Font (14.0f));
        titleLabel->setJustificationType (juce::Justification::centredLeft);
        titleLabel->setColour (juce::Label::textColourId, juce::Colours::white);
        titleLabel->setInterceptsMouseClicks (false, false);
        place (*settingsArea, *titleLabel, {}, "2,3, 300, top + 23");

        auto* randomizeEffect = keep (interfaceParts, std::make_unique<juce::ImageButton> ("randomizeEffectButton"));
        randomizeEffect->setImages (true, true, true,
                                    picture (BinaryData::shellDiceNormal_png, BinaryData::shellDiceNormal_pngSize), 1.0f, {},
                                    picture (BinaryData::shellDiceOver_png, BinaryData::shellDiceOver_pngSize), 1.0f, {},
                                    picture (BinaryData::shellDiceDown_png, BinaryData::shellDiceDown_pngSize), 1.0f, {});
        randomizeEffect->setTooltip ("Randomizes the settings. This feature keeps the chosen 'Style' and varies the adjust settings.");
        randomizeEffect->setAlwaysOnTop (true);
        randomizeEffect->addListener (this);
        // The dice is hidden when the current group offers exactly one prototype. Without a
        // current group it is shown.
        const auto* group = getCurrentLayerGroup();
        place (*settingsArea, *randomizeEffect, {}, "parent.width - 50, -7, left + 44, top + 44",
               group == nullptr || group->prototypes.size() != 1);

        mainTab = keep (interfaceParts, std::make_unique<SxMainTabController>());
        place (*settingsArea, *mainTab, {}, "0, 35, left + parent.width, parent.height");
        // The strip and the controller point at each other, and interfaceParts owns both, so
        // neither may be replaced alone.
        mainTab->tabStrip = tabStrip;
        tabStrip->mainTabController = mainTab;

        // The 1 is the bar's index in splitLayout. It must match the item arrays in resized and
        // componentMovedOrResized: layers 0, bar 1, settings 2.
        resizerBar = keep (interfaceParts, std::make_unique<GenericAppComponentStretchableLayoutResizerBar> (&splitLayout, 1, *this));
        place (*rightPanelComponent, *resizerBar, {}, "0, parent.height / 2 -4, parent.width, top + 8");
        // Negative sizes are proportions of the panel and positive ones are pixels. At a height of
        // 800 each part may take 200 to 640, and the fallbacks ask for 200 and 600; the bar stays
        // at 8.
        splitLayout.setItemLayout (0, -0.25, -0.8, storedSplitSize (settings, "layerSplitterBarSize", -0.25));
        splitLayout.setItemLayout (1, 8, 8, 8);
        splitLayout.setItemLayout (2, -0.25, -0.8, storedSplitSize (settings, "controlSplitterBarSize", -0.75));
    }

    // Panel arrows.
    for (auto right : { true, false })
    {
        // Both arrows start hidden and fully transparent; showRightPanel brings up the right one.
        // In a window 1024 wide that arrow starts at 1024 - 256 - 33 = 735, at the edge of a panel
        // 256 wide, and the left one at 989.
        auto* arrow = keep (interfaceParts, std::make_unique<juce::ImageButton> (right ? "arrowRightButton" : "leftArrowButton"));
        const auto image = right ? picture (BinaryData::shellChevronRight_png, BinaryData::shellChevronRight_pngSize)
                                 : picture (BinaryData::shellChevronLeft_png, BinaryData::shellChevronLeft_pngSize);
        arrow->setImages (true, true, true, image, 1.0f, {}, image, 1.0f, {}, image, 0.8f, {});
        arrow->setTooltip (right ? "Click to hide the Adjust Tab." : "Click to show the Adjust Tab.");
        arrow->setAlpha (0.0f);
        arrow->addListener (this);
        place (*this, *arrow, right ? "arrowRightButton" : "leftArrowButton",
               right ? "parent.width - 256 - 33, 33, left + 41, top + 30" : "parent.width - 35, 33, left + 41, top + 30", false);
    }
    // Raised again because the panel and the arrows were added after the strip and would otherwise
    // cover it. The false leaves the keyboard focus where it is.
    presetStrip->toFront (false);
    if (auto* up = presetBrowser->getUpArrow())
        up->toFront (false);

    // Tool row.
    const juce::String h (topBarHeight);
    // Made even without a tool row, because the document's top edge is this component's height
    // plus its top. Hidden at 0 with a height of 30 it puts the document at 30; shown below the
    // top bar it puts it at topBarHeight + 30.
    auto* toolRow = colourBlock (interfaceParts, 0x4d, 0x4d, 0x4d);
    place (*this, *toolRow, "subToolBarComp", "0, 0, effectControlComponent.left, top+30", false);
    toolRow->toBehind (topBar);
    auto* toolInside = keep (interfaceParts, std::make_unique<juce::Component> ("subToolInsideControlComponent"));
    place (*this, *toolInside, "subToolInsideControlComponent", "0, 1+" + h + ", left + effectControlComponent.left - left, top+29", false);
    toolInside->toBehind (topBar);
    if (hasToolRow())
    {
        setBoundsExpression (*toolRow, "0, " + h + ", effectControlComponent.left, top+30");
        toolRow->setVisible (true);
        setBoundsExpression (*toolInside, "50, " + h + ", left + effectControlComponent.left - left, top+30");
        toolInside->setVisible (true);
        toolTab = keep (interfaceParts, std::make_unique<SxToolTabController> (layerManager.get()));
        toolTab->setName ("toolTabController");
        place (*toolInside, *toolTab, {}, "4, 0, parent.width, top + parent.height");
    }

    // Document view.
    setBoundsExpression (*document, "0, subToolBarComp.height + subToolBarComp.top, left + effectControlComponent.left - left + 1, top + presetControlComponent.top - top + 1");
    // The document would otherwise cover the shadow, which is meant to fall on it.
    shadow->toFront (false);
    presetBrowser->bringExpandTabToFront();

    // Pan tool: in the tool list, shown by the tool row.
    if (panTool != nullptr)
    {
        panTool->setTooltip ("Use this to move the image within the app.");
        // Without a tool row the pan tool sits directly on the window. At a width of 1024 its left
        // edge is (1024 - 256 - 130) / 2 - 62 + 165 + 60 = 482.
        if (! hasToolRow())
            place (*this, *panTool, "panTool", "(parent.width - 256 - 130)/2 - 62 + 165 + 60, 1, left + 50, top + 30");
        setCurrentTool (panTool.get());
    }
    // Built after the pan tool has become the current tool. The first argument is false when no
    // layer's tools belong in the strip; layerSelected passes true.
    if (toolTab != nullptr)
        toolTab->buildToolStrip (false, true);

    startOnlineServices();
    // The widgets stay disabled until the first photo is in, when imageLoaded enables them.
    disableInterface();
    // JUCE can give the focus only to a component that is on screen.
    if (isShowing())
        grabKeyboardFocus();
    startTimer (documentFocusTimerId, 600);
}

void GenericAppComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff787878));
}

void GenericAppComponent::resized()
{
    // The overlay is centred here only while it is a child of this window.
    if (activityOverlay != nullptr && activityOverlay->getParentComponent() == this)
        activityOverlay->setCentreRelative (0.5f, 0.5f);
    if (! hasLayersPanel() || rightPanelComponent == nullptr || settingsArea == nullptr || layersArea == nullptr || resizerBar == nullptr)
        return;

    // The layout manager sizes these three from now on.
    for (juce::Component* c : { static_cast<juce::Component*> (resizerBar), static_cast<juce::Component*> (settingsArea), layersArea })
        c->setPositioner (nullptr);
    juce::Component* items[] = { layersArea, resizerBar, settingsArea };
    // The parts are stacked vertically over the panel's height. The final false makes JUCE leave
    // each part's x and width as they are, so only the vertical positions and heights change.
    splitLayout.layOutComponents (items, 3, 0, 0, rightPanelComponent->getWidth(), rightPanelComponent->getHeight(), true, false);

    if (auto* settings = getSettings())
    {
        // JUCE returns these as negative proportions, the form storedSplitSize accepts: 200 pixels
        // of 800 is stored as -0.25. A drag of the bar arrives here through hasBeenMoved, so it is
        // stored too.
        settings->setValue ("layerSplitterBarSize", splitLayout.getItemCurrentRelativeSize (0));
        settings->setValue ("controlSplitterBarSize", splitLayout.getItemCurrentRelativeSize (2));
    }
}

void GenericAppComponent::componentMovedOrResized (juce::Component& component, bool, bool wasResized)
{
    // Sliding the panel in or out moves it without resizing it, so the split is left alone during
    // the animation. Unlike resized, this does not store the proportions.
    if (component.getComponentID() != "effectControlComponent" || ! wasResized || settingsArea == nullptr)
        return;
    for (juce::Component* c : { static_cast<juce::Component*> (resizerBar), static_cast<juce::Component*> (settingsArea), layersArea })
        c->setPositioner (nullptr);
    juce::Component* items[] = { layersArea, resizerBar, settingsArea };
    splitLayout.layOutComponents (items, 3, 0, 0, rightPanelComponent->getWidth(), rightPanelComponent->getHeight(), true, false);
}

void GenericAppComponent::showRightPanel()
{
    if (rightPanelComponent == nullptr)
        return;
    // A call during a slide is dropped whole, including the stored setting and the arrows, so the
    // animation keeps its target.
    if (getAnimator().isAnimating (rightPanelComponent))
        return;
    // A positioner listening to the panel itself would snap the slide back.
    rightPanelComponent->setPositioner (nullptr);
    // The target lies against the window's right edge: for a window of 1024 and a panel of 256, x
    // becomes 768. The size does not change.
    slideRightPanel (rightPanelComponent->getBounds().withX (getWidth() - rightPanelComponent->getWidth()), 1);
    if (auto* settings = getSettings())
    {
        // imageLoaded reads this on the next start to decide whether the panel opens with the
        // first photo.
        settings->setValue ("effectControlComponentOpened", true);
        settings->saveIfNeeded();
    }
    if (auto* right = findWidget ("arrowRightButton"))
    {
        setBoundsExpression (*right, "parent.width - 256 - 33, 33, left + 41, top + 30");
        // Created hidden and clear: without showing it the panel could never be hidden.
        right->setEnabled (true);
        right->setAlpha (1.0f);
        right->setVisible (true);
        right->toFront (false);
    }
    if (auto* left = findWidget ("leftArrowButton"))
    {
        // The left arrow is made transparent and disabled, not hidden, so whoever shows it again
        // has to restore both its alpha and its enabled state.
        left->setAlpha (0.0f);
        left->setEnabled (false);
    }
    // The delay equals the length of the slide in slideRightPanel; change the two together.
    startTimer (rightPanelShownTimerId, 150);
}

void GenericAppComponent::slideRightPanel (juce::Rectangle<int> target, int easing)
{
    // getAnimator makes the linked kind.
    auto& linked = static_cast<EaseComponentAnimatorLinkedBottomToTopComponent&> (getAnimator());
    // The preset strip is handed to the animator as the linked component, so the two are animated
    // together. Without a browser the link is null.
    linked.animateComponent (rightPanelComponent, target, 150, false, easing, 1.0f, 0.0, 0.0,
                             presetBrowser != nullptr ? presetBrowser->getDockComponent() : nullptr);
}

void GenericAppComponent::showOriginal (bool show)
{
    if (document == nullptr)
        return;
    if (show)
    {
        if (workingPhoto == nullptr)
            return;
        // The working photo is shown and not fullPhoto, because it has the size the document and
        // the rendered result use.
        document->setImage (workingPhoto.get());
        originalShowing = true;
        return;
    }
    // A release without a press that showed the original changes nothing, so the document is not
    // redrawn for it.
    if (! std::exchange (originalShowing, false))
        return;
    // A render under way owns the stack; its result replaces the original when it ends.
    if (renderInProgress || isPreviewThreadRunning())
        return;
    showRenderResult();
}

void GenericAppComponent::showAboutBox()
{
    auto* box = new SxInputCloseComponent ("aboutBox");
    addAndMakeVisible (box);
    // Centres the box in the area left of the right panel and above the preset strip. With the
    // panel at 768 the left edge is 384 - 200 = 184 and the right edge 584; 98 is half the height
    // of 197, rounded down.
    setBoundsExpression (*box, "((effectControlComponent.left) / 2) - 200, ((presetControlComponent.top) / 2) - 98, left + 400, top + 197");
    auto* rounded = new SxRoundedComponent ("aboutBoxRounded", false, false, 1, false, 4.5f);
    box->addAndMakeVisible (rounded);
    setBoundsExpression (*rounded, "0, 0, left + parent.width, top + parent.height");
    auto* icon = new SxImageComponent ("aboutBoxIcon");
    icon->setImage (picture (BinaryData::icon_png, BinaryData::icon_pngSize), juce::RectanglePlacement::stretchToFit);
    // The icon and the labels below let clicks through to the components beneath them.
    icon->setInterceptsMouseClicks (false, false);
    rounded->addAndMakeVisible (icon);
    setBoundsExpression (*icon, "34, 33, left + 130, top + 130");

    // "Linux": the program tells the platform it runs on.
    const std::pair<const char*, juce::String> texts[] = {
        { "AboutBoxNameLabel", getProductName() + " Linux" },
        { "AboutBoxCompanyLabel", "TeskLab Software" },
        { "AboutBoxVersionLabel", "Version : " + getApplicationVersion() },
    };
    // The three lines start at 53, 71 and 89. Each label is 20 high with a step of 18, so
    // neighbours overlap by two pixels.
    int y = 53;
    for (const auto& [name, text] : texts)
    {
        auto* label = new SxLabel (name, text);
        label->setFont (juce::Font (15.0f));
        label->setColour (juce::Label::textColourId, juce::Colour (0xfffafafa));
        label->setJustificationType (juce::Justification::centredLeft);
        label->setInterceptsMouseClicks (false, false);
        box->addAndMakeVisible (label);
        setBoundsExpression (*label, "174, " + juce::String (y) + ", left + 190, top + 20");
        y += 18;
    }
}

// ---- a layer's settings ----

void GenericAppComponent::layerStackReplaced()
{
    if (layerController == nullptr)
        return;
    // The list is rebuilt first, because scrolling needs the selected item to exist in it.
    layerController->rebuild();
    layerController->scrollToSelectedItem();
}

void GenericAppComponent::focusDocumentView()
{
    if (document != nullptr && document->isShowing())
        document->grabKeyboardFocus();
}

void GenericAppComponent::forgetShownControls (bool layersGoing)
{
    // The tab host and the tool strip only point at pages and tools the layers own.
    if (mainTab != nullptr)
    {
        // The pages are dropped here, before the layers destroy them, so the tab host is not left
        // pointing at deleted components. Callers have to keep that order.
        mainTab->clearPages();
        mainTab->shownLayer = nullptr;
    }
    if (layersGoing && toolTab != nullptr)
    {
        // When the layers themselves are going, the current tool may belong to one of them.
        // Switching to the pan tool, which the app owns, and rebuilding the strip removes those
        // references first.
        setCurrentTool (panTool.get());
        toolTab->buildToolStrip (false, true);
    }
}

void GenericAppComponent::layerSelected (Layer* layer)
{
    if (layerManager == nullptr)
        return;
    // Clears the shown pages, has the layers destroy their controls and then builds them for the
    // new selection, so at most one layer has a settings interface. The loop below starts at 1
    // because layer 0 is the photo.
    forgetShownControls (false);
    for (int i = 1; i < layerManager->getNumLayers(); ++i)
        layerManager->getLayer (i)->destroyControls();

    if (layer == nullptr)
    {
        // With nothing selected the strip returns to its state without layer tools. The title
        // keeps its last text.
        if (toolTab != nullptr)
            toolTab->buildToolStrip (false, true);
        return;
    }

    if (titleLabel != nullptr)
        titleLabel->setText ((hasLayersPanel() ? "ADJUST : " : "") + layer->getTypeName(), juce::dontSendNotification);

    // The pages have to exist before getSettingsPages is read below. A page that is not an
    // SxMainTabComponent gets no tab.
    layer->buildSettingsInterface();
    if (mainTab != nullptr)
    {
        for (auto* page : layer->getSettingsPages())
            if (auto* tab = dynamic_cast<SxMainTabComponent*> (page))
                mainTab->addPage (tab);
        mainTab->buildTabs();
        mainTab->shownLayer = layer;
        // The layer keeps its own page index, so selecting it again opens the page it names. The
        // tabs must be built before one can be selected.
        mainTab->selectPageIndex (layer->getSettingsPageIndex(), false);
    }
    if (hasToolRow())
    {
        layer->buildToolsInterface();
        if (toolTab != nullptr)
            toolTab->buildToolStrip (true, true);
    }
    // Called once the pages, and the tools where there is a tool row, are in place, so the layer
    // can rely on them.
    layer->settingsShown();
    showRevealHint (*layer);
}

void GenericAppComponent::showRevealHint (Layer& layer)
{
    // A layer that comes in showing nothing (a background paint waits for its mask) draws
    // the eye, once, to the control that makes it show.
    auto* control = layer.getRevealControl();
    // Only the last hinted layer is remembered, and only its address is compared. Going from A to
    // B and back to A hints A again if B has a reveal control too; if B has none, A stays
    // remembered and gets no second hint.
    if (control == nullptr || &layer == revealHintLayer)
        return;
    revealHintLayer = &layer;
    if (revealHint == nullptr)
        revealHint = std::make_unique<SxGlobalRandomizeHintGlow>();
    // The glow's colour travels as a property of the control, so it is set before the glow starts
    // there.
    control->getProperties().set ("randomizeHintFillColour", juce::Colour (0xff00edff).toString());
    revealHint->startOn (control);
}
