#pragma once

#include "panels/layers/SelectSourceWizard.h"
#include "toolkit/core/EaseComponentAnimator.h"
#include "toolkit/core/SxComponent.h"
#include "toolkit/widgets/SxImageButton.h"
#include "toolkit/widgets/SxImageComponent.h"
#include "toolkit/widgets/SxLabel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class Layer;
class LayerController;
class LayerItem;
class SubLayerDisclosureButton;
class SubLayerItem;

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

    // The pill, then the label.
    virtual void build();
    void buttonClicked (juce::Button*) override {}
    void labelTextChanged (juce::Label* label) override;
    void mouseDown (const juce::MouseEvent&) override {}
    void mouseDrag (const juce::MouseEvent&) override {}
    void mouseUp (const juce::MouseEvent& e) override;

    SxLabel* getLabel() const noexcept { return label; }
    LayerItem* ownerRow = nullptr;

protected:
    // The name label in its text colour, at bounds.
    void buildLabel (juce::Colour textColour, const juce::String& bounds);

private:
    SxLabel* label = nullptr;
    LayerCenterItemCallback* callback;
    juce::String text;
};

// One layer's row: visibility button, name pill, a lock for the canvas layer and a
// background showing whether the layer is selected. A layer that takes sub-layers shows them
// as 26-pixel sub-rows under a disclosure triangle, the last sub-layer at the top.
class LayerItem : public SxComponent,
                  public juce::Button::Listener,
                  public SxControlChangedCallback,
                  public juce::MultiTimer,
                  public LayerCenterItemCallback,
                  public SelectSourceDelegate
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
    // The base height, plus the shown sub-rows while they are expanded.
    virtual int getRowHeight() const;
    virtual bool hasSelectedSubRow() const;
    // Timer 150 fades the sub-rows in.
    void timerCallback (int timerId) override;
    virtual void buildRow();
    virtual juce::Image getBackgroundImage (bool selected) const;

    // ---- sub-rows ----
    // The layer's sub-layer count when it supports sub-layers, else 0.
    virtual int getSubRowCount() const;
    // Puts sub into the layer at index (-1: at the end) with its sub-row and expands the
    // row; null (sub dropped) when the layer does not take that kind.
    virtual SubLayerItem* insertSubLayer (std::unique_ptr<Layer> sub, int index);
    // Moves the sub-row and its sub-layer to index within its kind; the others slide.
    virtual void moveSubRow (SubLayerItem* subRow, int index);
    // Slides every sub-row to its slot, the last sub-layer at the top.
    virtual void animateSubRows();
    // The index whose slot centre is nearest the sub-row's centre, within its kind.
    virtual int findSubRowDropIndex (const SubLayerItem* subRow) const;
    // Takes the sub-row out and deletes it; gives its sub-layer, taken out of the layer, back.
    std::unique_ptr<Layer> takeSubRow (SubLayerItem* subRow);
    void setExpanded (bool expanded);
    int indexOfSubRow (const SubLayerItem* subRow) const;
    // The y, in the sub-row container, of the sub-row slot of index.
    int subRowSlotY (int index) const;

    virtual void hideVisibilityButton();
    // Opens the source wizard in the right-hand column; the row keeps it.
    virtual void openSourceWizard();
    virtual void renameLayer (const juce::String& newName);
    void sourceImageChanged() override {}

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
    const std::vector<SubLayerItem*>& getSubRows() const noexcept { return subRows; }
    juce::Button* getDisclosureButton() const noexcept;
    SxComponent* getSubRowContainer() const noexcept { return subRowContainer; }
    SxImageButton* getSourceButton() const noexcept { return sourceButton; }
    SelectSourceWizard* getSourceWizard() const noexcept { return sourceWizard.getComponent(); }
    EaseComponentAnimator& getSubRowAnimator() noexcept { return subRowAnimator; }

protected:
    // The picture an image button shows, normal and pressed.
    static void setButtonPictures (juce::ImageButton& button, const juce::Image& normal, const juce::Image& pressed);
    // The background picture and the name item (taken), centred at (130, nameCentreY).
    void buildBackgroundAndName (LayerCenterItem* name, int nameCentreY);
    void buildSubRowParts();
    void updateDisclosureButton();
    // The bounds expression's height term follows getRowHeight.
    void applyRowHeight();
    void sizeSubRowContainer();

    // Not owned: the slide-in panel owns the wizard while it is open.
    juce::Component::SafePointer<SelectSourceWizard> sourceWizard;
    Layer& layer;
    EaseComponentAnimator subRowAnimator;
    const bool canvasRow;
    LayerCenterItem* nameItem = nullptr;
    std::vector<SubLayerItem*> subRows;
    SxImageComponent* background = nullptr;
    SxImageButton* visibilityButton = nullptr;
    SubLayerDisclosureButton* disclosureButton = nullptr;
    SxComponent* subRowContainer = nullptr;
    SxImageButton* sourceButton = nullptr;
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
