#pragma once

#include "toolkit/core/SxComponent.h"
#include "toolkit/widgets/SxImageButton.h"
#include "toolkit/widgets/SxImageComponent.h"
#include "toolkit/widgets/SxLabel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class Layer;
class LayerController;
class LayerItem;

class LayerCenterItemCallback
{
public:
    virtual ~LayerCenterItemCallback() = default;
    virtual void layerRenamed (const juce::String& newName) = 0;
};

// A row's name in its dark pill; editable by a single click while the layer is selected.
class LayerCenterItem : public SxComponent,
                        public juce::Button::Listener,
                        public juce::Label::Listener
{
public:
    LayerCenterItem (const juce::String& nameText, LayerCenterItemCallback* callback);

    void build();
    void buttonClicked (juce::Button*) override {}
    void labelTextChanged (juce::Label* label) override;
    void mouseDown (const juce::MouseEvent&) override {}
    void mouseDrag (const juce::MouseEvent&) override {}
    void mouseUp (const juce::MouseEvent& e) override;

    SxLabel* getLabel() const noexcept { return label; }
    LayerItem* ownerRow = nullptr;

private:
    SxLabel* label = nullptr;
    LayerCenterItemCallback* callback;
    juce::String text;
};

// One layer's row: visibility button, name pill, a lock for the canvas layer and a
// background showing whether the layer is selected.
class LayerItem : public SxComponent,
                  public juce::Button::Listener,
                  public SxControlChangedCallback,
                  public juce::MultiTimer,
                  public LayerCenterItemCallback
{
public:
    explicit LayerItem (Layer& layer);
    ~LayerItem() override;

    Layer& getLayer() const noexcept { return layer; }
    LayerController* panel = nullptr;
    // Set by the panel while the row takes part in a drag: clicks then select nothing.
    bool dragging = false;

    // Follows the layer's visibility and selection; the shown name stays as built.
    virtual void refresh();
    // The visibility button here; any other control goes to the layer.
    void controlChanged (juce::Component* control) override;
    virtual int getBaseHeight() const { return 41; }
    virtual int getRowHeight() const { return getBaseHeight(); }
    virtual bool hasSelectedSubRow() const { return false; }
    void timerCallback (int) override {}
    virtual void buildRow();
    virtual juce::Image getBackgroundImage (bool selected) const;
    virtual void hideVisibilityButton();
    virtual void renameLayer (const juce::String& newName);

    void updateComponent() override { refresh(); }
    void buttonClicked (juce::Button* button) override { controlChanged (button); }
    void layerRenamed (const juce::String& newName) override { renameLayer (newName); }

    void mouseDown (const juce::MouseEvent&) override {}
    void mouseDrag (const juce::MouseEvent&) override {}
    void mouseUp (const juce::MouseEvent& e) override;
    // A click with these modifiers: selects the row (Ctrl adds to the selection).
    void clicked (juce::ModifierKeys modifiers);

    LayerCenterItem* getNameItem() const noexcept { return nameItem; }
    SxImageButton* getVisibilityButton() const noexcept { return visibilityButton; }
    juce::Component* getLock() const noexcept { return lock; }

protected:
    Layer& layer;
    const bool canvasRow;
    LayerCenterItem* nameItem = nullptr;
    SxImageComponent* background = nullptr;
    SxImageButton* visibilityButton = nullptr;
    SxImageComponent* lock = nullptr;

private:
    void setVisibilityPictures();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LayerItem)
};

// The row of a layer that offers its composite mode: a chooser of the twelve modes under the
// name. The stored mode is not applied by the renderer of this system.
class CompositeModeLayerItem : public LayerItem,
                               public juce::ComboBox::Listener
{
public:
    CompositeModeLayerItem (Layer& layer, int& mode);

    void buildRow() override;
    int getBaseHeight() const override { return 61; }
    juce::Image getBackgroundImage (bool selected) const override;
    void controlChanged (juce::Component* control) override;
    void comboBoxChanged (juce::ComboBox* box) override { controlChanged (box); }
    juce::ComboBox* getModeBox() const noexcept { return modeBox; }

    static const juce::StringArray& modeNames();

private:
    int& mode;
    juce::ComboBox* modeBox = nullptr;
};

// The row a layer shows in the layers panel.
std::unique_ptr<LayerItem> createLayerItem (Layer& layer);
