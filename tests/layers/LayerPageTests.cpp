#include "layers/LayerTestSupport.h"

#include "layers/LayerPageBuilder.h"
#include "layers/LayerPageProbe.h"
#include "support/ComponentSearch.h"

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

} // namespace

TEST (LayerPages, EachRowsControlShowsTheRowAndWritesItsField)
{
    using namespace layer_page_probe;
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
        expectShowsRow (*control, row);

        // The top of the range (a check box turns on): the field is written, the layer
        // records a step and renders again, and hears of the row by its key.
        layer.setNeedsRender (false);
        changeTo (*control, row.control, topOf (row));
        EXPECT_EQ (fieldOf (row), topOf (row));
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
