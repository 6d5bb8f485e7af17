/*
 * Shows one sub-layer as a row with a name, an optional kind label and a visibility dot.
 * buildRow() creates the parts and ends in refresh(), which derives all pictures from the layer's
 * and the parent layer's current state and can be called again after either changes. A click on
 * the dot changes the layer, announces it, refreshes the row and records an undo state, while
 * presses on the row itself select it through the panel.
 */
#include "panels/layers/SubLayerItem.h"

#include "layers/Layer.h"
#include "panels/layers/LayerController.h"
#include "toolkit/core/BoundsExpression.h"

#include <content/BinaryData.h>

namespace
{
juce::Image picture (const char* data, int size)
{
    // Cached by JUCE, so refresh() can ask for its pictures every time without decoding them
    // again.
    return juce::ImageCache::getFromMemory (data, size);
}

const char* const afterTooltip
    = "Applied after painting, before the parent opacity and mask. The top FX is applied last. Drag to reorder within AFTER.";
const char* const beforeTooltip
    = "Applied to the source before painting. The top BEFORE FX is applied last. Drag to reorder within BEFORE.";
}

// ---- the name ----

void SubLayerCenterItem::build()
{
    buildLabel (juce::Colour (52, 52, 52), "0, 0, left + 95, top + 20");
}

// ---- the triangle ----

SubLayerDisclosureButton::SubLayerDisclosureButton()
    : juce::Button ("subLayerDisclosureButton")
{
}

void SubLayerDisclosureButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    auto colour = juce::Colour (81, 196, 212);
    if (highlighted || down)
        colour = colour.brighter (0.15f);
    g.setColour (colour);

    const float cx = (float) getWidth() / 2.0f, cy = (float) getHeight() / 2.0f;
    juce::Path triangle;
    // Expanded points down and collapsed points right, both 8 pixels along the base and 5 deep,
    // placed around the middle of whatever size the button has.
    if (getToggleState())
        triangle.addTriangle (cx - 4.0f, cy - 2.0f, cx + 4.0f, cy - 2.0f, cx, cy + 3.0f);
    else
        triangle.addTriangle (cx - 2.0f, cy - 4.0f, cx - 2.0f, cy + 4.0f, cx + 3.0f, cy);
    g.fillPath (triangle);
}

// ---- the sub-row ----

SubLayerItem::SubLayerItem (Layer& subLayer, LayerItem& parent)
    : LayerItem (subLayer), parentRow (parent)
{
}

juce::Image SubLayerItem::getBackgroundImage (bool selected) const
{
    return selected ? picture (BinaryData::subLayerRowSelected_png, BinaryData::subLayerRowSelected_pngSize)
                    : picture (BinaryData::subLayerRowNormal_png, BinaryData::subLayerRowNormal_pngSize);
}

void SubLayerItem::buildRow()
{
    buildBackgroundAndName (new SubLayerCenterItem (layer.getDisplayName(), this), 14);

    if (layer.showsSubLayerKindLabel())
    {
        // Kind 1 is the only one labelled AFTER; every other value reads as BEFORE.
        const bool after = layer.getSubLayerKind() == 1;
        auto* label = new SxLabel ({}, after ? "AFTER" : "BEFORE");
        const juce::Font font (9.0f);
        label->setFont (font);
        label->setColour (juce::Label::textColourId, juce::Colour (70, 70, 70));
        label->setJustificationType (juce::Justification::centredLeft);
        // Presses on the label fall through to the row, so they select it.
        label->setInterceptsMouseClicks (false, false);
        label->setTooltip (after ? afterTooltip : beforeTooltip);
        addAndMakeVisible (label);
        // Measured with "AFTER" for both kinds, so the labels of all rows start at the same x.
        // With a text width of 30 and side borders of 10 the inset is 61.
        const int inset = font.getStringWidth ("AFTER") + label->getBorderSize().getLeftAndRight() + 21;
        setBoundsExpression (*label, "parent.width - " + juce::String (inset) + ", 3, left + 47, 23");
        kindLabel = label;
    }

    visibilityButton = new SxImageButton ("layerVisibleCheckbox");
    visibilityButton->setTooltip ("Click to hide or show the chosen layer");
    visibilityButton->addListener (this);
    addAndMakeVisible (visibilityButton);
    setBoundsExpression (*visibilityButton, "43, 3, left + 20, top + 20");
    refresh();
}

void SubLayerItem::refresh()
{
    // The parts are null until buildRow() has made them, so each is tested on its own.
    if (visibilityButton != nullptr)
    {
        const auto shown = picture (BinaryData::layerVisibleDot_png, BinaryData::layerVisibleDot_pngSize);
        const auto hidden = picture (BinaryData::layerHiddenDot_png, BinaryData::layerHiddenDot_pngSize);
        const auto dimmed = picture (BinaryData::layerDimmedDot_png, BinaryData::layerDimmedDot_pngSize);
        const bool parentShown = parentRow.getLayer().isVisible();
        // The first picture is the present state and the second the one a click would lead to: a
        // hidden layer would become shown, or dimmed while its parent is hidden.
        if (! layer.isVisible())
            setButtonPictures (*visibilityButton, hidden, parentShown ? shown : dimmed);
        else if (parentShown)
            setButtonPictures (*visibilityButton, shown, hidden);
        else
            setButtonPictures (*visibilityButton, dimmed, hidden);
    }
    if (background != nullptr)
        background->setImage (getBackgroundImage (layer.isSelected()), juce::RectanglePlacement::stretchToFit);
    // A single click edits the name only in a selected row, so the first click selects and a later
    // one edits. Losing the focus keeps the typed text.
    if (nameItem != nullptr && nameItem->getLabel() != nullptr)
        nameItem->getLabel()->setEditable (layer.isSelected(), false, false);
}

void SubLayerItem::controlChanged (juce::Component* control)
{
    if (control == nullptr || control != visibilityButton)
    {
        LayerItem::controlChanged (control);
        return;
    }
    // The layer changes before anyone hears of it, and the undo state is recorded last so that it
    // contains the change.
    layer.setVisible (! layer.isVisible());
    // The parent renders again with or without it.
    layer.notifyChanged();
    refresh();
    if (panel != nullptr)
        panel->getHost().recordUndoState();
}

void SubLayerItem::select()
{
    // Both press and release come here; the release that ends a drag must not select.
    if (! dragging && panel != nullptr)
        panel->selectItem (this, false, false);
}

void SubLayerItem::mouseDown (const juce::MouseEvent&)
{
    select();
}

void SubLayerItem::mouseUp (const juce::MouseEvent&)
{
    select();
}
