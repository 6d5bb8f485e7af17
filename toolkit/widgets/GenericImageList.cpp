/*
 * Shows a source's pictures as a scrolling grid of buttons and reports the chosen index to a
 * callback. The grid sits either directly in this component or in a separate panel that a chooser
 * button slides in over the main component as a modal panel. Names come from setSource, which must
 * run before openContentPanel builds the widgets from them; the panel then waits detached until it
 * is opened. Clicks and Escape meet in handlePanelMessage, and one-shot timers finish the slides,
 * end the modal state and delay the report.
 */
#include "toolkit/widgets/GenericImageList.h"
#include "foundation/data/ImageStore.h"
#include "foundation/data/ResourceArchive.h"
#include "toolkit/core/BoundsExpression.h"
#include "toolkit/core/ToolkitHost.h"
#include "toolkit/widgets/SxCheckbox.h"
#include "toolkit/widgets/SxColorComponent.h"
#include "toolkit/widgets/SxImageButton.h"
#include "toolkit/widgets/SxImageComponent.h"
#include "toolkit/widgets/SxLabel.h"
#include "toolkit/widgets/SxScroller.h"
#include "toolkit/widgets/ToolkitPictures.h"
#include "toolkit/widgets/WhiteTurquoiseBorderComponent.h"

#include <map>

namespace
{
// The side panel the chooser's panel covers, and how far it reaches beyond it (the
// opening slide overshoots into the extra width).
constexpr int panelWidth = 256;
constexpr int panelOverhang = 50;
constexpr int panelTop = 33;
constexpr int slideMilliseconds = 300;
// Longer than the slide by 50 ms, so an auto-closing panel is normally gone and no longer modal
// when the owner hears of the choice.
constexpr int notifyDelayMilliseconds = 350;
const char* const autoCloseKey = "shouldCloseImageList";
// The chooser button's name doubles as its state: openPanel and closePanel switch it, and
// handlePanelMessage reads it to decide which of them a click means.
const char* const closedName = "ImageButtonClosed";
const char* const openedName = "ImageButtonOpened";
const char* const cancelName = "ImageListCancel";

// The choosers' pictures by source and item name. JUCE's image cache cannot drop one
// entry, and a reloaded source must not show its old pictures. Message thread only.
std::map<juce::String, juce::Image>& pictureCache()
{
    static std::map<juce::String, juce::Image> cache;
    return cache;
}

juce::PropertiesFile* userSettings()
{
    return ToolkitHost::get().applicationProperties().getUserSettings();
}

// A picture that takes no clicks, stretched over its bounds.
SxImageComponent* addPicture (juce::Component& parent, const char* name, ToolkitPicture picture)
{
    // Adding a child does not pass ownership in JUCE, so whoever tears down the parent must also
    // delete its children.
    auto* component = new SxImageComponent (name);
    component->setImage (getToolkitPicture (picture), juce::RectanglePlacement::stretchToFit);
    component->setInterceptsMouseClicks (false, false);
    parent.addAndMakeVisible (component);
    return component;
}

juce::Label* addLabel (juce::Component& parent, const juce::String& name, const juce::String& text, float height)
{
    auto* label = new SxLabel (name, text);
    label->setFont (juce::Font (height));
    label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    label->setJustificationType (juce::Justification::centred);
    label->setInterceptsMouseClicks (false, false);
    parent.addAndMakeVisible (label);
    return label;
}
}

//==============================================================================
ImageListModalContainer::ImageListModalContainer (const juce::String& name, GenericImageList& ownerToUse)
    : owner (ownerToUse)
{
    setName (name);
}

void ImageListModalContainer::inputAttemptWhenModal()
{
    // A click outside the modal panel arrives here and closes it, just as the close button does.
    owner.closePanel();
}

//==============================================================================
GenericImageList::GenericImageList (bool fullWindowToUse, bool useCallOutToUse, const juce::String& panelBoundsToUse,
                                    bool cancelNotifiesToUse)
    : SxComponent ("ImageListMainComponent"),
      fullWindow (fullWindowToUse),
      useCallOut (useCallOutToUse),
      cancelNotifies (cancelNotifiesToUse),
      panelBounds (panelBoundsToUse)
{
    if (useCallOut && panelBounds.isEmpty())
        panelBounds = "0, 0, left + parent.width, top + parent.height";
}

GenericImageList::~GenericImageList()
{
    // Timers, the pending update and the animation stop first, so that no late callback reaches a
    // list that is being taken apart. The panel is touched after that.
    for (int id : { slideInDoneTimerId, slideOutDoneTimerId, notifyTimerId, endModalTimerId })
        stopTimer (id);
    cancelPendingUpdate();
    animator.cancelAllAnimations (false);
    // A list that goes while its panel is out must not leave the interface disabled.
    if (panel != nullptr && panel->isCurrentlyModal (false))
        ToolkitHost::get().endModalPanel (panel);
    // The panel is deleted by hand because it is never a child of this component: it is detached,
    // in the side panel or in the main component.
    delete panel;
    deleteAllChildren();
}

//==============================================================================
void GenericImageList::setSource (const juce::String& newSourceName, const juce::String& newDatabaseName)
{
    // This changes names and count but no widgets. A list already on show needs destroyPanel and
    // refreshPanel around it, as in reloadSource.
    sourceName = newSourceName;
    databaseName = newDatabaseName;
    if (databaseName.isEmpty())
    {
        itemNames = getResourceNames (sourceName, false);
        // Never more items than names, whatever the index claims.
        itemCount = juce::jmin (getResourceGroupCount (sourceName), itemNames.size());
    }
    else
    {
        itemNames = readImageDatabaseKeys (sourceName, databaseName);
        itemCount = itemNames.size();
    }
}

juce::String GenericImageList::cacheKey (int index) const
{
    return sourceName + itemNames[index];
}

void GenericImageList::reloadSource()
{
    for (int i = 0; i < itemCount; ++i)
        pictureCache().erase (cacheKey (i));
    // The order matters: the cache entries above are found by the old names, so they go before
    // setSource replaces these, and refreshPanel builds nothing while the old scroller or buttons
    // exist.
    destroyPanel();
    setSource (sourceName, databaseName);
    refreshPanel();
}

juce::Image GenericImageList::getImage (int index)
{
    // An index outside the list gives a null image rather than an error.
    if (! juce::isPositiveAndBelow (index, itemCount))
        return {};
    auto& cache = pictureCache();
    const auto key = cacheKey (index);
    if (auto found = cache.find (key); found != cache.end())
        return found->second;
    const auto& name = itemNames[index];
    auto image = databaseName.isNotEmpty() ? loadImageFromDatabase (name, sourceName, databaseName)
                                           : loadResourceImage (sourceName, name);
    // A failed load is not cached, so the next request tries again.
    if (image.isValid())
        cache[key] = image;
    return image;
}

void GenericImageList::refreshPanel()
{
    openContentPanel (false);
}

void GenericImageList::setColumns (int count)
{
    columns = count;
    // Before set-up is complete nothing is built yet, and nothing must be built early.
    if (scroller == nullptr && itemButtons.isEmpty())
        return;
    destroyPanel();
    refreshPanel();
}

void GenericImageList::setChooserTooltip (const juce::String& text)
{
    // Stored as well as applied, because the button may not exist yet; buildChooser reads the text
    // when it makes it.
    chooserTooltip = text;
    if (chooserButton != nullptr)
        chooserButton->setTooltip (text);
}

juce::Component* GenericImageList::getContent() const
{
    return scroller != nullptr ? scroller->getViewedComponent() : nullptr;
}

//==============================================================================
void GenericImageList::buildChooser()
{
    // Later children lie on top, so the button comes last. The frame and border let clicks through
    // as well.
    setBoundsExpression (*addPicture (*this, "ImageListChooserFrame", ToolkitPicture::imageListChooserFrame),
                         "2, 2, left + parent.width - 2, top + parent.height - 2");
    auto* border = new WhiteTurquoiseBorderComponent ("TempImageComp");
    border->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (border);
    border->setBounds ("0, 0, left + parent.width, top + parent.height");

    chooserButton = new SxImageButton (closedName);
    addAndMakeVisible (chooserButton);
    setBoundsExpression (*chooserButton, "2, 2, left + parent.width - 4, top + parent.height - 4");
    chooserButton->addListener (this);
    chooserButton->setTooltip (chooserTooltip);
    showOnChooser (getToolkitPicture (ToolkitPicture::imageListPlaceholder));
}

void GenericImageList::showOnChooser (const juce::Image& image)
{
    if (chooserButton == nullptr)
        return;
    // Normal, hover and pressed use the same picture at opacity 0.8, 0.9 and 1.0, so it grows
    // stronger under the mouse.
    chooserButton->setImages (false, true, false, image, 0.8f, {}, image, 0.9f, {}, image, 1.0f, {});
}

void GenericImageList::buildPanelFrame()
{
    auto bar = [this] (uint32_t colour, const char* bounds)
    {
        auto* component = new SxColorComponent();
        component->setName ("titleBar");
        component->setFillColour (colour);
        panel->addAndMakeVisible (component);
        component->setBounds (bounds);
        return component;
    };
    // The bars are stacked in this order: the body first, then the 70-px footer and the 30-px
    // title bar over it.
    bar (0x222222ffu, "0, 29, left+parent.width + 50, top+parent.height");
    bar (0x414141ffu, "0, parent.height - 70, left+parent.width + 50, top+parent.height");
    bar (0x414141ffu, "0, 0, left+parent.width + 50, top+30");
    setBoundsExpression (*addPicture (*panel, "ImageListShadow", ToolkitPicture::imageListShadow),
                         "0, 0, left + parent.width, top+8");
    auto* titleLabel = addLabel (*panel, "presetEffectTitleLabel", title, 14.0f);
    // In the 306-px panel the title ends at 251, which centres it on the visible 256 px and not on
    // the overhang.
    setBoundsExpression (*titleLabel, "0, 3, left + parent.width-50-5, top + 23");
}

void GenericImageList::buildFooter()
{
    const auto normal = getToolkitPicture (ToolkitPicture::imageListClose);
    const auto pressed = getToolkitPicture (ToolkitPicture::imageListClosePressed);
    auto* cancel = new SxImageButton (cancelName);
    cancel->setImages (false, true, false, normal, 1.0f, {}, normal, 1.0f, {}, pressed, 1.0f, {});
    panel->addAndMakeVisible (cancel);
    // The 25 is half the overhang. For a 306-px panel and the 92-px button, 153 - 46 - 25 = 82, so
    // the button spans 82 to 174 and its centre is 128, the middle of the visible 256 px.
    setBoundsExpression (*cancel, "(parent.width / 2) - (width / 2) - 25, parent.height - 31 - 30 + 1, left + 92, top + 31");
    cancel->addListener (this);
    cancelButton = cancel;

    // Centred on the 92 by 31 button, wherever the panel's height puts it.
    cancel->setComponentID (cancelName);
    auto* closeLabel = addLabel (*panel, "cancelImageListLabel", "Close", 12.0f);
    setBoundsExpression (*closeLabel, juce::String (cancelName) + ".left + 46 - 95, " + cancelName + ".top + 4, left + 190, top + 23");

    autoCloseCheckbox = new SxCheckbox ("shouldCloseImageListCheckbox", "Check to Auto-Close", this);
    panel->addAndMakeVisible (autoCloseCheckbox);
    autoCloseCheckbox->setBounds ("(parent.width / 2) - (width / 2) + 4, parent.height - 31 + 7, left + 160, top + 14");
    autoCloseCheckbox->getCaption()->setColour (juce::Label::textColourId, juce::Colour (154, 155, 157));
    autoCloseCheckbox->setChecked (autoCloseSetting());
}

void GenericImageList::layOutItems (juce::Component& content, bool skipItems)
{
    // Sizes are whole pixels taken from the scroller's width, so its bounds must be set first.
    // With a width of 254 and 3 columns, thumbSize is 238 / 3 - 12 = 67 and the gap is (254 - 201)
    // / 4 = 13, which places the columns at 13, 93 and 173. A column count below 1 is treated as
    // 1.
    const int width = scroller->getWidth();
    const int c = juce::jmax (1, columns);
    thumbSize = (width - 16) / c - 12;
    const int d = thumbSize;
    const int gap = (width - c * d) / (c + 1);
    const int startX = gap;
    int x = startX, y = 5;

    if (! skipItems)
    {
        for (int i = 0; i < itemCount; ++i)
        {
            const auto image = getImage (i);
            // Added before the button so that it lies beneath; it is 8 px larger and shows to the
            // right and below.
            addPicture (content, "ImageListItemFrame", ToolkitPicture::imageListItemFrame)->setBounds (x, y, d + 8, d + 8);

            // The name is the item's index as text, and chooseItem turns it back into a number, so
            // it must not be used for anything else.
            auto* button = new juce::ImageButton (juce::String (i));
            button->setImages (false, true, true, image, 1.0f, {}, image, 1.0f, {}, image, 0.7f, {});
            button->setBufferedToImage (true);
            button->setBounds (x, y, d, d);
            button->addListener (this);
            content.addAndMakeVisible (button);
            // Kept in item order, because selectItem looks a button up by its item index.
            itemButtons.add (button);

            if (showNumbers)
            {
                // Badge and number take no clicks, so the button under them still gets them. The
                // number counts from 1, the button's name from 0.
                const int badgeSize = (int) (0.3 * d);
                auto* badge = addPicture (content, "ImageListBadge", ToolkitPicture::imageListBadge);
                badge->setSize (badgeSize, badgeSize);
                badge->setCentrePosition (button->getBounds().getCentre());
                auto* number = addLabel (content, "numberLabel", juce::String (i + 1), 9.0f);
                number->setMinimumHorizontalScale (0.65f);
                number->setSize (badgeSize + 4, badgeSize);
                number->setCentrePosition (button->getBounds().getCentre());
            }

            // One frame serves the whole list: it is created with the first item and later moved
            // by selectItem and chooseItem, which also bring it in front of items added after it.
            if (i == 0 && showSelectionFrame)
            {
                auto* frame = addPicture (content, "ImageListSelectionFrame", ToolkitPicture::imageListSelectionFrame);
                frame->setBounds (x - 3, y - 3, d + 6, d + 6);
                selectionFrame = frame;
            }

            x += d + gap;
            // A new row starts when the next thumbnail would cross the right edge: after the third
            // in the example above, x = 253 and 253 + 67 exceeds 254.
            if (x + d > content.getWidth())
            {
                x = startX;
                y += d + gap;
            }
        }
    }
    // The last row's bottom: a row just begun holds nothing yet.
    const int lastRowY = (itemCount > 0 && x == startX) ? y - (d + gap) : y;
    // With the sizes above, 6 items leave y at 165 on an empty row, so the last row is at 85 and
    // the height is 165; a seventh item makes it 245. When the items are skipped, the height comes
    // to 5.
    content.setSize (width, juce::jmax (0, lastRowY + d + gap));
}

void GenericImageList::openContentPanel (bool skipItems)
{
    // An existing scroller or button means the content is built; a second build would leave the
    // first one behind.
    if (scroller != nullptr || ! itemButtons.isEmpty())
        return;

    // The component itself lets clicks pass, while its children, such as the chooser button, still
    // receive them.
    setInterceptsMouseClicks (false, true);
    auto* newScroller = new SxScroller ("ImageListScroller");
    newScroller->setComponentID ("scrollerComponent");
    newScroller->setInterceptsMouseClicks (true, true);

    if (ownsPanel)
    {
        if (chooserButton == nullptr)
            buildChooser();

        if (panel != nullptr)
            panel->deleteAllChildren();
        else
            panel = new ImageListModalContainer ("slideComponent", *this);
        // These pointed to children that are gone when the panel was emptied, and other methods
        // test them for null before use.
        selectionFrame = nullptr;
        cancelButton = nullptr;
        autoCloseCheckbox = nullptr;

        // Laid out against the side panel it will cover; without one (tools, tests) at the
        // side panel's size.
        if (auto* side = ToolkitHost::get().rightPanel())
        {
            side->addAndMakeVisible (panel);
            panel->toFront (false);
            setBoundsExpression (*panel, "parent.width + 1, 0, left + parent.width + 50, top+parent.height");
        }
        else
        {
            panel->setBounds (panelWidth + 1, 0, panelWidth + panelOverhang, panelWidth);
        }

        buildPanelFrame();
        panel->addAndMakeVisible (newScroller);
        // Leaves room for the 30-px title bar above and ends one pixel above the 70-px footer.
        setBoundsExpression (*newScroller, "2, 35, left + parent.width - 50 - 2, parent.height - 71");
    }
    else
    {
        addAndMakeVisible (newScroller);
        setBoundsExpression (*newScroller, "0, 0, left + parent.width, top +parent.height");
    }
    scroller = newScroller;

    auto* content = new SxDeleteChildrenComponent ("insideComponent");
    // The width must be set before layOutItems, which wraps its rows by it. The height is a rough
    // guess that layOutItems replaces.
    content->setSize (scroller->getWidth(), itemCount * juce::jmax (0, thumbSize) * 2);
    content->setVisible (true);
    layOutItems (*content, skipItems);

    if (ownsPanel)
        buildFooter();

    scroller->setScrollBarsShown (true, false);
    scroller->horizontal = false;
    scroller->setScrollBarThickness (10);
    scroller->setViewedComponent (content, true);
    // The true includes nested children, so the scroller also hears mouse events that land on the
    // thumbnails.
    content->addMouseListener (scroller, true);
    savedViewPosition = scroller->getViewPosition();

    if (panel != nullptr && panel->getParentComponent() != nullptr)
    {
        // Only the open panel sits in a window; its layout stays as built until then.
        panel->setPositioner (nullptr);
        panel->getParentComponent()->removeChildComponent (panel);
    }
    // Puts the frame and the chooser's picture back after a rebuild; an index the new list does
    // not have becomes -1.
    selectItem (selectedIndex);
}

void GenericImageList::destroyPanel()
{
    if (ownsPanel)
    {
        // The scroller is a child of the panel here, so it is not deleted on its own; without a
        // panel it is the root of what was built.
        delete panel;
        panel = nullptr;
        selectionFrame = nullptr;
        cancelButton = nullptr;
        autoCloseCheckbox = nullptr;
    }
    else
    {
        delete scroller;
    }
    // A null scroller together with an empty button array is what lets openContentPanel build
    // again.
    scroller = nullptr;
    itemButtons.clear();
}

//==============================================================================
void GenericImageList::saveViewPositionFor (const juce::Component& button)
{
    // Scrolls so that about one and a half thumbnails stay visible above the chosen one. With
    // thumbSize 67 the margin is 100: a button at 165 gives 65, one at 85 lies within the margin
    // and gives 85 itself, and the first row at 5 is rounded down to 0.
    const int y = button.getY();
    const int context = thumbSize + thumbSize / 2;
    const int v = y > context ? y - context : y;
    savedViewPosition = { 0, v > 9 ? v : 0 };
}

void GenericImageList::selectItem (int index)
{
    // An index out of range, -1 included, clears the selection: the frame is parked out of sight
    // and the chooser shows the placeholder.
    const bool isItem = juce::isPositiveAndBelow (index, itemCount);
    selectedIndex = isItem ? index : -1;
    // This can be null even for a valid index, when the content was built without its items.
    auto* button = isItem ? itemButtons[index] : nullptr;
    if (selectionFrame != nullptr)
    {
        if (button != nullptr)
        {
            selectionFrame->setTopLeftPosition (button->getX() - 3, button->getY() - 3);
            selectionFrame->toFront (false);
        }
        else
        {
            selectionFrame->setTopLeftPosition (-200, -200);
        }
    }
    showOnChooser (isItem ? getImage (index) : getToolkitPicture (ToolkitPicture::imageListPlaceholder));
    if (button != nullptr)
        saveViewPositionFor (*button);
}

void GenericImageList::selectItemByName (const juce::String& name)
{
    const bool fromStore = databaseName.isNotEmpty();
    // Resource items are matched by bare file name, so "pictures/Clock.png" looks for "Clock";
    // database keys are compared as given.
    const auto wanted = fromStore ? name : juce::File::createFileWithoutCheckingPath (name).getFileNameWithoutExtension();
    // Without a match a resource list falls back to its first item and a database list to no
    // selection. The loop does not stop at a hit, so the last of several names differing only in
    // case wins.
    int index = fromStore ? -1 : 0;
    for (int i = 0; i < itemCount; ++i)
        if (itemNames[i].equalsIgnoreCase (wanted))
            index = i;
    selectItem (index);
}

//==============================================================================
bool GenericImageList::isSliding() const
{
    return panel != nullptr && animator.isAnimating (panel);
}

bool GenericImageList::autoCloseSetting() const
{
    auto* settings = userSettings();
    // Auto-close is on until the user turns it off, and also when there is no settings file.
    return settings == nullptr || settings->getBoolValue (autoCloseKey, true);
}

void GenericImageList::togglePanel()
{
    // Acts like a click on the chooser, so the button's name decides the direction and a running
    // slide blocks it.
    if (chooserButton != nullptr)
        handlePanelMessage (chooserButton);
}

void GenericImageList::openPanel()
{
    auto& host = ToolkitHost::get();
    auto* main = host.applicationComponent();
    if (panel == nullptr || main == nullptr || isSliding())
        return;

    const int mainWidth = main->getWidth();
    auto* side = host.rightPanel();
    const int height = side != nullptr ? side->getHeight() : panelWidth;
    main->addAndMakeVisible (panel);
    // The panel starts one pixel beyond the right edge. In a main component 1000 px wide it slides
    // from 1001 to 744, where 256 of its 306 px are visible.
    setBoundsExpression (*panel, juce::String::formatted ("%d + 1, %d, left + %d + %d, top + %d", mainWidth, panelTop,
                                                          panelWidth, panelOverhang, height));
    // Escape reaches keyPressed through this listener, which needs the panel to hold the keyboard
    // focus.
    panel->addKeyListener (this);
    panel->setWantsKeyboardFocus (true);
    panel->grabKeyboardFocus();
    // The animator drops the bounds expression, so the slide is not pulled back.
    animator.animateComponent (panel, panel->getBounds().withX (mainWidth - panelWidth), slideMilliseconds, false, 10,
                               1.0f, 0.5, 0.5);
    scroller->setViewPosition (savedViewPosition);
    startTimer (slideInDoneTimerId, slideMilliseconds);
    // The last closing's animation can end just before its timer fires; left running, that timer
    // would remove the panel that is coming in.
    stopTimer (slideOutDoneTimerId);
    // Still modal from the last closing: it stays so.
    stopTimer (endModalTimerId);
    chooserButton->setName (openedName);
    host.beginModalPanel (panel, false);
    // Read again because the stored setting may have changed since the checkbox was built.
    if (autoCloseCheckbox != nullptr)
        autoCloseCheckbox->setChecked (autoCloseSetting());
    panelOpen = true;
}

void GenericImageList::closePanel()
{
    if (panel == nullptr || isSliding())
        return;
    // Moves by the visible width plus one, from 744 back to 1001 in the example of openPanel.
    animator.animateComponent (panel, panel->getBounds().translated (panelWidth + 1, 0), slideMilliseconds, false, 9,
                               1.0f, 0.5, 0.5);
    startTimer (slideOutDoneTimerId, slideMilliseconds);
    // The panel stays modal until it has slid out. This has its own timer, which openPanel can
    // stop to keep the modal state when the panel is reopened at once.
    startTimer (endModalTimerId, slideMilliseconds);
    // If it still fired, it would tie the panel to its open position again.
    stopTimer (slideInDoneTimerId);
    if (chooserButton != nullptr)
        chooserButton->setName (closedName);
    panelOpen = false;
}

void GenericImageList::chooseItem (juce::Button& button)
{
    // Keeps the scroll position the user left. selectItem is not called here because it would
    // replace this position with a computed one.
    if (scroller != nullptr)
        savedViewPosition = scroller->getViewPosition();
    selectedIndex = button.getName().getIntValue();
    if (selectionFrame != nullptr)
    {
        selectionFrame->setTopLeftPosition (button.getX() - 3, button.getY() - 3);
        selectionFrame->toFront (false);
    }
    showOnChooser (getImage (selectedIndex));

    if (autoCloseSetting())
    {
        closePanel();
        // The report waits until the slide is over, so work done by the callback cannot make the
        // animation stutter.
        startTimer (notifyTimerId, notifyDelayMilliseconds);
        panelOpen = false;
    }
    else
    {
        // The callback runs from the message loop after the click has been handled, and triggers
        // that pile up before then merge into one report.
        triggerAsyncUpdate();
    }
}

void GenericImageList::handlePanelMessage (juce::Button* button)
{
    // Clicks while the panel slides are ignored.
    if (button == nullptr || isSliding())
        return;
    // The chooser and the close button are told apart by name; any other button counts only if it
    // is one of this list's thumbnails.
    const auto name = button->getName();
    if (name == closedName)
        openPanel();
    else if (name == openedName || name == cancelName)
        closePanel();
    else if (itemButtons.contains (button))
        chooseItem (*button);
}

bool GenericImageList::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    // Returning false lets other keys travel on to other handlers.
    if (key.getKeyCode() != juce::KeyPress::escapeKey)
        return false;
    if (cancelButton != nullptr)
        handlePanelMessage (cancelButton);
    else
        closePanel();
    return true;
}

void GenericImageList::saveAutoCloseSetting (juce::Component* sender)
{
    // The null test matters: before the footer is built the checkbox pointer is null too, and a
    // null sender would match it.
    if (sender == nullptr || sender != autoCloseCheckbox)
        return;
    if (auto* settings = userSettings())
    {
        settings->setValue (autoCloseKey, autoCloseCheckbox->isChecked());
        // Written to disk at once, so the choice does not depend on a later save.
        settings->saveIfNeeded();
    }
}

//==============================================================================
void GenericImageList::changeListenerCallback (juce::ChangeBroadcaster*)
{
    handleAsyncUpdate();
}

void GenericImageList::handleAsyncUpdate()
{
    if (callback != nullptr)
        callback->imageListItemChosen (this, selectedIndex);
}

void GenericImageList::timerCallback (int timerId)
{
    // These timers repeat until stopped, so stopping here first makes each start count for one
    // tick.
    stopTimer (timerId);
    auto& host = ToolkitHost::get();
    switch (timerId)
    {
        case slideInDoneTimerId:
            if (panel != nullptr)
            {
                // The true moves the panel to its target if the animation lags behind the timer.
                // The bounds expression, which the animator dropped, is then set again so that the
                // open panel follows its parent's size.
                animator.cancelAnimation (panel, true);
                if (panel->getParentComponent() != nullptr)
                    setBoundsExpression (*panel, juce::String::formatted ("parent.width - %d, %d, left + %d + %d, top + effectControlComponent.height",
                                                                         panelWidth, panelTop, panelWidth, panelOverhang));
            }
            break;
        case slideOutDoneTimerId:
            if (panel != nullptr)
            {
                animator.cancelAnimation (panel, true);
                // The positioner and key listener go before the panel is detached; openPanel adds
                // both again, so a listener left here would outlast the opening it belongs to.
                panel->setPositioner (nullptr);
                panel->removeKeyListener (this);
                if (auto* parent = panel->getParentComponent())
                    parent->removeChildComponent (panel);
            }
            break;
        case notifyTimerId:
            triggerAsyncUpdate();
            break;
        case endModalTimerId:
            host.endModalPanel (panel);
            break;
        default:
            break;
    }
}
