/*
 * Collects picture tabs one at a time, lays them out in a row and keeps one drawn as selected. The
 * tabs, their pictures and their names sit in parallel arrays, so one index serves all three.
 * buildTiles also writes that index into each tab's name, where buttonClicked reads it back.
 * Selecting a tab removes this object from its listeners, so a second click on it reports nothing.
 */
#include "panels/presets/PresetSegmentController.h"
#include "toolkit/core/BoundsExpression.h"

PresetSegmentController::PresetSegmentController (bool centre) : centreRow (centre)
{
}

PresetSegmentController::~PresetSegmentController()
{
    // Tabs and labels go before the row that shows them.
    labels.clear();
    segments.clear();
    delete row.getComponent();
}

void PresetSegmentController::showPictures (juce::ImageButton& tab, const Pictures& p)
{
    const auto clear = juce::Colours::transparentBlack;
    // The last 0.5 is the alpha threshold for hits, so clicks on more transparent parts of a
    // picture miss the tab.
    tab.setImages (false, true, false, p.normal, 1.0f, clear, p.over, 1.0f, clear, p.down, 1.0f, clear, 0.5f);
}

void PresetSegmentController::addSegment (const juce::Image& normal, const juce::Image& over, const juce::Image& down,
                                          const juce::String& name)
{
    auto* tab = segments.add (new juce::ImageButton ("newButton"));
    pictures.add ({ normal, over, down });
    showPictures (*tab, pictures.getLast());
    segmentNames.add (name);
    // The first tab's picture sets the default width for the whole strip: 120 pixels wide gives
    // 60.
    if (segments.size() == 1)
        defaultSegmentWidth = normal.getWidth() / 2;
    // Read from the component here, so the strip needs its size before tabs are added.
    segmentHeight = getHeight();
}

int PresetSegmentController::getSegmentWidth (int i) const
{
    return juce::isPositiveAndBelow (i, segmentWidths.size()) ? segmentWidths[i] : defaultSegmentWidth;
}

int PresetSegmentController::getSegmentsWidth (int n) const
{
    int total = 0;
    for (int i = 0; i < n; ++i)
        total += getSegmentWidth (i);
    return total;
}

int PresetSegmentController::getWidestSegment() const
{
    int widest = defaultSegmentWidth;
    for (auto w : segmentWidths)
        widest = juce::jmax (widest, w);
    return widest;
}

juce::Label* PresetSegmentController::labelOf (juce::ImageButton& tab) const
{
    for (auto* child : tab.getChildren())
        if (child->getComponentID() == labelId)
            return dynamic_cast<juce::Label*> (child);
    return nullptr;
}

void PresetSegmentController::buildTiles()
{
    const juce::Font font (14.0f);
    segmentWidths.clear();
    for (int i = 0; i < segments.size(); ++i)
    {
        int w = defaultSegmentWidth;
        // With a default of 60, a name 50 pixels wide gives 50 + 32 = 82, while one of 20 stays at
        // 60.
        if (fitLabels)
            w = juce::jmax (w, font.getStringWidth (segmentNames[i]) + 32);
        segmentWidths.add (w);
    }
    const auto total = juce::String (getTotalWidth());

    delete row.getComponent();
    row = new juce::Component();
    addAndMakeVisible (*row);
    setBoundsExpression (*row, "0, 0, left + " + total + ", top + parent.height");

    int x = 0;
    for (int i = 0; i < segments.size(); ++i)
    {
        auto* tab = segments[i];
        const int w = segmentWidths[i];
        tab->setName (juce::String (i));
        tab->setBounds (x, 0, w, segmentHeight);
        tab->addListener (this);
        row->addAndMakeVisible (tab);
        tab->toFront (false);

        auto* label = labels.add (new juce::Label (labelId, segmentNames[i]));
        label->setComponentID (labelId);
        label->setFont (juce::Font (14.0f));
        label->setColour (juce::Label::textColourId, labelColour);
        label->setJustificationType (juce::Justification::centred);
        label->setInterceptsMouseClicks (false, false);
        // In a tab 60 wide the 190 wide label spans -65 to 125, centred on 30, and the tab clips
        // the overhang.
        label->setSize (juce::jmax (190, w), 23);
        tab->addAndMakeVisible (label);
        label->setCentrePosition (w / 2, segmentHeight / 2);
        x += w;
    }
    // A row 200 wide in a parent 500 wide starts at 150; a row wider than its parent starts at a
    // negative position.
    if (centreRow)
        setBoundsExpression (*row, "(parent.width - " + total + ") / 2, 0, left + " + total + ", top + parent.height");
    if (! segments.isEmpty())
        selectSegment (0);
}

void PresetSegmentController::selectSegment (int i)
{
    // The old tab is restored first, so selecting the same tab again still ends in the selected
    // state.
    if (selectedSegment != nullptr)
    {
        showPictures (*selectedSegment, pictures[segments.indexOf (selectedSegment)]);
        selectedSegment->addListener (this);
        if (auto* label = labelOf (*selectedSegment))
            label->setColour (juce::Label::textColourId, labelColour);
    }
    auto* tab = segments[i];
    if (tab == nullptr)
        return;
    const auto& p = pictures.getReference (i);
    showPictures (*tab, { p.down, p.down, p.down });
    if (auto* label = labelOf (*tab))
        label->setColour (juce::Label::textColourId, selectedLabelColour);
    tab->removeListener (this);
    selectedSegment = tab;
}

void PresetSegmentController::buttonClicked (juce::Button* button)
{
    if (! enabled || button == nullptr)
        return;
    const int i = button->getName().getIntValue();
    // The selection changes before the callback runs, so getSelectedIndex already gives i there.
    // Direct calls to selectSegment do not reach the callback.
    selectSegment (i);
    if (callback != nullptr)
        callback->segmentClicked (i, this, button);
}

void PresetSegmentController::setEnabled (bool flag)
{
    // The flag stops clicks only; selectSegment still works while the strip is disabled.
    juce::Component::setEnabled (flag);
    enabled = flag;
}
