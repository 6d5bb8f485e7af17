#pragma once

#include "toolkit/core/SxComponent.h"

class SxComboBox;
class SxLabel;

// A caption and a combo box on one row; selections go to the callback.
class SxLabelComboBox : public SxComponent, public juce::ComboBox::Listener
{
public:
    SxLabelComboBox (const juce::String& name, const juce::String& caption, SxComboBoxCallback* callback,
                     int maxPopupHeight);
    ~SxLabelComboBox() override;

    virtual void addItem (const juce::String& text, int id);
    // With notification, so the callback hears of it once a first selection was made.
    virtual void setSelectedId (int id);
    virtual int getSelectedId() const;
    void comboBoxChanged (juce::ComboBox* box) override;

    SxComboBox* getComboBox() const noexcept { return comboBox; }
    SxLabel* getCaption() const noexcept { return caption; }

private:
    SxLabel* caption = nullptr;
    SxComboBox* comboBox = nullptr;
    SxComboBoxCallback* comboCallback;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxLabelComboBox)
};
