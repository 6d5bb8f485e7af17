/*
 * Shows a list of item buttons in a modal call-out box and reports the outcome to the owner. Each
 * added item gets a button named after its index; showPopover stacks the buttons in a scrolled
 * list and opens the box around it. A click comes back through buttonClicked, and a close without
 * a choice through controlChanged. The items own their buttons while the list holds them as
 * children, so the buttons must be taken out before the list deletes its children.
 */
#include "toolkit/widgets/SxPopoverComboBox.h"
#include "toolkit/core/BoundsExpression.h"
#include "toolkit/core/ToolkitHost.h"
#include "toolkit/lookandfeel/SxNoDisableButton.h"
#include "toolkit/widgets/SxCallOutBox.h"
#include "toolkit/widgets/SxImageButton.h"
#include "toolkit/widgets/SxImageComponent.h"
#include "toolkit/widgets/SxScroller.h"
#include "toolkit/widgets/ToolkitPictures.h"

SxPopoverComboBox::SxPopoverComboBox (const juce::String& name, int width, int maxHeight, bool onlyVertical)
    : SxComponent (name), listWidth (width), maxListHeight (maxHeight), verticalOnly (onlyVertical)
{
}

SxPopoverComboBox::~SxPopoverComboBox()
{
    if (callOutBox != nullptr)
    {
        // Cleared first so that ending the box cannot call back into a popover that is being
        // destroyed.
        callOutBox->closeListener = nullptr;
        if (callOutBox->isCurrentlyModal (false))
            ToolkitHost::get().endModalPanel (callOutBox.get());
        // The box was built around the scroller, so it goes before the scroller does.
        callOutBox.reset();
    }
    // The item buttons are the items'; the scroller deletes what is left in the list.
    takeItemsOutOfContent();
    scroller.reset();
}

// The button's name is its index in items, and buttonClicked turns it back into a number. The
// returned reference stays valid when the vector grows, because the button lives on the heap.
SxImageButton& SxPopoverComboBox::addItemButton (const juce::String& text)
{
    const int index = (int) items.size();
    auto button = std::make_unique<SxImageButton> (juce::String (index));
    button->addListener (this);
    items.push_back ({ text, std::move (button) });
    return *items.back().button;
}

namespace
{
juce::Label* addCaption (SxImageButton& button, int index, const juce::String& text, float fontHeight, juce::Colour colour)
{
    auto* caption = new juce::Label ("popovercomboBoxLabel" + juce::String (index), text);
    caption->setFont (juce::Font (fontHeight, juce::Font::plain));
    caption->setColour (juce::Label::textColourId, colour);
    caption->setJustificationType (juce::Justification::centred);
    // Clicks on the caption must reach the button beneath it.
    caption->setInterceptsMouseClicks (false, false);
    button.addAndMakeVisible (caption);
    setBoundsExpression (*caption, "0, 0, left + parent.width, top + parent.height");
    return caption;
}
}

juce::Label* SxPopoverComboBox::addTextItem (const juce::String& text, int fontHeight, juce::Colour textColour,
                                             bool enabled)
{
    // Taken before the item is added, so the caption carries the same number as the button's name.
    const int index = (int) items.size();
    auto& button = addItemButton (text);
    const auto highlight = getToolkitPicture (ToolkitPicture::itemHighlight);
    // The highlight has opacity 0 at rest and 1 under the mouse or when pressed, so an idle row
    // shows just its caption.
    button.setImages (false, true, false, highlight, 0.0f, {}, highlight, 1.0f, {}, highlight, 1.0f, {});
    button.setEnabled (enabled);
    return addCaption (button, index, text, (float) fontHeight, textColour);
}

void SxPopoverComboBox::addItem (const juce::String& text, int fontHeight, juce::Colour textColour)
{
    addTextItem (text, fontHeight, textColour, true);
}

void SxPopoverComboBox::addDisabledItem (const juce::String& text, int fontHeight, juce::Colour textColour)
{
    // The special look goes on the caption alone. setLookAndFeel takes no ownership, so the shared
    // object must outlive the caption.
    addTextItem (text, fontHeight, textColour, false)->setLookAndFeel (SxNoDisableButton::getShared());
}

void SxPopoverComboBox::addImageItem (const juce::String& text, const juce::Image& picture)
{
    const int index = (int) items.size();
    auto& button = addItemButton (text);
    // The picture is stretched to the row without keeping its proportions, and brightens from 0.9
    // to full opacity under the mouse.
    button.setImages (false, true, false, picture, 0.9f, {}, picture, 1.0f, {}, picture, 1.0f, {});
    button.setEnabled (true);
    addCaption (button, index, text, 14.0f, juce::Colour (250, 250, 250));
}

void SxPopoverComboBox::setItemEnabled (const juce::String& text, bool enabled)
{
    // The match is exact and case-sensitive; an unknown text changes nothing.
    for (auto& item : items)
        if (item.text == text)
            item.button->setEnabled (enabled);
}

juce::String SxPopoverComboBox::getItemText (int index) const
{
    // The assertion stops debug builds; in release builds a bad index yields an empty string.
    jassert (index >= 0 && index < (int) items.size());
    return index >= 0 && index < (int) items.size() ? items[(size_t) index].text : juce::String();
}

// Detaches the buttons without deleting them. Otherwise clearing or deleting the list would free
// buttons that items still owns, and they would be deleted twice.
void SxPopoverComboBox::takeItemsOutOfContent()
{
    if (content == nullptr)
        return;
    for (auto& item : items)
        content->removeChildComponent (item.button.get());
}

void SxPopoverComboBox::showPopover (juce::Component* anchor)
{
    if (anchor == nullptr)
        return;
    auto& host = ToolkitHost::get();
    // Three items of 32 px with a gap of 3 make 105; with a maximum of 80 the box is 80 high and
    // the list scrolls.
    const int rowsHeight = (itemHeight + rowGap) * (int) items.size();
    const int listHeight = juce::jmin (rowsHeight, maxListHeight);

    if (scroller == nullptr)
    {
        scroller = std::make_unique<SxScroller> ("SxPopoverComponentScroller");
        scroller->addMouseListener (this, true);
        scroller->setInterceptsMouseClicks (true, true);
        scroller->setScrollBarsShown (true, false);
        scroller->setScrollBarThickness (10);
        scroller->horizontal = false;
        content = new SxComponent ("SxLayoutComponentScrollerInsideComponent");
        // The flag hands ownership to the scroller, so content is a plain pointer that is valid as
        // long as the scroller lives.
        scroller->setViewedComponent (content, true);
        content->addMouseListener (scroller.get(), true);
    }
    scroller->setBounds (0, 0, listWidth, listHeight);

    // The buttons stay with their items; the separators of the last showing go.
    takeItemsOutOfContent();
    content->deleteAllChildren();
    content->setSize (listWidth, rowsHeight);

    const auto separatorPicture = getToolkitPicture (ToolkitPicture::itemSeparator);
    int y = 0;
    for (auto& item : items)
    {
        content->addAndMakeVisible (item.button.get());
        item.button->setBounds (0, y, content->getWidth(), itemHeight);
        auto* separator = new SxImageComponent ({});
        separator->setImage (separatorPicture, juce::RectanglePlacement::stretchToFit);
        separator->setInterceptsMouseClicks (false, false);
        content->addAndMakeVisible (separator);
        // With the default sizes the first row covers 0 to 32, its separator lies at 33 in the
        // middle of the gap, and the next row starts at 35.
        separator->setBounds (3, y + itemHeight + 1, content->getWidth() - 6, 1);
        y += itemHeight + rowGap;
    }

    // A box closed earlier without a choice is freed now, not inside its own closing.
    callOutBox.reset();

    auto* window = host.mainWindow();
    if (window == nullptr)
        window = anchor->getTopLevelComponent();
    // An anchor's bounds are relative to its parent, so the parent is the source of the conversion
    // into window coordinates.
    const auto target = window->getLocalArea (anchor->getParentComponent(), anchor->getBounds());
    callOutBox = std::make_unique<SxCallOutBox> (*scroller, target, window, verticalOnly);
    callOutBox->backgroundAlpha = 1.0f;
    callOutBox->dismissed = false;
    callOutBox->passDocumentClicks = false;
    callOutBox->closeListener = this;
    host.beginModalPanel (callOutBox.get(), false);
}

void SxPopoverComboBox::closeBoxAfterChoice()
{
    if (callOutBox == nullptr)
        return;
    // The listener is removed before the box closes, so the owner does not hear popoverClosed on
    // top of the choice.
    callOutBox->closeListener = nullptr;
    callOutBox->dismissed = true;
    ToolkitHost::get().endModalPanel (callOutBox.get());
    callOutBox.reset();
}

void SxPopoverComboBox::buttonClicked (juce::Button* button)
{
    if (button == nullptr)
        return;
    // The owner hears this index while the box is still open; closing follows once the callback
    // has returned.
    const int index = button->getName().getIntValue();

    // The owner may delete the popover when told of the choice.
    juce::Component::SafePointer<juce::Component> self (this);
    if (callback != nullptr)
        callback->popoverItemSelected (this, index);
    if (self != nullptr)
        closeBoxAfterChoice();
}

void SxPopoverComboBox::controlChanged (juce::Component* sender)
{
    // Other senders are ignored. The box is still inside its own closing here, so it is kept and
    // freed at the next showing or with the popover.
    if (sender != nullptr && sender == callOutBox.get() && callback != nullptr)
        callback->popoverClosed (this);
}
