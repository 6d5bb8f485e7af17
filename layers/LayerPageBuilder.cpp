/*
 * Builds the controls of a layer's settings page from the rows of its settings table. A row's
 * control kind picks the widget, which is tied to the row's own field, and a later edit writes
 * that field and then reports the row to the owning layer. Rows appear on the page in the order
 * the add calls are made.
 */
#include "layers/LayerPageBuilder.h"

#include "layers/Layer.h"
#include "toolkit/widgets/SxCheckbox.h"
#include "toolkit/widgets/SxLabelControls.h"
#include "toolkit/widgets/SxLabelSlider.h"
#include "toolkit/widgets/SxLayoutComponent.h"

namespace
{
// A check box that shows its flag again whenever the page is refreshed.
class RowCheckbox : public SxCheckbox
{
public:
    RowCheckbox (const juce::String& name, const juce::String& text, bool& flagField)
        : SxCheckbox (name, text, nullptr), field (flagField)
    {
        setChecked (field);
    }

    void updateComponent() override { setChecked (field); }

private:
    // Refers to the setting itself, not a copy, so the flag must outlive the check box.
    bool& field;
};

// What every control made from a row does once it has written the field. The row is found
// again by key: the control may outlive a rebuild of the table's storage.
std::function<void()> changeOf (Layer& owner, const LayerSettingRow& row)
{
    // The key is captured by value and the owner by reference, so the layer must outlive the
    // control. If the key is no longer in the table, the change is not reported.
    return [&owner, key = row.key]
    {
        if (auto* changed = owner.getSettingsTable().find (key))
            owner.settingControlChanged (*changed);
    };
}
} // namespace

LayerPageBuilder::LayerPageBuilder (Layer& ownerToUse, SxLayoutComponent& pageToFill)
    : owner (ownerToUse), page (pageToFill)
{
}

SxComponent* LayerPageBuilder::makeControl (Layer& owner, const LayerSettingRow& row)
{
    switch (row.control)
    {
        case LayerSettingRow::Control::slider:
        {
            // Page sliders start at 0; the row's range gives their top.
            jassert (row.kind == LayerSettingRow::Kind::number && row.rangeMin == 0.0);
            auto* slider = SxLabelSlider::makeBound (row.componentName, row.label, row.floatField, row.tip, nullptr,
                                                     row.rangeMax, row.singleLine);
            slider->slider->onValueChange = changeOf (owner, row);
            return slider;
        }
        case LayerSettingRow::Control::checkBox:
        {
            jassert (row.kind == LayerSettingRow::Kind::flag);
            auto* box = new RowCheckbox (row.componentName, row.label, *row.flagField);
            box->getBox()->setTooltip (row.tip);
            // The field is written before the change is reported, so the owner already sees the
            // new value. The raw box pointer is valid here because the box itself holds this
            // callback.
            box->onChange = [box, field = row.flagField, change = changeOf (owner, row)]
            {
                *field = box->isChecked();
                change();
            };
            return box;
        }
        case LayerSettingRow::Control::segments:
        {
            jassert (row.kind == LayerSettingRow::Kind::integer);
            auto* segments = new SxLabelSegmentController (row.componentName, row.label, row.intField, 0, false);
            if (row.tip.isNotEmpty())
                segments->setTooltip (row.tip);
            for (auto& caption : row.segmentLabels)
                segments->addSegments (caption, 1);
            for (auto& segmentTip : row.segmentTips)
                segments->addSegmentTooltip (segmentTip);
            segments->onChange = changeOf (owner, row);
            segments->setSize (256, 53);
            // Comes last, once the captions, tips and size are in place.
            segments->buildSegments();
            return segments;
        }
        case LayerSettingRow::Control::none:
            break;
    }
    jassertfalse;   // a page lists only rows that declare a control
    return nullptr;
}

// The key must name a row of the table. The reference points into the table's storage, so use it
// before the table is rebuilt.
const LayerSettingRow& LayerPageBuilder::getRow (const juce::String& key) const
{
    auto* row = owner.getSettingsTable().find (key);
    jassert (row != nullptr);
    return *row;
}

SxComponent* LayerPageBuilder::makeControl (const juce::String& key) const
{
    return makeControl (owner, getRow (key));
}

// The control is returned so that the caller can adjust it after it has joined the page.
SxComponent* LayerPageBuilder::addRow (const juce::String& key)
{
    auto* control = makeControl (key);
    page.addRow (control, false);
    return control;
}

juce::Component* LayerPageBuilder::addTwoColumnRow (const juce::String& leftKey, const juce::String& rightKey)
{
    auto* left = makeControl (leftKey);
    page.addTwoColumnRow (left, makeControl (rightKey), false);
    // The left control gets its parent from addTwoColumnRow, so this can only be asked afterwards;
    // before that call a new control has none.
    return left->getParentComponent();
}
