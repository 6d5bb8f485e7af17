/*
 * A drop-down that sends list choices, arrow keys and calls from code through its own
 * setSelectedId, so that lastShownId, the label's font and the silent first selection stay in
 * step. lastShownId is 0 while nothing has been chosen and goes back to 0 in clear. showPopup
 * works on a copy of the menu and gets its answer later, in a callback that cleans up and then
 * selects.
 */
#include "toolkit/widgets/SxComboBox.h"
#include "toolkit/lookandfeel/SxComboBoxLookAndFeel.h"

SxComboBox::SxComboBox (const juce::String& name, int maxHeight, bool fontMode)
    : juce::ComboBox (name), maxPopupHeight (maxHeight), lookAndFeel (std::make_unique<SxComboBoxLookAndFeel> (fontMode))
{
    setLookAndFeel (lookAndFeel.get());
    setColour (juce::ComboBox::backgroundColourId, juce::Colour (0xff414141));
    setColour (juce::ComboBox::textColourId, juce::Colour (0xffffffff));
    setColour (juce::BubbleComponent::backgroundColourId, juce::Colour (0xff414141));
    // The list is a component of its own and takes its colours from the look-and-feel, so they are
    // set there and not just on the box.
    lookAndFeel->setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xff414141));
    lookAndFeel->setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xff777777));
    lookAndFeel->setColour (juce::PopupMenu::textColourId, juce::Colour (0xffffffff));
    lookAndFeel->setColour (juce::ComboBox::arrowColourId, juce::Colour (0xffb4b4b4));
    setColour (juce::ComboBox::arrowColourId, juce::Colour (0xffb4b4b4));
}

SxComboBox::~SxComboBox()
{
    // The list may lie inside popupArea, so it is closed before the area is freed.
    hidePopup();
    popupArea.reset();
    // The look-and-feel must outlive the box's last paint: detach it before it goes.
    setLookAndFeel (nullptr);
}

juce::Label* SxComboBox::findLabel() const
{
    for (auto* child : getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            return label;
    return nullptr;
}

void SxComboBox::setSelectedId (int newItemId, juce::NotificationType notification)
{
    juce::String text;
    // An unknown id leaves text empty, and with duplicate ids the last item wins.
    for (int i = 0; i < getNumItems(); ++i)
        if (getItemId (i) == newItemId)
            text = getItemText (i);

    auto* label = findLabel();
    if (newItemId == lastShownId && label != nullptr && label->getText().isNotEmpty())
        return;

    // The first selection notifies nobody.
    const int previous = lastShownId;
    lastShownId = newItemId;
    juce::ComboBox::setSelectedId (newItemId, previous != 0 ? notification : juce::dontSendNotification);

    if ((label = findLabel()) != nullptr)
    {
        label->setFont (juce::Font (text, text, 17.0f));
        label->setText (text, juce::dontSendNotification);
    }
    repaint();
}

void SxComboBox::clear (juce::NotificationType notification)
{
    juce::ComboBox::clear (notification);
    lastShownId = 0;
}

void SxComboBox::nudgeSelection (int delta)
{
    // With nothing selected the index is -1: down starts at 0, up at -2 and ends at once. Disabled
    // items are stepped over and the ends don't wrap. delta must not be 0, or a disabled item
    // would be tested forever.
    for (int i = getSelectedItemIndex() + delta; i >= 0 && i < getNumItems(); i += delta)
        if (isItemEnabled (getItemId (i)))
        {
            setSelectedId (getItemId (i));
            return;
        }
}

bool SxComboBox::keyPressed (const juce::KeyPress& key)
{
    // The base class would move the selection through its own non-virtual setSelectedId and leave
    // lastShownId behind.
    if (key == juce::KeyPress::upKey || key == juce::KeyPress::leftKey)
    {
        nudgeSelection (-1);
        return true;
    }
    if (key == juce::KeyPress::downKey || key == juce::KeyPress::rightKey)
    {
        nudgeSelection (1);
        return true;
    }
    return juce::ComboBox::keyPressed (key);
}

void SxComboBox::showPopup()
{
    // A copy, so the ticks and the look-and-feel set below don't reach the stored menu.
    auto menu = *getRootMenu();
    const int selected = getSelectedId();
    if (menu.getNumItems() > 0)
    {
        for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
            if (it.getItem().itemID != 0)
                it.getItem().isTicked = it.getItem().itemID == selected;
    }
    else
    {
        menu.addItem (1, getTextWhenNoChoicesAvailable(), false, false);
    }

    auto* label = findLabel();
    auto options = juce::PopupMenu::Options()
                       .withTargetComponent (this)
                       .withItemThatMustBeVisible (selected)
                       .withInitiallySelectedItem (selected)
                       .withMinimumWidth (getWidth())
                       .withMaximumNumColumns (1)
                       .withStandardItemHeight (label != nullptr ? label->getHeight() : getHeight());

    // JUCE fits a list into its parent area less 24 px and knows no other limit: the list
    // is shown in an area just tall enough for the limit, around this box.
    popupArea.reset();
    auto* top = getTopLevelComponent();
    if (maxPopupHeight > 0 && top != nullptr && top != this)
    {
        const int border = lookAndFeel->getPopupMenuBorderSizeWithOptions (options);
        const auto boxArea = top->getLocalArea (getParentComponent(), getBounds());
        popupArea = std::make_unique<juce::Component> ("SxComboBoxPopupArea");
        // Clicks on the bare area pass through to what lies behind; the list inside still gets its
        // own.
        popupArea->setInterceptsMouseClicks (false, true);
        // With a limit of 300 and a border of 2 the area is 328 high; less JUCE's 24 that leaves
        // 304, the list plus its two borders.
        popupArea->setBounds (0, boxArea.getY() - border, top->getWidth(), maxPopupHeight + 24 + 2 * border);
        top->addAndMakeVisible (popupArea.get());
        options = options.withParentComponent (popupArea.get());
    }

    menu.setLookAndFeel (lookAndFeel.get());
    menu.showMenuAsync (options, [safe = juce::Component::SafePointer<SxComboBox> (this)] (int result)
    {
        if (safe == nullptr)
            return;
        // Resets the base class's open state, without which the next click would not open the
        // list.
        safe->hidePopup();
        // Freed later: the list may still be inside it.
        if (auto* area = safe->popupArea.release())
            juce::MessageManager::callAsync ([area] { delete area; });
        if (result != 0)
            safe->setSelectedId (result, juce::sendNotificationAsync);
    });
}
