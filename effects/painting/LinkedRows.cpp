#include "effects/painting/LinkedRows.h"

#include "effects/painting/PaintingLinks.h"
#include "effects/painting/PaintingPictures.h"
#include "effects/painting/SharedLayerState.h"

#include "foundation/data/ResourceArchiveNames.h"
#include "layers/Layer.h"
#include "toolkit/core/BoundsExpression.h"
#include "toolkit/widgets/GenericImageList.h"
#include "toolkit/widgets/SxImageButton.h"
#include "toolkit/widgets/SxLabelSlider.h"

SxComponent* makeLinkedRow (Layer& owner, const char* sliderName, const char* label, const char* linkName, float* field,
                            const char* tip, LinkedControl& control,
                            juce::Component::SafePointer<GenericImageList>* finishList, const juce::String& finishName)
{
    const bool finish = finishList != nullptr;
    auto* holder = new SxComponent ("canvasStrengthHolder");
    setBoundsExpression (*holder, finish ? "0, 0, parent.width, 52" : "0, 0, parent.width, 48");
    holder->setSize (256, finish ? 52 : 48);
    // Expressions are set once the control has its holder, which they are read against.
    auto* slider = SxLabelSlider::makeBound (sliderName, label, field, tip, &owner, 1.0, false);
    // Bound to the shared value while linked: written under the lock renders read it under.
    slider->setFieldLock (&getSharedLayerLock());
    holder->addAndMakeVisible (slider);
    setBoundsExpression (*slider, finish ? "0, 4, left + parent.width - 88, top + 40" : "0, 0, parent.width - 32, top + 40");
    auto* link = new SxImageButton (linkName);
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

void refreshLinkedControls (LinkedControl& canvas, LinkedControl& enhance, LinkedControl& finish,
                            LinkedLayerValues& values, GenericImageList* finishList)
{
    const auto& links = getPaintingLinks();
    auto rebind = [] (LinkedControl& control, float* field, bool linked)
    {
        if (control.slider != nullptr)
            control.slider->setValuePointer (field);
        if (auto* button = dynamic_cast<juce::ImageButton*> (control.link.getComponent()))
        {
            button->setToggleState (linked, juce::dontSendNotification);
            paintingPictures::setButtonPicture (*button, linked ? paintingPictures::Picture::linkLinked
                                                                : paintingPictures::Picture::linkUnlinked);
        }
    };
    rebind (canvas, values.getCanvasStrengthField(), links.canvasStrengthLinked);
    rebind (enhance, values.getColorEnhanceField(), links.colorEnhanceLinked);
    rebind (finish, values.getArtisticFinishStrengthField(), links.artisticFinishLinked);
    if (finishList != nullptr)
        finishList->selectItemByName (values.getArtisticFinishName());
}
