#pragma once

#include "panels/layers/LayerItem.h"

// A sub-layer's 26-pixel row inside its layer's row: a name, its kind ("BEFORE" or
// "AFTER") and a visibility dot that also shows whether the parent layer is hidden.
class SubLayerItem : public LayerItem
{
public:
    SubLayerItem (Layer& subLayer, LayerItem& parentRow);

    LayerItem& getParentRow() const noexcept { return parentRow; }
    void refresh() override;
    void controlChanged (juce::Component* control) override;
    int getBaseHeight() const override { return 26; }
    int getRowHeight() const override { return 26; }
    void buildRow() override;
    juce::Image getBackgroundImage (bool selected) const override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    juce::Label* getKindLabel() const noexcept { return kindLabel; }

private:
    void select();

    LayerItem& parentRow;
    juce::Label* kindLabel = nullptr;
};

// A sub-row's name: dark text without the pill.
class SubLayerCenterItem : public LayerCenterItem
{
public:
    using LayerCenterItem::LayerCenterItem;
    void build() override;
};

// The triangle that shows or hides a row's sub-rows; its toggle state is the expanded flag.
class SubLayerDisclosureButton : public juce::Button
{
public:
    SubLayerDisclosureButton();
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;
};
