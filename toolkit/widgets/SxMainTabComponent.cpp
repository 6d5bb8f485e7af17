/*
 * Ties a page of stacked controls to the tab button that stands for it. The constructor makes a
 * button from stock pictures, setTabImages may replace it, setName gives it its title, and
 * handOverTabButton passes on its ownership while tabButton keeps pointing at it. Controls are
 * registered with the page first and then placed by its layout controller.
 */
#include "toolkit/widgets/SxMainTabComponent.h"
#include "toolkit/widgets/SxLayoutController.h"
#include "toolkit/widgets/SxTabSegmentButton.h"
#include "toolkit/widgets/ToolkitPictures.h"

namespace
{
std::unique_ptr<SxTabSegmentButton> makeTabButton (const juce::Image& normal, const juce::Image& pressed,
                                                   const juce::Image& selected, float idleOpacity)
{
    auto button = std::make_unique<SxTabSegmentButton> ("SxHomeTabButton");
    button->setSize (normal.getWidth() / 2, normal.getHeight() / 2);
    button->setImages (false, true, true, normal, idleOpacity, {}, normal, 1.0f, {}, pressed, 1.0f, {});
    button->normalImage = normal;
    button->pressedImage = pressed;
    button->selectedImage = selected;
    return button;
}
}

SxMainTabComponent::SxMainTabComponent (int style, int scrollable)
    : SxLayoutComponent (style, scrollable)
{
    const auto outline = getToolkitPicture (ToolkitPicture::homeTabOutline);
    const auto filled = getToolkitPicture (ToolkitPicture::homeTabFilled);
    ownedTabButton = makeTabButton (outline, filled, filled, 1.0f);
    tabButton = ownedTabButton.get();
}

// Defined here because deleting ownedTabButton needs the full SxTabSegmentButton type, which the
// header only forward-declares.
SxMainTabComponent::~SxMainTabComponent() = default;

void SxMainTabComponent::setName (const juce::String& newName)
{
    SxLayoutComponent::setName (newName);
    if (tabButton != nullptr)
        tabButton->tabTitle = newName;
    pageTitle = newName;
}

// Call this before the hand-over: a strip keeps the button it was given, while tabButton moves on
// to the new one.
void SxMainTabComponent::setTabImages (const juce::Image& normal, const juce::Image& pressed,
                                       const juce::Image& selected)
{
    // A button not yet handed to a strip is still ours and is replaced.
    ownedTabButton = makeTabButton (normal, pressed, selected, 0.9f);
    tabButton = ownedTabButton.get();
    // Emptied until setName gives the page and the new button their title.
    pageTitle = {};
}

SxTabSegmentButton* SxMainTabComponent::handOverTabButton()
{
    // release() only drops ownership and deletes nothing; a second call returns the same pointer.
    ownedTabButton.release();
    return tabButton;
}

void SxMainTabComponent::addControl (juce::Component* control)
{
    registerUpdatable (control);
    getController()->addChild (control);
}

void SxMainTabComponent::addThreeControlRow (juce::Component* first, juce::Component* second, juce::Component* third,
                                             bool keepExpression)
{
    for (auto* c : { first, second, third })
        registerUpdatable (c);
    getController()->addThreeColumnRow (first, second, third, keepExpression);
}

SxSlider* SxMainTabComponent::findSliderByName (const juce::String& name)
{
    return getController()->findSlider (name);
}
