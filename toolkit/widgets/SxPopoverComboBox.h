#pragma once

#include "toolkit/core/SxComponent.h"

#include <memory>
#include <vector>

class SxCallOutBox;
class SxImageButton;
class SxScroller;

// A menu in a call-out box: the owner adds items (text, disabled text or pictures), sets
// callback and calls showPopover with the component to point at; it hears of the chosen
// item's index, or that the box closed without a choice. The popover itself is never
// shown. It owns its list (made at the first showing and reused) and its item buttons.
class SxPopoverComboBox : public SxComponent, public juce::Button::Listener, public SxControlChangedCallback
{
public:
    SxPopoverComboBox (const juce::String& name, int listWidth, int maxListHeight, bool verticalOnly);
    ~SxPopoverComboBox() override;

    void buttonClicked (juce::Button* button) override;
    virtual void setItemHeight (int height) { itemHeight = height; }
    // The call-out box closed without a choice.
    void controlChanged (juce::Component* sender) override;
    virtual void addItem (const juce::String& text, int fontHeight, juce::Colour textColour);
    // Shown at full colour, but neither highlighted nor clickable.
    virtual void addDisabledItem (const juce::String& text, int fontHeight, juce::Colour textColour);
    virtual void addImageItem (const juce::String& text, const juce::Image& picture);
    virtual void showPopover (juce::Component* anchor);
    // Every item with that text.
    virtual void setItemEnabled (const juce::String& text, bool enabled);
    virtual juce::String getItemText (int index) const;

    SxCallOutBox* getCallOutBox() const noexcept { return callOutBox.get(); }
    SxScroller* getScroller() const noexcept { return scroller.get(); }
    juce::Component* getContent() const noexcept { return content; }
    int getNumItems() const noexcept { return (int) items.size(); }
    SxImageButton* getItemButton (int index) const { return items[(size_t) index].button.get(); }

    SxPopoverComboBoxCallback* callback = nullptr;

protected:
    // The gap between rows (the separator lies in it); 0 lays each separator under the
    // next row.
    int rowGap = 3;

private:
    struct Item
    {
        juce::String text;
        std::unique_ptr<SxImageButton> button;
    };

    SxImageButton& addItemButton (const juce::String& text);
    // A text item on the highlight picture; returns its caption.
    juce::Label* addTextItem (const juce::String& text, int fontHeight, juce::Colour textColour, bool enabled);
    void takeItemsOutOfContent();
    void closeBoxAfterChoice();

    int listWidth, maxListHeight;
    bool verticalOnly;
    int itemHeight = 32;
    std::vector<Item> items;
    // The open box, or the last one closed without a choice (freed at the next showing).
    std::unique_ptr<SxCallOutBox> callOutBox;
    std::unique_ptr<SxScroller> scroller;
    SxComponent* content = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxPopoverComboBox)
};
