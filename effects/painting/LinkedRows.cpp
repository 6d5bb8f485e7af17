#include "effects/painting/LinkedRows.h"

#include "effects/painting/PaintingLinks.h"
#include "effects/painting/PaintingPictures.h"
#include "effects/painting/SharedLayerState.h"

#include "foundation/data/ResourceArchiveNames.h"
#include "layers/Layer.h"
#include "layers/LayerPageBuilder.h"
#include "toolkit/core/BoundsExpression.h"
#include "toolkit/widgets/GenericImageList.h"
#include "toolkit/widgets/SxImageButton.h"
#include "toolkit/widgets/SxLabelSlider.h"

namespace
{
// The three settings the painting links can join, in PaintingLink's order.
struct LinkedSetting
{
    const char* linkButton;
    const char* sliderName;
    const char* label;
    const char* tip;
    bool PaintingLinks::* linked;
    float* (LinkedLayerValues::* field)();
};

const LinkedSetting linkedSettings[] = {
    { "canvasStrengthLinkButton", "canvasStrengthSlider", "Canvas Strength", "Adjust the amount of canvas seen in the paint",
      &PaintingLinks::canvasStrengthLinked, &LinkedLayerValues::getCanvasStrengthField },
    { "colorEnhanceLinkButton", "colorEnhanceSlider", "Color Enhance", "Increase to make the painting bright and colorful",
      &PaintingLinks::colorEnhanceLinked, &LinkedLayerValues::getColorEnhanceField },
    { "artisticFinishLinkButton", "artisticFinishStrengthSlider", "Artistic Finish", "Adds mottled light and color to the painting",
      &PaintingLinks::artisticFinishLinked, &LinkedLayerValues::getArtisticFinishStrengthField },
};

const LinkedSetting* findLinkedSetting (const juce::String& linkButton)
{
    for (auto& setting : linkedSettings)
        if (linkButton == setting.linkButton)
            return &setting;
    return nullptr;
}
} // namespace

LayerSettingRow& linkAcrossLayers (LayerSettingRow& row, PaintingLink link)
{
    const auto& setting = linkedSettings[(size_t) link];
    return row.withLabel (setting.label).slider (setting.sliderName, setting.tip).linkedAcrossLayers (setting.linkButton);
}

SxComponent* makeLinkedRow (Layer& owner, const LayerSettingRow& row, float* field, LinkedControl& control,
                            juce::Component::SafePointer<GenericImageList>* finishList, const juce::String& finishName)
{
    jassert (row.isLinkedAcrossLayers());
    const bool finish = finishList != nullptr;
    auto* holder = new SxComponent ("canvasStrengthHolder");
    setBoundsExpression (*holder, finish ? "0, 0, parent.width, 52" : "0, 0, parent.width, 48");
    holder->setSize (256, finish ? 52 : 48);
    // Expressions are set once the control has its holder, which they are read against.
    auto* slider = static_cast<SxLabelSlider*> (LayerPageBuilder::makeControl (owner, row));
    slider->setValuePointer (field);
    // Bound to the shared value while linked: written under the lock renders read it under.
    slider->setFieldLock (&getSharedLayerLock());
    slider->updateComponent();
    holder->addAndMakeVisible (slider);
    setBoundsExpression (*slider, finish ? "0, 4, left + parent.width - 88, top + 40" : "0, 0, parent.width - 32, top + 40");
    auto* link = new SxImageButton (row.linkButtonName);
    link->setClickingTogglesState (false);
    paintingPictures::setButtonPicture (*link, paintingPictures::Picture::linkUnlinked);
    link->setTooltip ("Link all layers to this setting");
    link->addListener (&owner);
    holder->addAndMakeVisible (link);
    setBoundsExpression (*link, "parent.width - 24, 16, left + 20, top + 20");
    if (finish)
    {
        auto* list = new GenericImageList (false, false, {}, false);
        list->setName ("artisticFinishImageList");
        list->callback = &owner;
        list->setSource (archiveGroups::artisticOverlayThumbnails, {});
        holder->addAndMakeVisible (list);
        setBoundsExpression (*list, "parent.width - 82, 2, left + 50, top + 50");
        list->setColumns (3);
        list->setPanelOwned (true);
        list->setPanelTitle ("Artistic Finish");
        list->refreshPanel();
        list->selectItemByName (finishName);
        list->setChooserTooltip ("Change Finish");
        *finishList = list;
    }
    control.slider = slider;
    control.link = link;
    return holder;
}

bool isLinkOn (const LayerSettingRow& row)
{
    auto* setting = findLinkedSetting (row.linkButtonName);
    return setting != nullptr && getPaintingLinks().*(setting->linked);
}

float* getLinkedField (LinkedLayerValues& values, const LayerSettingRow& row)
{
    auto* setting = findLinkedSetting (row.linkButtonName);
    return setting != nullptr ? (values.*(setting->field)) () : nullptr;
}

void refreshLinkedControls (LinkedControl& canvas, LinkedControl& enhance, LinkedControl& finish,
                            LinkedLayerValues& values, GenericImageList* finishList)
{
    for (auto* control : { &canvas, &enhance, &finish })
    {
        auto* button = dynamic_cast<juce::ImageButton*> (control->link.getComponent());
        auto* setting = button != nullptr ? findLinkedSetting (button->getName()) : nullptr;
        if (setting == nullptr)
            continue;
        const bool linked = getPaintingLinks().*(setting->linked);
        if (control->slider != nullptr)
            control->slider->setValuePointer ((values.*(setting->field)) ());
        button->setToggleState (linked, juce::dontSendNotification);
        paintingPictures::setButtonPicture (*button, linked ? paintingPictures::Picture::linkLinked
                                                            : paintingPictures::Picture::linkUnlinked);
    }
    if (finishList != nullptr)
        finishList->selectItemByName (values.getArtisticFinishName());
}
