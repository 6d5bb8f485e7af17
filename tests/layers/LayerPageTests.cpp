#include "layers/LayerTestSupport.h"

#include "layers/LayerPageBuilder.h"
#include "support/ComponentSearch.h"
#include "toolkit/widgets/SegmentController.h"
#include "toolkit/widgets/SxCheckbox.h"
#include "toolkit/widgets/SxLabel.h"
#include "toolkit/widgets/SxLabelControls.h"
#include "toolkit/widgets/SxLabelSlider.h"

#include <gtest/gtest.h>

namespace
{
// A layer whose page lists every row of its table, one of each control kind, and which
// keeps the rows its controls reported.
class PageTestLayer : public Layer
{
public:
    PageTestLayer()
    {
        settings.addFloat ("strength", strength, 0.5f).range (0.0, 1.0).withLabel ("Strength").slider ("strengthSlider", "How strong");
        settings.addFloat ("amount", amount, 0.0f).range (0.0, 100.0).withLabel ("Amount:")
            .singleLineSlider ("amountSlider", "How much");
        settings.addFlag ("kept", kept, false).withLabel ("Keep it").checkBox ("keptCheckbox", "Keeps the strokes");
        settings.addInt ("style", style, 0).range (0.0, 2.0).withLabel ("Style")
            .segments ("styleSegment", "Any style", { "A", "B", "C" }, { "First", "Second", "Third" });
        settings.addInt ("mode", mode, 0).range (0.0, 1.0).withLabel ("Mode").segments ("modeSegment", "Either mode", { "On", "Off" });
    }

    std::unique_ptr<Layer> clone() const override { return std::make_unique<PageTestLayer>(); }

    void settingControlChanged (const LayerSettingRow& row) override
    {
        reported.add (row.key);
        Layer::settingControlChanged (row);
    }

    float strength = 0.5f, amount = 0.0f;
    bool kept = false;
    int style = 0, mode = 0;
    juce::StringArray reported;

protected:
    std::unique_ptr<SxMainTabComponent> createSettingsPage (int index, bool layoutFlag) override
    {
        auto page = Layer::createSettingsPage (index, layoutFlag);
        LayerPageBuilder rows (*this, *page);
        rows.addTwoColumnRow ("strength", "amount");
        for (const char* key : { "kept", "style", "mode" })
            rows.addRow (key);
        page->relayout();
        return page;
    }
};

class CountingCallback : public LayerCallback
{
public:
    void recordUndoState() override { ++undoSteps; }
    int undoSteps = 0;
};

juce::Component* findNamed (juce::Component& root, const juce::String& name)
{
    return test_support::findIn<juce::Component> (root, [&name] (juce::Component& c) { return c.getName() == name; });
}

// What a control shows of its row, and a change made as the user would make it.
struct Shown
{
    juce::String label;
    juce::StringArray tips;
    double minimum = 0.0, maximum = 0.0;
};

Shown shownBy (juce::Component& control, LayerSettingRow::Control kind)
{
    Shown shown;
    if (kind == LayerSettingRow::Control::slider)
    {
        auto& slider = dynamic_cast<SxLabelSlider&> (control);
        shown = { slider.label->getText(), { slider.slider->getTooltip() }, slider.slider->getMinimum(),
                  slider.slider->getMaximum() };
    }
    else if (kind == LayerSettingRow::Control::checkBox)
    {
        auto& box = dynamic_cast<SxCheckbox&> (control);
        shown = { box.getCaption()->getText(), { box.getBox()->getTooltip() }, 0.0, 1.0 };
    }
    else
    {
        auto& segments = dynamic_cast<SxLabelSegmentController&> (control);
        shown.label = segments.getLabel()->getText();
        for (auto* button : segments.getSegments()->getButtons())
            shown.tips.add (button->getTooltip());
        shown.maximum = (double) shown.tips.size() - 1.0;
    }
    return shown;
}

void changeTo (juce::Component& control, LayerSettingRow::Control kind, double value)
{
    if (kind == LayerSettingRow::Control::slider)
        dynamic_cast<SxLabelSlider&> (control).slider->setValue (value, juce::sendNotificationSync);
    else if (kind == LayerSettingRow::Control::checkBox)
        dynamic_cast<SxCheckbox&> (control).buttonClicked (nullptr);
    else
        dynamic_cast<SxLabelSegmentController&> (control).segmentChanged ((int) value, nullptr);
}

double fieldOf (const LayerSettingRow& row)
{
    switch (row.kind)
    {
        case LayerSettingRow::Kind::number: return *row.floatField;
        case LayerSettingRow::Kind::integer: return *row.intField;
        case LayerSettingRow::Kind::flag: return *row.flagField ? 1.0 : 0.0;
        default: return -1.0;
    }
}
} // namespace

TEST (LayerPages, EachRowsControlShowsTheRowAndWritesItsField)
{
    CountingCallback document;
    PageTestLayer layer;
    layer.setLayerCallback (&document);
    layer.buildSettingsInterface();
    ASSERT_EQ (layer.getSettingsPages().size(), 1u);
    auto& page = *layer.getSettingsPages().front();

    int steps = 0;
    for (const auto& row : layer.getSettingsTable().getRows())
    {
        if (row.control == LayerSettingRow::Control::none)
            continue;   // the base's rows, which this page does not show
        SCOPED_TRACE (row.key.toStdString());
        auto* control = findNamed (page, row.componentName);
        ASSERT_NE (control, nullptr);
        const Shown shown = shownBy (*control, row.control);
        EXPECT_EQ (shown.label, row.label);
        EXPECT_EQ (shown.minimum, row.kind == LayerSettingRow::Kind::flag ? 0.0 : row.rangeMin);
        EXPECT_EQ (shown.maximum, row.kind == LayerSettingRow::Kind::flag ? 1.0 : row.rangeMax);
        if (row.control == LayerSettingRow::Control::segments)
        {
            ASSERT_EQ (shown.tips.size(), row.segmentLabels.size());
            for (int i = 0; i < shown.tips.size(); ++i)
                EXPECT_EQ (shown.tips[i], row.segmentTips.isEmpty() ? row.tip : row.segmentTips[i]) << i;
        }
        else
        {
            EXPECT_EQ (shown.tips, juce::StringArray (row.tip));
        }

        // The top of the range (a check box turns on): the field is written, the layer
        // records a step and renders again, and hears of the row by its key.
        layer.setNeedsRender (false);
        changeTo (*control, row.control, row.kind == LayerSettingRow::Kind::flag ? 1.0 : row.rangeMax);
        EXPECT_EQ (fieldOf (row), row.kind == LayerSettingRow::Kind::flag ? 1.0 : row.rangeMax);
        EXPECT_EQ (document.undoSteps, ++steps);
        EXPECT_TRUE (layer.needsRender());
        EXPECT_EQ (layer.reported[layer.reported.size() - 1], row.key);
    }
    EXPECT_EQ (layer.reported.size(), 5);

    // A refresh shows the fields again.
    layer.kept = false;
    layer.strength = 0.25f;
    layer.refreshControls();
    EXPECT_FALSE (dynamic_cast<SxCheckbox*> (findNamed (page, "keptCheckbox"))->isChecked());
    EXPECT_EQ (dynamic_cast<SxLabelSlider*> (findNamed (page, "strengthSlider"))->slider->getValue(), 0.25);

    // The table finds a row by its control's name, and only by a control's name.
    EXPECT_EQ (layer.getSettingsTable().findByControl ("styleSegment")->key, "style");
    EXPECT_EQ (layer.getSettingsTable().findByControl ("style"), nullptr);
    EXPECT_EQ (layer.getSettingsTable().findByControl ({}), nullptr);
    layer.destroyControls();
}
