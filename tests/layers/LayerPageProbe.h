#pragma once

#include "layers/LayerSettingsTable.h"
#include "toolkit/widgets/SegmentController.h"
#include "toolkit/widgets/SxCheckbox.h"
#include "toolkit/widgets/SxLabel.h"
#include "toolkit/widgets/SxLabelControls.h"
#include "toolkit/widgets/SxLabelSlider.h"

#include <gtest/gtest.h>

// What a page's control made from a settings row shows of the row, and a change made as
// the user would make it: for the table-driven page tests.
namespace layer_page_probe
{
struct Shown
{
    juce::String label;
    juce::StringArray tips;
    double minimum = 0.0, maximum = 0.0;
};

inline Shown shownBy (juce::Component& control, LayerSettingRow::Control kind)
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

inline void changeTo (juce::Component& control, LayerSettingRow::Control kind, double value)
{
    if (kind == LayerSettingRow::Control::slider)
        dynamic_cast<SxLabelSlider&> (control).slider->setValue (value, juce::sendNotificationSync);
    else if (kind == LayerSettingRow::Control::checkBox)
        dynamic_cast<SxCheckbox&> (control).buttonClicked (nullptr);
    else
        dynamic_cast<SxLabelSegmentController&> (control).segmentChanged ((int) value, nullptr);
}

inline double fieldOf (const LayerSettingRow& row)
{
    switch (row.kind)
    {
        case LayerSettingRow::Kind::number: return *row.floatField;
        case LayerSettingRow::Kind::integer: return *row.intField;
        case LayerSettingRow::Kind::flag: return *row.flagField ? 1.0 : 0.0;
        default: return -1.0;
    }
}

// The value a change moves the row's control to: the top of its range (a check box turns on).
inline double topOf (const LayerSettingRow& row)
{
    return row.kind == LayerSettingRow::Kind::flag ? 1.0 : row.rangeMax;
}

// The control shows the row's label, range and tool tips (a segment row one tip a segment).
inline void expectShowsRow (juce::Component& control, const LayerSettingRow& row)
{
    const Shown shown = shownBy (control, row.control);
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
}
} // namespace layer_page_probe
