/*
 * Checks how a layer manager writes its stack to a property set and builds it again, including
 * damaged data, undo snapshots and presets. Stored class names are turned into layers through the
 * prototype registry, so the prototypes must be registered before a load. Most tests save from one
 * StackFixture and load into a second, then compare class names, fields, selection and change
 * counts. The photo layer sits at index 0 and is not stored, so the layers a test adds start at
 * index 1.
 */
#include "LayerStackTestSupport.h"

#include "foundation/data/SharedHelpers.h"
#include "foundation/data/SxPropertySet.h"

#include <gtest/gtest.h>

namespace
{
// Members are destroyed in reverse order, so the manager goes first, while the callback it was
// given and the photo still exist. Keep the manager last.
struct StackFixture
{
    StackFixture() : photo (6, 4)
    {
        registerTestPrototypes();
        manager.setCallback (&owner);
        addPhotoLayer (manager, photo.image);
    }

    TestPhoto photo;
    LimitManagerCallback owner;
    LayerManager manager;
};

// Lists the classes from index 0, the photo layer, up to the top of the stack, so one comparison
// covers both which layers exist and their order.
std::vector<juce::String> classNames (const LayerManager& manager)
{
    std::vector<juce::String> names;
    for (auto* l : manager.getLayers())
        names.push_back (getClassNameOf (*l));
    return names;
}
}

TEST (LayerRegistry, LooksUpPrototypesByTheirOwnClassNameInRegistrationOrder)
{
    registerTestPrototypes();
    // The prototype is found by its own class name, but what comes back is its clone, a
    // FillTestLayer. This is how a stack stored under the old name loads as the newer class.
    auto legacy = createLayerByClassName ("LegacyFillTestLayer");
    ASSERT_NE (legacy, nullptr);
    EXPECT_EQ (getClassNameOf (*legacy), "FillTestLayer");
    EXPECT_EQ (getClassNameOf (*createLayerByClassName ("MarkTestLayer")), "MarkTestLayer");
    // Names must match in case as well.
    EXPECT_EQ (createLayerByClassName ("marktestlayer"), nullptr);
    EXPECT_EQ (createLayerByClassName (""), nullptr);
    EXPECT_EQ (createLayerByClassName ("StylizedColorV4Effect"), nullptr);
    EXPECT_EQ (createLayerByClassName ("StylizedColorV4SubLayer"), nullptr);
    // Registering the test prototypes puts nothing in the registry for sub-layers.
    EXPECT_EQ (gSubLayerEffectRegistry.size(), 0);
}

// Runs the same round trip in both storage forms. Without nesting, each layer's settings are
// stored as XML text under an EffectDictionary key; with nesting, that plain key is absent.
TEST (LayerStackPersistence, RoundTripNestedAndAsXmlText)
{
    for (bool nested : { true, false })
    {
        StackFixture source;
        auto* a = appendTestLayer<FillTestLayer> (source.manager);
        auto* b = appendTestLayer<PlainTestLayer> (source.manager);
        auto* c = appendTestLayer<MarkTestLayer> (source.manager);
        a->strength = 0.125f;
        b->layerName = "middle";
        b->setVisible (false);
        c->mode = 5;
        source.manager.selectLayer (b, true);

        LayerSettingsContext context;
        context.nested = nested;
        SxPropertySet set;
        source.manager.saveLayers (set, context);
        // Three layers are counted although the stack holds four, and the numbers in the keys are
        // stack indices. Layer b is therefore 2, and ClassName0 does not exist because index 0 is
        // the photo layer.
        EXPECT_EQ (set.getIntValue ("LayerCount"), 3);
        EXPECT_EQ (set.getIntValue ("SelectedLayer"), 2);
        EXPECT_EQ (set.getIntValue ("SelectedSubLayer"), -1);
        EXPECT_EQ (set.getValue ("ClassName1"), "FillTestLayer");
        EXPECT_EQ (set.getValue ("ClassName3"), "MarkTestLayer");
        EXPECT_FALSE (set.containsKey ("ClassName0"));
        EXPECT_EQ (set.getIntValue ("SubLayerCount2", -1), 0);
        EXPECT_EQ (set.containsKey ("EffectDictionary1"), ! nested) << nested;
        if (! nested)
        {
            EXPECT_TRUE (set.getValue ("EffectDictionary1").startsWith ("<?xml"));
        }

        StackFixture target;
        appendTestLayer<PlainTestLayer> (target.manager);  // replaced by the load
        target.manager.loadLayers (set, nullptr, context, true);
        EXPECT_EQ (classNames (target.manager),
                   (std::vector<juce::String> { "StaticImageLayer", "FillTestLayer", "PlainTestLayer", "MarkTestLayer" }));
        auto* loadedA = dynamic_cast<FillTestLayer*> (target.manager.getLayer (1));
        auto* loadedB = target.manager.getLayer (2);
        auto* loadedC = dynamic_cast<MarkTestLayer*> (target.manager.getLayer (3));
        ASSERT_TRUE (loadedA != nullptr && loadedC != nullptr);
        EXPECT_FLOAT_EQ (loadedA->strength, 0.125f);
        EXPECT_EQ (loadedB->layerName, "middle");
        EXPECT_FALSE (loadedB->isVisible());
        EXPECT_EQ (loadedC->mode, 5);
        EXPECT_EQ (target.manager.getSelectedLayer(), loadedB);
        EXPECT_EQ (target.manager.getSelectedLayers().size(), 1u);
        EXPECT_EQ (loadedB->getLayerManager(), &target.manager);
        // The load replaced one layer and created three, yet the owner sees a single change.
        EXPECT_EQ (target.owner.changes, 1);
    }
}

TEST (LayerStackPersistence, LayerNamesWithControlCharactersAndReturnsReloadAsWritten)
{
    // A name with U+0004 was written as "&#4;", which the reader refuses (the stack of two
    // reloaded as one); a carriage return came back as a line feed.
    const juce::String names[] = { juce::String ("before") + juce::String::charToString (4) + "after",
                                   "first line\r\nsecond\rthird",
                                   juce::String::charToString (0xe000) + "E000 " + juce::String::charToString (0xfffe)
                                       + juce::String::charToString (0x1f) + "\t\n" };
    // XML 1.0 cannot hold U+0004, U+001F or U+FFFE, not even as character references, and an XML
    // reader turns a raw carriage return into a line feed. The names must therefore be encoded on
    // saving and decoded on loading to come back equal.
    StackFixture source;
    for (const auto& name : names)
        appendTestLayer<PlainTestLayer> (source.manager)->layerName = name;
    SxPropertySet set;
    source.manager.saveLayers (set, {});

    StackFixture target;
    target.manager.loadLayers (set, nullptr, {}, false);
    // The photo layer and three loaded ones. This stops the test if an entry was dropped, before
    // the loop uses the indices.
    ASSERT_EQ (target.manager.getNumLayers(), 4);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (target.manager.getLayer (i + 1)->layerName, names[i]) << i;
}

TEST (LayerStackPersistence, DamagedEntriesAreSkipped)
{
    StackFixture source;
    appendTestLayer<FillTestLayer> (source.manager);
    appendTestLayer<PlainTestLayer> (source.manager);
    appendTestLayer<MarkTestLayer> (source.manager);
    SxPropertySet set;
    source.manager.saveLayers (set, {});

    {
        // Each block damages its own copy of the saved set, so the cases do not affect one
        // another.
        auto unknown = set;
        unknown.setStringValue ("ClassName2", "NoSuchLayer");
        StackFixture target;
        target.manager.loadLayers (unknown, nullptr, {}, false);
        // The layers after the skipped entry move down: MarkTestLayer was stored as number 3 and
        // now sits at index 2.
        EXPECT_EQ (classNames (target.manager),
                   (std::vector<juce::String> { "StaticImageLayer", "FillTestLayer", "MarkTestLayer" }));
        EXPECT_EQ (target.manager.getSelectedLayer(), target.manager.getLayer (2));  // the top
    }
    {
        // Settings that cannot be parsed drop the whole layer; it is not created with default
        // values.
        auto unparseable = set;
        unparseable.setStringValue ("EffectDictionary1", "<plist><dict");
        StackFixture target;
        target.manager.loadLayers (unparseable, nullptr, {}, false);
        EXPECT_EQ (classNames (target.manager),
                   (std::vector<juce::String> { "StaticImageLayer", "PlainTestLayer", "MarkTestLayer" }));
    }
    {
        // A set without a layer count still clears the stack: the added layer goes, and the photo
        // layer stays, unselected.
        StackFixture target;
        appendTestLayer<FillTestLayer> (target.manager);
        target.manager.loadLayers (SxPropertySet(), nullptr, {}, false);
        EXPECT_EQ (target.manager.getNumLayers(), 1);
        EXPECT_EQ (target.manager.getLayer (0)->isSelected(), false);
    }
}

TEST (LayerStackPersistence, DamagedCountsAreBoundedByTheLimitAndTheStoredValues)
{
    struct Case { int storedCount; int limit; int expectedLayers; };
    // Only one entry is stored, so a count of 2147483647 gives one layer whether the limit is 10
    // or -1. A negative count gives none.
    for (auto c : { Case { 2147483647, 10, 1 }, Case { 2147483647, -1, 1 }, Case { -4, 10, 0 } })
    {
        StackFixture source;
        appendTestLayer<FillTestLayer> (source.manager);
        SxPropertySet set;
        source.manager.saveLayers (set, {});
        set.setIntValue ("LayerCount", c.storedCount);
        // The count of sub-layers is damaged in the same way, and the load must still finish.
        set.setIntValue ("SubLayerCount1", 2147483647);

        StackFixture target;
        target.owner.limit = c.limit;
        target.manager.loadLayers (set, nullptr, {}, false);
        EXPECT_EQ (target.manager.getNumLayers() - 1, c.expectedLayers) << c.storedCount << " " << c.limit;
    }

    // Above the limit only the first entries load.
    StackFixture source;
    for (int i = 0; i < 4; ++i)
        appendTestLayer<MarkTestLayer> (source.manager);
    SxPropertySet set;
    source.manager.saveLayers (set, {});
    StackFixture target;
    // Four layers are stored and two load, which makes three with the photo layer. The photo layer
    // does not count towards the limit.
    target.owner.limit = 2;
    target.manager.loadLayers (set, nullptr, {}, false);
    EXPECT_EQ (target.manager.getNumLayers(), 3);
}

TEST (LayerStackPersistence, UndoFastPathKeepsLayerObjectsUnlessTheStackChanged)
{
    StackFixture f;
    auto* a = appendTestLayer<FillTestLayer> (f.manager);
    auto* b = appendTestLayer<FillTestLayer> (f.manager);
    auto* c = appendTestLayer<MarkTestLayer> (f.manager);
    f.manager.selectLayer (c, true);
    // Renders each layer once before the snapshot, so the render counts below tell which layers
    // the undo made render again.
    f.manager.renderLayers (nullptr, false);

    const LayerSettingsContext nested { true, false, false, false };
    SxPropertySet snapshot;
    f.manager.saveLayers (snapshot, nested);
    // Index 3 is layer c, the one changed next.
    snapshot.setIntValue ("ActiveUndoLayer", 3);

    c->mode = 1;
    f.manager.loadLayers (snapshot, nullptr, nested, true);
    // Equal addresses show that the load wrote into the existing objects instead of building new
    // ones.
    EXPECT_EQ (f.manager.getLayer (1), a);
    EXPECT_EQ (f.manager.getLayer (2), b);
    EXPECT_EQ (f.manager.getLayer (3), c);
    EXPECT_EQ (c->mode, 2);
    f.manager.renderLayers (nullptr, false);
    // Only c changed and it is on top, so the second pass renders c alone: its count goes to 2
    // while a and b stay at 1.
    EXPECT_EQ (a->renders, 1);
    EXPECT_EQ (b->renders, 1);
    EXPECT_EQ (c->renders, 2);

    // An unselected layer's recorded change is undone in place too, and the layers above
    // it are rendered again.
    a->setVisible (false);
    // The snapshot still names layer 3 as the active one, yet the change to layer 1 is restored as
    // well.
    f.manager.loadLayers (snapshot, nullptr, nested, true);
    EXPECT_EQ (f.manager.getLayer (1), a);
    EXPECT_TRUE (a->isVisible());
    EXPECT_TRUE (b->needsRender());

    // After a layer was added the same snapshot rebuilds the stack.
    appendTestLayer<PlainTestLayer> (f.manager);
    f.manager.selectLayer (c, true);
    // The stack now holds four added layers against three in the snapshot, so they are all
    // replaced. The pointers a, b and c must not be used after this call.
    f.manager.loadLayers (snapshot, nullptr, nested, true);
    EXPECT_EQ (f.manager.getNumLayers(), 4);
    // Fresh objects (compared by their render counts: a freed address may be reused).
    auto* rebuilt = dynamic_cast<MarkTestLayer*> (f.manager.getLayer (3));
    ASSERT_NE (rebuilt, nullptr);
    EXPECT_EQ (rebuilt->renders, 0);
    EXPECT_EQ (dynamic_cast<FillTestLayer*> (f.manager.getLayer (1))->renders, 0);
}

// Of five added layers four are selected and one of those is not savable, which leaves three in
// the preset.
TEST (LayerStackPersistence, LayerPresetsHoldSelectedSavableLayersAndRespectTheLimit)
{
    StackFixture source;
    auto* a = appendTestLayer<FillTestLayer> (source.manager);
    auto* b = appendTestLayer<PlainTestLayer> (source.manager);
    auto* c = appendTestLayer<MarkTestLayer> (source.manager);
    auto* unsaved = appendTestLayer<FillTestLayer> (source.manager);
    appendTestLayer<FillTestLayer> (source.manager);  // not selected
    // The casts give the list one element type; the four pointers have different classes.
    for (auto* l : { (Layer*) a, (Layer*) b, (Layer*) c, (Layer*) unsaved })
        l->setSelected (true);
    unsaved->setSavable (false);
    a->strength = 0.375f;

    SxPropertySet preset;
    source.manager.saveSelectedLayers (preset);
    // A preset numbers its entries from 0, unlike a saved stack, whose first entry is 1, and it
    // records no selection.
    EXPECT_EQ (preset.getIntValue ("LayerCount"), 3);
    EXPECT_EQ (preset.getValue ("ClassName0"), "FillTestLayer");
    EXPECT_EQ (preset.getValue ("ClassName2"), "MarkTestLayer");
    EXPECT_FALSE (preset.containsKey ("ClassName3"));
    EXPECT_FALSE (preset.containsKey ("SelectedLayer"));
    EXPECT_FALSE (preset.containsKey ("SelectedSubLayer"));
    EXPECT_TRUE (preset.getValue ("EffectDictionary0").startsWith ("<?xml"));

    struct Case { int existing; bool accepted; };
    // The fixture's limit is 10 and the preset adds three layers. With 8 present the total would
    // be 11 and the whole preset is refused, with no layer added; with 7 it is exactly 10 and
    // accepted.
    for (auto c2 : { Case { 8, false }, Case { 7, true } })
    {
        StackFixture target;
        for (int i = 0; i < c2.existing; ++i)
            appendTestLayer<PlainTestLayer> (target.manager);
        const bool accepted = target.manager.appendLayersFromPreset (preset, nullptr, true);
        EXPECT_EQ (accepted, c2.accepted) << c2.existing;
        EXPECT_EQ (target.manager.getNumLayers(), 1 + c2.existing + (c2.accepted ? 3 : 0));
        if (accepted)
        {
            // Only the last layer appended ends up selected, not all three.
            auto* top = target.manager.getLayer (target.manager.getNumLayers() - 1);
            EXPECT_EQ (target.manager.getSelectedLayers(), (std::vector<Layer*> { top }));
            // Index 0 is the photo and 1 to 7 are the existing layers, so the preset's first layer
            // is at 8.
            auto* first = dynamic_cast<FillTestLayer*> (target.manager.getLayer (c2.existing + 1));
            ASSERT_NE (first, nullptr);
            EXPECT_FLOAT_EQ (first->strength, 0.375f);
            EXPECT_EQ (target.owner.changes, 1);
        }
    }
}

// The entry is complete, with a class name that the registry can create and a settings element,
// yet loadSubLayer returns null and the owner gains no sub-layer.
TEST (LayerStackPersistence, StoredSubLayerEntriesAreNeverRecreated)
{
    StackFixture f;
    auto* owner = appendTestLayer<FillTestLayer> (f.manager);
    SxPropertySet set;
    set.setStringValue ("SubLayerClassName1Sub0", "FillTestLayer");
    SxPropertySet settings;
    set.setValue ("SubLayerEffectDictionary1Sub0", settings.createXml ("Effect").get());
    EXPECT_EQ (f.manager.loadSubLayer (set, "1Sub0", *owner, {}), nullptr);
    EXPECT_TRUE (owner->getSubLayers().empty());
}
