#pragma once

#include <juce_core/juce_core.h>

class Layer;
class SxImageRgbaBytes;
class SxPopoverComboBox;

// The main component as the layers panel reports to it.
class LayerControllerDelegate
{
public:
    virtual ~LayerControllerDelegate() = default;

    // The single selected layer, or null when none or several are selected: the settings
    // area shows that layer's pages and tools.
    virtual void layerSelected (Layer* layer) = 0;
    // Fills the add popover with the layer menu (sub-groups end in " >").
    virtual void fillAddLayerMenu (SxPopoverComboBox* popover) = 0;
    // A sub-group opens a further "addLayerButtonComboBox" popover reporting to the panel;
    // a layer type is created and added with LayerController::addLayerItem (layer, -1).
    virtual void addLayerMenuItemChosen (SxPopoverComboBox* popover, int index) = 0;
    // Opens the dialog that saves the selected layers as a layer preset.
    virtual void saveLayerPreset() = 0;
    // Further items of the duplicate popover.
    virtual juce::StringArray getExtraMenuItems() { return {}; }
    virtual bool isExtraMenuItemEnabled (int /*index*/) { return true; }
    virtual void extraMenuItemChosen (int /*index*/) {}
};

// Told of the panel's selection; nothing in the application listens yet.
class LayerControllerListener
{
public:
    virtual ~LayerControllerListener() = default;
    // The chosen row's layer (after Select All the first row's), null after a removal.
    virtual void selectedLayerChanged (Layer* layer) = 0;
};

// The main component's operations the panel needs beside its delegate.
class LayerControllerHost
{
public:
    virtual ~LayerControllerHost() = default;

    // A photo is open (the panel's buttons do nothing without one).
    virtual bool hasSourceImage() const = 0;
    // The photo being painted; null while none is open.
    virtual SxImageRgbaBytes* getSourceImage() = 0;
    // Layers above the photo; negative: no limit.
    virtual int getMaxLayerCount() const = 0;
    // The duplicate popover offers "Save Layers as Defaults".
    virtual bool offersLayerDefaults() const = 0;
    // Replaces the stack with the start-up layers for the current photo and rebuilds the panel.
    virtual void newProject (bool keepPhoto) = 0;
    virtual void defineCurrentSettingsAsDefaults() = 0;
    virtual void recordUndoState() = 0;
    // The next preview render starts without the "Rendering..." status.
    virtual void setQuickRedrawFlag() = 0;
    virtual void focusDocumentView() = 0;
};
