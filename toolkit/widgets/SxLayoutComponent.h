#pragma once

#include "toolkit/core/EaseComponentAnimator.h"
#include "toolkit/core/SxComponent.h"

class SxLayoutController;
class SxScroller;

// A stacked settings page: a vertical scroller around an inner component holding a
// layout controller. Rows added through it that are bound controls are registered, so one
// updateComponent refreshes the whole page.
class SxLayoutComponent : public SxComponent
{
public:
    // style 1: the page fills the scroller's width; others: an inset page. scrollable 0:
    // no scroll bars and no drag scrolling.
    SxLayoutComponent (int style, int scrollable);
    ~SxLayoutComponent() override;

    void updateComponent() override;

    virtual void sizeInnerToContent();
    // Applies the controller's queued show and hide requests and resizes the page: at once
    // when it grows (or for duration 0), animated over duration + 400 ms when it shrinks.
    virtual void applyVisibilityChanges (int duration, bool relayoutWhenNothingQueued);
    // Starts over with an empty page.
    virtual void rebuildLayout (int spacing, int topOffset);
    virtual void relayout();
    virtual void sizeToContent();
    virtual void addRow (juce::Component* row, bool keepExpression);
    virtual void removeRow (juce::Component* row);
    virtual void addSizedRow (SxComponent* row, bool keepExpression);
    virtual void addTwoColumnRow (juce::Component* left, juce::Component* right, bool keepExpression);
    virtual void insertRowAfter (juce::Component* row, juce::Component* existing, bool keepExpression);
    virtual void insertRowBefore (juce::Component* row, juce::Component* existing, bool keepExpression);
    virtual void insertRowAtTop (juce::Component* row, bool keepExpression);
    virtual void clearRows();
    virtual void setSpaceBefore (juce::Component* row, int pixels);
    virtual void setSpaceAfter (juce::Component* row, int pixels);

    // Children added to the page itself are registered as well.
    void addAndMakeVisibleChild (juce::Component* child, int zOrder = -1) override;

    void resized() override {}
    void paint (juce::Graphics&) override {}
    void mouseDown (const juce::MouseEvent&) override {}
    void mouseDrag (const juce::MouseEvent&) override {}
    void mouseUp (const juce::MouseEvent&) override {}

    SxLayoutController* getController() const noexcept { return controller; }
    SxScroller* getScroller() const noexcept { return scroller; }
    SxComponent* getInner() const noexcept { return inner; }
    EaseComponentAnimator& getAnimator() noexcept { return animator; }

protected:
    // Registers component when it is a bound control.
    void registerUpdatable (juce::Component* component);

private:
    EaseComponentAnimator animator;
    juce::Array<SxUpdateComponent*> updatables;
    juce::uint8 style;
    int scrollable;
    SxLayoutController* controller = nullptr;
    SxScroller* scroller = nullptr;
    SxComponent* inner = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxLayoutComponent)
};
