#include "panels/layers/LayerItem.h"

#include "layers/Layer.h"
#include "layers/LayerManager.h"
#include "panels/layers/LayerController.h"
#include "toolkit/core/BoundsExpression.h"
#include "toolkit/widgets/SxComboBox.h"

#include <content/BinaryData.h>

namespace
{
juce::Image picture (const char* data, int size)
{
    return juce::ImageCache::getFromMemory (data, size);
}

void setButtonPictures (juce::ImageButton& button, const juce::Image& normal, const juce::Image& pressed)
{
    const auto clear = juce::Colours::transparentBlack;
    button.setImages (false, true, true, normal, 1.0f, clear, normal, 1.0f, clear, pressed, 1.0f, clear);
}
}

// ---- the name pill ----

LayerCenterItem::LayerCenterItem (const juce::String& nameText, LayerCenterItemCallback* nameCallback)
    : SxComponent ({}), callback (nameCallback), text (nameText)
{
}

void LayerCenterItem::build()
{
    auto* pill = new SxImageComponent ({});
    pill->setImage (picture (BinaryData::layerNamePill_png, BinaryData::layerNamePill_pngSize),
                    juce::RectanglePlacement::stretchToFit);
    pill->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (pill);
    setBoundsExpression (*pill, "0, 0, left + parent.width, top + parent.height");

    label = new SxLabel ({}, text);
    label->addListener (this);
    label->addMouseListener (this, true);
    label->setFont (juce::Font (12.0f));
    label->setJustificationType (juce::Justification::centred);
    label->setColour (juce::Label::textColourId, juce::Colours::white);
    label->setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    label->setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
    label->setColour (juce::Label::backgroundWhenEditingColourId, juce::Colours::transparentBlack);
    label->setColour (juce::Label::textWhenEditingColourId, juce::Colours::white);
    label->setColour (juce::Label::outlineWhenEditingColourId, juce::Colours::transparentBlack);
    label->setColour (juce::TextEditor::highlightedTextColourId, juce::Colours::white);
    label->setColour (juce::TextEditor::highlightColourId, juce::Colour (142, 210, 219));
    label->setColour (juce::CaretComponent::caretColourId, juce::Colours::white);
    label->setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    label->setColour (juce::TextEditor::shadowColourId, juce::Colours::transparentBlack);
    addAndMakeVisible (label);
    setBoundsExpression (*label, "3, -1, left + 95, top + 22");
}

void LayerCenterItem::labelTextChanged (juce::Label* changed)
{
    if (callback != nullptr && changed != nullptr)
        callback->layerRenamed (changed->getText());
}

void LayerCenterItem::mouseUp (const juce::MouseEvent&)
{
    // A click on a selected layer's name is the label's: it starts editing.
    if (ownerRow == nullptr || ownerRow->dragging || ownerRow->getLayer().isSelected() || ownerRow->panel == nullptr)
        return;
    ownerRow->panel->selectItem (ownerRow, false, false);
}

// ---- the row ----

LayerItem::LayerItem (Layer& shownLayer)
    : SxComponent ({}), layer (shownLayer), canvasRow (shownLayer.isCanvasLayer())
{
    setWantsKeyboardFocus (true);
}

LayerItem::~LayerItem()
{
    stopTimer (150);
}

juce::Image LayerItem::getBackgroundImage (bool selected) const
{
    return selected ? picture (BinaryData::layerRowSelected_png, BinaryData::layerRowSelected_pngSize)
                    : picture (BinaryData::layerRowNormal_png, BinaryData::layerRowNormal_pngSize);
}

void LayerItem::buildRow()
{
    background = new SxImageComponent ({});
    background->setImage (getBackgroundImage (layer.isSelected()), juce::RectanglePlacement::stretchToFit);
    background->addMouseListener (this, true);
    background->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (background);
    setBoundsExpression (*background, "0, 0, left + parent.width, top + " + juce::String (getBaseHeight()));

    nameItem = new LayerCenterItem (layer.getDisplayName(), this);
    nameItem->build();
    nameItem->setSize (100, 20);
    addAndMakeVisible (nameItem);
    nameItem->setCentrePosition (130, 22);
    nameItem->ownerRow = this;

    if (canvasRow)
    {
        lock = new SxImageComponent ("backgroundLock");
        const auto lockPicture = picture (BinaryData::layerLock_png, BinaryData::layerLock_pngSize);
        lock->setImage (lockPicture, juce::RectanglePlacement::stretchToFit);
        lock->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (lock);
        lock->setBounds (190, 10, lockPicture.getWidth() / 2, lockPicture.getHeight() / 2);
    }

    visibilityButton = new SxImageButton ("layerVisibleCheckbox");
    visibilityButton->addListener (this);
    addAndMakeVisible (visibilityButton);
    setBoundsExpression (*visibilityButton, "6, 11, left + 20, top + 20");
    setVisibilityPictures();

    if (layer.rendersWhenHidden())
        hideVisibilityButton();

    // The row's height follows its content.
    const auto terms = juce::StringArray::fromTokens (::getBoundsExpression (*this), ",", {});
    if (terms.size() == 4)
        setBoundsExpression (*this, terms[0] + "," + terms[1] + "," + terms[2] + ", top + " + juce::String (getRowHeight()));
}

void LayerItem::setVisibilityPictures()
{
    if (visibilityButton == nullptr)
        return;
    const auto shown = picture (BinaryData::layerVisibleDot_png, BinaryData::layerVisibleDot_pngSize);
    const auto hidden = picture (BinaryData::layerHiddenDot_png, BinaryData::layerHiddenDot_pngSize);
    if (layer.isVisible())
        setButtonPictures (*visibilityButton, shown, hidden);
    else
        setButtonPictures (*visibilityButton, hidden, shown);
}

void LayerItem::refresh()
{
    setVisibilityPictures();
    if (background != nullptr)
        background->setImage (getBackgroundImage (layer.isSelected()), juce::RectanglePlacement::stretchToFit);
    if (nameItem != nullptr && nameItem->getLabel() != nullptr)
        nameItem->getLabel()->setEditable (layer.isSelected(), false, false);
}

void LayerItem::hideVisibilityButton()
{
    if (visibilityButton != nullptr)
        visibilityButton->setVisible (false);
}

void LayerItem::renameLayer (const juce::String& newName)
{
    layer.layerName = newName;
}

void LayerItem::controlChanged (juce::Component* control)
{
    if (control == nullptr)
        return;

    if (control->getName() != "layerVisibleCheckbox")
    {
        layer.controlChanged (control);
        return;
    }

    layer.setVisible (! layer.isVisible());

    LayerManager* manager = layer.getLayerManager();
    const bool aboveNeedsRender = manager != nullptr && manager->invalidateLayersAbove (&layer, false);
    if (! aboveNeedsRender && (! layer.isVisible() || ! layer.needsRender()) && panel != nullptr)
        panel->getHost().setQuickRedrawFlag();

    if (panel != nullptr && panel->getLayerManager() != nullptr)
        panel->getLayerManager()->notifyLayersChanged();

    refresh();
    if (panel != nullptr)
        panel->getHost().recordUndoState();
}

void LayerItem::mouseUp (const juce::MouseEvent& e)
{
    clicked (e.mods);
}

void LayerItem::clicked (juce::ModifierKeys modifiers)
{
    if (dragging || panel == nullptr)
        return;
    panel->selectItem (this, modifiers.isCommandDown(), true);
}

// ---- the composite-mode row ----

CompositeModeLayerItem::CompositeModeLayerItem (Layer& shownLayer, int& compositeMode)
    : LayerItem (shownLayer), mode (compositeMode)
{
}

const juce::StringArray& CompositeModeLayerItem::modeNames()
{
    static const juce::StringArray names { "Normal",  "Darken",     "Multiply",   "Color Burn",  "Lighten",     "Screen",
                                           "Color Dodge", "Overlay", "Soft Light", "Hard Light", "Vivid Light", "Linear Light" };
    return names;
}

juce::Image CompositeModeLayerItem::getBackgroundImage (bool selected) const
{
    return selected ? picture (BinaryData::layerModeRowSelected_png, BinaryData::layerModeRowSelected_pngSize)
                    : picture (BinaryData::layerModeRowNormal_png, BinaryData::layerModeRowNormal_pngSize);
}

void CompositeModeLayerItem::buildRow()
{
    LayerItem::buildRow();
    auto* box = new SxComboBox ("paintComboBox", -1, false);
    box->setColour (juce::ComboBox::backgroundColourId, juce::Colours::white);
    box->setColour (juce::ComboBox::textColourId, juce::Colours::black);
    box->setTooltip ("Controls Layer Opacity");
    const auto& names = modeNames();
    for (int i = 0; i < names.size(); ++i)
        box->addItem (names[i], i + 1);
    // The first selection in code tells no listener.
    box->setSelectedId (mode + 1, juce::dontSendNotification);
    box->addListener (this);
    addAndMakeVisible (box);
    setBoundsExpression (*box, "80, 38, left + 100, top + 17");
    modeBox = box;
}

void CompositeModeLayerItem::controlChanged (juce::Component* control)
{
    if (control != nullptr && control == modeBox)
        mode = modeBox->getSelectedId() - 1;
    LayerItem::controlChanged (control);
}

std::unique_ptr<LayerItem> createLayerItem (Layer& layer)
{
    if (layer.showsCompositeModeControl())
        return std::make_unique<CompositeModeLayerItem> (layer, layer.compositeMode);
    return std::make_unique<LayerItem> (layer);
}
