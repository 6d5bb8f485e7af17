#pragma once

#include "toolkit/core/SxCallbackInterfaces.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

class SxComboBoxLookAndFeel;

// The toolkit's drop-down chooser: dark, with a limit on its list's height and an
// optional font-preview list. The first selection after construction or clearing tells no
// listener, whoever makes it (owners make it in code); later ones notify as asked. The
// list and the arrow keys select through the same rule.
class SxComboBox : public juce::ComboBox, public SxUpdateComponent
{
public:
    // maxPopupHeight -1: the display's usable height less 24.
    SxComboBox (const juce::String& name, int maxPopupHeight, bool fontMode);
    ~SxComboBox() override;

    // Shows id's text (in a 17-px font of the typeface it names) unless it shows already.
    void setSelectedId (int newItemId, juce::NotificationType notification = juce::sendNotificationAsync);
    void clear (juce::NotificationType notification = juce::sendNotificationAsync);

    void showPopup() override;
    bool keyPressed (const juce::KeyPress& key) override;
    void updateComponent() override {}

    // The box's text label (JUCE rebuilds it on look-and-feel and colour changes).
    juce::Label* findLabel() const;
    // The component the open list lies in while the height limit applies, else null.
    juce::Component* getPopupArea() const noexcept { return popupArea.get(); }
    SxComboBoxLookAndFeel& getComboLookAndFeel() noexcept { return *lookAndFeel; }

private:
    void nudgeSelection (int delta);

    const int maxPopupHeight;
    std::unique_ptr<SxComboBoxLookAndFeel> lookAndFeel;
    std::unique_ptr<juce::Component> popupArea;
    int lastShownId = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxComboBox)
};
