/*
 * Builds and refreshes the controls of settings that several layers can share. The link button's
 * name ties the steps together: linkAcrossLayers stores it in the row, addLinkedRow gives it to
 * the button, and isLinkOn and refreshLinkedControls find the setting by it. A slider edits the
 * field that LinkedLayerValues hands out for its link, so refreshLinkedControls has to run after a
 * link is switched, or the slider keeps the field it was bound to before.
 */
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
#include "toolkit/widgets/SxLayoutComponent.h"

LayerSettingRow& linkAcrossLayers (LayerSettingRow& row, PaintingLink link)
{
    const auto& setting = getPaintingLinkSetting (link);
    return row.withLabel (setting.label).slider (setting.sliderName, setting.tip).linkedAcrossLayers (setting.linkButton);
}

void addLinkedRow (Layer& owner, SxLayoutComponent& page, const juce::String& key, LinkedLayerValues& values,
                   LinkedControls& controls)
{
    // A key without a row and a row without a known link button both end here: debug builds
    // assert, release builds leave the page without the row.
    const auto* row = owner.getSettingsTable().find (key);
    const auto* setting = row != nullptr ? findPaintingLinkSetting (row->linkButtonName) : nullptr;
    jassert (setting != nullptr);
    if (setting == nullptr)
        return;
    const bool finish = setting->link == PaintingLink::artisticFinish;
    // The link's enum value is the index into rows, so it has to stay within the three places
    // there.
    auto& control = controls.rows[(size_t) setting->link];
    auto* holder = new SxComponent ("canvasStrengthHolder");
    setBoundsExpression (*holder, finish ? "0, 0, parent.width, 52" : "0, 0, parent.width, 48");
    holder->setSize (256, finish ? 52 : 48);
    // Expressions are set once the control has its holder, which they are read against.
    auto* slider = static_cast<SxLabelSlider*> (LayerPageBuilder::makeControl (owner, *row));
    slider->setValuePointer (values.getField (setting->link));
    // Bound to the shared value while linked: written under the lock renders read it under.
    slider->setFieldLock (&getSharedLayerLock());
    slider->updateComponent();
    holder->addAndMakeVisible (slider);
    // In a holder 256 wide the finish slider ends at 256 - 88 = 168, which leaves 174 to 224 for
    // the chooser; the other sliders run to 224. The link button takes 232 to 252 in both.
    setBoundsExpression (*slider, finish ? "0, 4, left + parent.width - 88, top + 40" : "0, 0, parent.width - 32, top + 40");
    auto* link = new SxImageButton (row->linkButtonName);
    // The button must not flip by itself on a click: refreshLinkedControls sets its toggle state
    // from the link's actual state.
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
        list->selectItemByName (values.getArtisticFinishName());
        list->setChooserTooltip ("Change Finish");
        controls.finishList = list;
    }
    control.slider = slider;
    control.link = link;
    page.addRow (holder, false);
}

bool isLinkOn (const LayerSettingRow& row)
{
    auto* setting = findPaintingLinkSetting (row.linkButtonName);
    return setting != nullptr && getPaintingLinks().*(setting->linked);
}

void refreshLinkedControls (LinkedControls& controls, LinkedLayerValues& values)
{
    for (auto& control : controls.rows)
    {
        // Null for a row that was never added and for one whose page is gone, so the controls may
        // outlive the page.
        auto* button = dynamic_cast<juce::ImageButton*> (control.link.getComponent());
        auto* setting = button != nullptr ? findPaintingLinkSetting (button->getName()) : nullptr;
        if (setting == nullptr)
            continue;
        const bool linked = getPaintingLinks().*(setting->linked);
        if (control.slider != nullptr)
            control.slider->setValuePointer (values.getField (setting->link));
        // Sent without a notification, because this shows a state and is not a change for
        // listeners to answer.
        button->setToggleState (linked, juce::dontSendNotification);
        paintingPictures::setButtonPicture (*button, linked ? paintingPictures::Picture::linkLinked
                                                            : paintingPictures::Picture::linkUnlinked);
    }
    if (controls.finishList != nullptr)
        controls.finishList->selectItemByName (values.getArtisticFinishName());
}
