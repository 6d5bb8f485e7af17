#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class PresetSegmentController;

// Told of a click on a tab other than the selected one.
class PresetSegmentControllerCallback
{
public:
    virtual void segmentClicked (int index, PresetSegmentController* strip, juce::Button* tab) = 0;
};

// A row of picture tabs with text labels. The selected tab shows its pressed picture and
// the selected label colour, and does not react to clicks. Pictures are double density:
// a tab is half its picture's width.
//
// Set-up: the colours, callback, size, then addSegment for each tab and buildTiles.
class PresetSegmentController : public juce::Component, public juce::Button::Listener
{
public:
    static constexpr const char* labelId = "SxTiledButtonsLabel";

    explicit PresetSegmentController (bool centreRow);
    ~PresetSegmentController() override;

    void addSegment (const juce::Image& normal, const juce::Image& over, const juce::Image& down, const juce::String& name);
    // Lays the tabs out in one row and selects the first.
    void buildTiles();
    // i must name an existing tab.
    void selectSegment (int i);
    int getSegmentWidth (int i) const;
    // The widths of tabs 0 to n - 1 together (the left edge of tab n).
    int getSegmentsWidth (int n) const;
    int getTotalWidth() const { return getSegmentsWidth (segments.size()); }
    int getWidestSegment() const;

    void buttonClicked (juce::Button* button) override;
    // Enables the component and the strip's clicks.
    void setEnabled (bool flag);
    void paint (juce::Graphics&) override {}

    int getSelectedIndex() const { return segments.indexOf (selectedSegment); }
    const juce::OwnedArray<juce::ImageButton>& getSegments() const noexcept { return segments; }
    juce::Component* getRow() const noexcept { return row.getComponent(); }

    const bool centreRow;
    int defaultSegmentWidth = 0;
    int segmentHeight = 0;
    bool fitLabels = false;
    juce::Array<int> segmentWidths;
    juce::Colour selectedLabelColour { juce::Colours::white };
    juce::Colour labelColour { juce::Colours::black };
    PresetSegmentControllerCallback* callback = nullptr;

private:
    struct Pictures
    {
        juce::Image normal, over, down;
    };
    void showPictures (juce::ImageButton& tab, const Pictures& pictures);
    juce::Label* labelOf (juce::ImageButton& tab) const;

    // Deleted here unless a scroller showing the strip deleted it with the strip's children.
    juce::Component::SafePointer<juce::Component> row;
    juce::OwnedArray<juce::ImageButton> segments;
    juce::OwnedArray<juce::Label> labels;
    juce::StringArray segmentNames;
    juce::Array<Pictures> pictures;
    juce::ImageButton* selectedSegment = nullptr;
    bool enabled = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetSegmentController)
};
