#pragma once

#include "toolkit/core/SxCallbackInterfaces.h"
#include "toolkit/core/SxComponent.h"

class GenericImageList;
class SegmentController;
class SxLabel;

// A caption above a segmented chooser bound to an int field of its owner that holds the
// selected index. Add the segments, set callback and the size, then build.
class SxLabelSegmentController : public SxComponent, public SegmentControllerCallback
{
public:
    // boundIndex (not owned, may be null) receives every choice; style 1 puts the caption
    // on the left; compact makes the segments 22 pixels high instead of 27.
    SxLabelSegmentController (const juce::String& name, const juce::String& labelText, int* boundIndex, int style,
                              bool compact);
    ~SxLabelSegmentController() override;

    // The tooltip of every segment when no per-segment tooltips are given.
    void setTooltip (const juce::String& text);
    void addSegmentTooltip (const juce::String& text);
    void addSegments (const juce::String& label, int count);
    // Builds the row showing the bound field's index, without reporting.
    void buildSegments();

    // Shows the bound field's index (0 without a field), without reporting.
    void updateComponent() override;
    void segmentChanged (int index, juce::Component* sender) override;

    int getSelectedIndex() const noexcept { return selectedIndex; }
    SegmentController* getSegments() const noexcept { return segments; }
    SxLabel* getLabel() const noexcept { return label; }

    // Told of every choice the user makes. Not owned.
    SxControlChangedCallback* callback = nullptr;
    // Run after the callback for every choice the user makes.
    std::function<void()> onChange;

private:
    SegmentController* segments = nullptr;
    int style;
    int* valuePointer;
    int selectedIndex = 0;
    SxLabel* label = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxLabelSegmentController)
};

// A caption beside a thumbnail chooser showing the pictures of a named source.
class SxLabelImageList : public SxComponent
{
public:
    // The two flags and the panel bounds go to the chooser; showNumbers and
    // showSelectionFrame set its item badges and its selection marker.
    SxLabelImageList (const juce::String& imageListName, const juce::String& labelText, const juce::String& sourceName,
                      const juce::String& panelTitle, bool firstFlag, bool secondFlag, const juce::String& panelBounds,
                      bool showNumbers, bool showSelectionFrame);
    ~SxLabelImageList() override;

    void updateComponent() override {}
    virtual void selectItemByName (const juce::String& name);
    virtual void selectItem (int index);

    // A child of this control; owners reach it to set tooltips and callbacks.
    GenericImageList* imageList = nullptr;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxLabelImageList)
};
