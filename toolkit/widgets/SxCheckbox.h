#pragma once

#include "toolkit/core/SxComponent.h"
#include "toolkit/widgets/SxImageButton.h"

// The box of a check box: its picture fitted at the left, drawn at 65 % and centred in
// the fitted square.
class SxCheckboxImageButton : public SxImageButton
{
public:
    explicit SxCheckboxImageButton (const juce::String& name) : SxImageButton (name) {}

    void paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown) override;

    // The rectangle the picture was last drawn into.
    juce::Rectangle<int> getDrawnBounds() const noexcept { return drawnBounds; }

private:
    juce::Rectangle<int> drawnBounds;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxCheckboxImageButton)
};

// A box picture recoloured for the check box: checked, turquoise towards white by
// brightness (the alpha kept); unchecked, with a turquoise rounded outline.
juce::Image makeCheckboxImage (const juce::Image& picture, bool checked);

// A check box: a picture box and a caption. The checked state is the box's picture; a
// click toggles it and tells callback.
class SxCheckbox : public SxComponent, public juce::Button::Listener
{
public:
    // callback may be null; not owned.
    SxCheckbox (const juce::String& name, const juce::String& text, SxControlChangedCallback* callback);

    bool isChecked() const;
    // Tells nobody.
    void setChecked (bool checked);
    void buttonClicked (juce::Button* button) override;

    SxCheckboxImageButton* getBox() const noexcept { return box; }
    juce::Label* getCaption() const noexcept { return caption; }
    const juce::Image& getCheckedImage() const noexcept { return checkedImage; }

    // Run after the callback for every click.
    std::function<void()> onChange;

private:
    juce::Image uncheckedImage, checkedImage;
    SxCheckboxImageButton* box = nullptr;
    juce::Label* caption = nullptr;
    SxControlChangedCallback* callback;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxCheckbox)
};
