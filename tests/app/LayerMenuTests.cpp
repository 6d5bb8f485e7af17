/*
 * Checks how layer types get from registered prototypes into the menu and from there into the
 * layer stack. MenuComponent registers test prototypes in one or two groups, and the fixture
 * builds its interface, gives it a photo and suppresses previews. The photo occupies index 0 of
 * the manager, so added layers start at index 1 and the counts below include it. Choosing a menu
 * item, a type index or a group leads to a randomised clone on the stack, while the prototype
 * keeps its values. A shared count of live objects shows whether replaced stacks are released. The
 * last test runs the product's own component instead.
 */
#include "app/GenericAppComponentLayers.h"
#include "app/QuellaroAppComponent.h"
#include "effects/finishing/CanvasEffectV2.h"
#include "effects/painting/QuellaroEffect.h"
#include "foundation/geometry/ClipRect.h"
#include "foundation/image/PackedColour.h"
#include "layers/LayerManager.h"
#include "layers/StaticImageLayer.h"
#include "support/TestHome.h"
#include "toolkit/widgets/SxLabel.h"
#include "toolkit/widgets/SxMainTabController.h"
#include "toolkit/widgets/SxPopoverComboBox.h"

#include <gtest/gtest.h>

#include <atomic>

// Menu layer types: a stored value that randomising changes, two settings pages, and a
// count of live objects.
class MenuTestLayerA : public Layer
{
public:
    MenuTestLayerA() { ++live; }
    ~MenuTestLayerA() override { --live; }
    // The clone is a newly constructed object: value starts at 0.5 again and is not copied from
    // this one.
    std::unique_ptr<Layer> clone() const override { return std::make_unique<MenuTestLayerA>(); }
    juce::String getTypeName() const override { return "Alpha"; }
    int getSettingsPageCount() const override { return 2; }
    // nextFloat is never negative, so the result is at least 1 and cannot equal the initial 0.5.
    // Tests rely on this to tell a randomised clone from its prototype.
    void randomizeSettings() override { value = juce::Random::getSystemRandom().nextFloat() + 1.0f; }
    void saveSettings (SxPropertySet& set, const LayerSettingsContext& context) override
    {
        Layer::saveSettings (set, context);
        set.setFloatValue ("value", value);
    }
    float value = 0.5f;
    // MenuTestLayerB counts here too, because its base constructor and destructor run for it.
    // Creating one raises the count by one, not two.
    static std::atomic<int> live;
};
std::atomic<int> MenuTestLayerA::live { 0 };

class MenuTestLayerB : public MenuTestLayerA
{
public:
    // Without this override a clone of B would be an A. The name is not carried over either, so a
    // clone of a renamed B is called Beta again.
    std::unique_ptr<Layer> clone() const override { return std::make_unique<MenuTestLayerB>(); }
    juce::String getTypeName() const override { return name; }
    juce::String name = "Beta";
};

namespace
{
// A layered main component with the two test types in its one group (or two groups).
class MenuComponent : public GenericAppComponentLayers
{
public:
    explicit MenuComponent (bool twoGroups) : twoGroups (twoGroups) {}

    bool hasLayersPanel() const override { return true; }
    bool hasToolRow() const override { return true; }

    void registerLayerPrototypes() override
    {
        // Registration order fixes the type index used by selectLayerType: alpha is 0 and beta is
        // 1. The prototypes are passed by address, so they have to stay in place while the
        // component uses them.
        registerLayerPrototype (&alpha);
        registerLayerPrototype (&beta);
        if (twoGroups)
        {
            addLayerGroup ("Second", {});
            // Two groups now offer a type called Alpha, backed by different classes, which makes a
            // lookup by name ambiguous on purpose. The other prototype, gamma, keeps its default
            // name and therefore appears as Beta.
            sameNameAsAlpha.name = "Alpha";
            registerLayerPrototype (&sameNameAsAlpha);
            registerLayerPrototype (&gamma);
            // Makes the first group current again, which is where the tests expect to begin.
            currentLayerGroup = 0;
        }
    }

    void buildDefaultStack() override
    {
        // The stack gets alpha first and then beta, so a new project holds three layers including
        // the photo.
        insertLayer (alpha, false);
        selectLayerType (1, false);
    }

    const bool twoGroups;
    MenuTestLayerA alpha;
    MenuTestLayerB beta, sameNameAsAlpha, gamma;
};

// Records what the menu gets.
class RecordingPopover : public SxPopoverComboBox
{
public:
    RecordingPopover() : SxPopoverComboBox ("addLayerButtonComboBox", 125, 500, true) {}
    void addItem (const juce::String& text, int fontHeight, juce::Colour colour) override
    {
        // An entry reads like Alpha|14|FFFAFAFA: text, font height, then the colour with its alpha
        // first. The call is passed on as well, so the base class still holds the item when a
        // choice is made by index.
        items.add (text + "|" + juce::String (fontHeight) + "|" + colour.toDisplayString (true));
        SxPopoverComboBox::addItem (text, fontHeight, colour);
    }
    juce::StringArray items;
};

SxRef<SxImageRgbaBytes> photo (int w, int h)
{
    auto image = makeSxRef<SxImageRgbaBytes> (w, h);
    SxRect all = imageBoundsRect (w, h);
    // One flat colour is enough, since these tests look at layers and not at pixels.
    image->fillRect (all, packColour (255, 90, 120, 150));
    return image;
}

struct MenuFixture : public ::testing::Test
{
    void make (bool twoGroups)
    {
        // The home is replaced before the component exists, so setup does not start from earlier
        // settings. On a second call in the same test the new component is constructed before the
        // assignment destroys the old one.
        testing_support::useFreshHome();
        component = std::make_unique<MenuComponent> (twoGroups);
        component->setup();
        component->buildInterface();
        component->setSize (1024, 700);
        component->replacePhotos (photo (400, 300), photo (40, 30));
        // Stays on so that adding layers does not start the preview thread. The test that checks
        // for a preview switches it off again.
        component->setPreviewSuppressed (true);
    }
    void TearDown() override { component.reset(); }

    LayerManager& manager() { return *component->getLayerManager(); }
    std::unique_ptr<MenuComponent> component;
};
}

TEST_F (MenuFixture, TheAddMenuListsTypesAndHeadersOnlyForSeveralGroups)
{
    make (false);
    RecordingPopover one;
    component->fillAddLayerMenu (&one);
    // With one group its name is left out of the menu, although the group does have one.
    EXPECT_EQ (one.items.joinIntoString (","), "Alpha|14|FFFAFAFA,Beta|14|FFFAFAFA");
    ASSERT_EQ (component->getLayerGroups().size(), 1u);
    EXPECT_EQ (component->getLayerGroups()[0].name, "Generic App");

    make (true);
    RecordingPopover two;
    component->fillAddLayerMenu (&two);
    EXPECT_EQ (two.items.joinIntoString (","), "Generic App|18|FF00EDFF,Alpha|14|FFFAFAFA,Beta|14|FFFAFAFA,"
                                               "Second|18|FF00EDFF,Alpha|14|FFFAFAFA,Beta|14|FFFAFAFA");
}

TEST_F (MenuFixture, AChosenItemAddsTheFirstTypeOfThatName)
{
    make (true);
    RecordingPopover menu;
    component->fillAddLayerMenu (&menu);
    component->setPreviewSuppressed (false);

    // Headers take up indexes as well: 0 Generic App, 1 Alpha, 2 Beta, 3 Second, 4 Alpha.
    component->addLayerMenuItemChosen (&menu, 4); // "Alpha" of the second group
    ASSERT_EQ (manager().getNumLayers(), 2);
    // The first group's Alpha is a MenuTestLayerA, the second's a MenuTestLayerB.
    EXPECT_EQ (typeid (*manager().getLayer (1)), typeid (MenuTestLayerA));
    EXPECT_TRUE (component->isPreviewThreadRunning());
    // The render started by the choice is finished before the next choice is made.
    component->finishPreviewRender();

    RecordingPopover unknown;
    unknown.addItem ("Nothing Like It", 14, juce::Colours::white);
    // An item whose text matches no type leaves the stack as it was.
    component->addLayerMenuItemChosen (&unknown, 0);
    EXPECT_EQ (manager().getNumLayers(), 2);
}

TEST_F (MenuFixture, ALayerFromAPrototypeIsARandomisedConnectedClone)
{
    make (false);
    auto layer = component->createLayerFromPrototype (component->alpha);
    // The clone is held as a plain Layer, so its value is compared through saved settings: at
    // least 1 for the clone against 0.5 for the prototype.
    SxPropertySet fromClone, fromPrototype;
    layer->saveSettings (fromClone, {});
    component->alpha.saveSettings (fromPrototype, {});
    EXPECT_NE (fromClone.getValue ("value"), fromPrototype.getValue ("value"));
    EXPECT_FLOAT_EQ (component->alpha.value, 0.5f);
    EXPECT_EQ (layer->getLayerManager(), component->getLayerManager());
    EXPECT_EQ (layer->getLayerCallback(), component.get());
}

TEST_F (MenuFixture, SelectingATypeAppendsSelectsAndStopsAtTheLimit)
{
    make (false);
    // Two types are registered, so 2 is the first index past the end. A refused index must leave
    // just the photo on the stack.
    EXPECT_FALSE (component->selectLayerType (2, false));
    EXPECT_FALSE (component->selectLayerType (-1, false));
    EXPECT_EQ (manager().getNumLayers(), 1);

    ASSERT_TRUE (component->selectLayerType (0, false));
    ASSERT_TRUE (component->selectLayerType (1, false));
    ASSERT_EQ (manager().getNumLayers(), 3);
    auto* second = manager().getLayer (2);
    EXPECT_TRUE (second->isSelected());
    EXPECT_FALSE (manager().getLayer (1)->isSelected());
    EXPECT_TRUE (second->needsRender());

    // The limit does not count the photo, hence the - 1. The loop goes from two added layers to
    // ten, and the assertion ends the test if an addition is refused early, so it cannot spin
    // forever.
    while (manager().getNumLayers() - 1 < component->getLayerLimit())
        ASSERT_TRUE (component->selectLayerType (0, false));
    EXPECT_FALSE (component->selectLayerType (0, false));
    EXPECT_EQ (manager().getNumLayers() - 1, 10);
}

TEST_F (MenuFixture, ASelectedLayerShowsItsTitleAndPages)
{
    make (false);
    ASSERT_TRUE (component->selectLayerType (1, false));
    auto* layer = manager().getLayer (1);
    ASSERT_NE (component->getTitleLabel(), nullptr);
    EXPECT_EQ (component->getTitleLabel()->getText(), "ADJUST : Beta");

    // The page is set before the layer is shown, because the tab controller is expected to open on
    // the layer's own selected page.
    layer->setSelectedPageIndex (1);
    component->layerSelected (layer);
    auto* tabs = component->mainTabController();
    ASSERT_NE (tabs, nullptr);
    const auto pages = layer->getSettingsPages();
    // The size is asserted before the loop indexes the tabs by the layer's pages. Comparing
    // pointers shows that the controller holds the layer's own page components.
    ASSERT_EQ (tabs->getPages().size(), 2u);
    for (size_t i = 0; i < pages.size(); ++i)
        EXPECT_EQ (static_cast<juce::Component*> (tabs->getPages()[i]), pages[i]);
    EXPECT_EQ (tabs->getCurrentPageIndex(), 1);

    // Selecting nothing must empty the tabs, so no page of a deselected layer stays behind.
    component->layerSelected (nullptr);
    EXPECT_TRUE (tabs->getPages().empty());
}

TEST_F (MenuFixture, GroupsAreChosenByNameAndTheChoiceIsStored)
{
    make (true);
    component->selectLayerGroupByName ("Second", 0, false);
    EXPECT_EQ (component->getCurrentLayerGroupIndex(), 1);
    // The fallback of -1 is no valid group, so a choice that was never stored cannot pass as one.
    EXPECT_EQ (component->getSettings()->getIntValue ("LastCategory", -1), 1);
    // Changing to another group adds a layer: the photo alone becomes two.
    EXPECT_EQ (manager().getNumLayers(), 2);

    // An unknown name falls back to group 0, and that fallback is stored too.
    component->selectLayerGroupByName ("No Such Group", 0, false);
    EXPECT_EQ (component->getCurrentLayerGroupIndex(), 0);
    EXPECT_EQ (component->getSettings()->getIntValue ("LastCategory", -1), 0);

    // Out of range is clamped first: the current group again adds nothing.
    const int layers = manager().getNumLayers();
    // -5 becomes 0, which is already the current group.
    component->selectLayerGroup (-5, 0, false);
    EXPECT_EQ (manager().getNumLayers(), layers);
}

TEST_F (MenuFixture, NewProjectsLeaveNoLayerBehind)
{
    make (false);
    // Measured rather than assumed, because all four prototype members count, including the two
    // that are not registered with one group.
    const int prototypes = MenuTestLayerA::live.load();
    for (int i = 0; i < 3; ++i)
        component->newProject (false);
    ASSERT_EQ (manager().getNumLayers(), 3);
    // Only the alpha and beta of the latest stack may remain. Layers kept from the earlier rounds
    // would push the count above this.
    EXPECT_EQ (MenuTestLayerA::live.load(), prototypes + 2);
}

TEST (DefaultStack, APhotoGetsTheCanvasThenTheSelectedPaintingLayer)
{
    testing_support::useFreshHome();
    QuellaroAppComponent component;
    component.setup();
    // Set before the photo and layers arrive, so that no preview starts. The stack is built here
    // without any interface.
    component.setPreviewSuppressed (true);
    component.replacePhotos (photo (400, 300), photo (40, 30));
    component.buildDefaultStack();
    auto* manager = component.getLayerManager();
    ASSERT_EQ (manager->getNumLayers(), 3);
    // The cast also accepts a subclass for the photo layer, while the typeid checks below demand
    // the exact class.
    EXPECT_NE (dynamic_cast<StaticImageLayer*> (manager->getLayer (0)), nullptr);
    EXPECT_EQ (typeid (*manager->getLayer (1)), typeid (CanvasEffectV2));
    EXPECT_EQ (typeid (*manager->getLayer (2)), typeid (QuellaroEffect));
    EXPECT_EQ (manager->getSelectedLayer(), manager->getLayer (2));
}
