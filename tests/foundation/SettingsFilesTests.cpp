// Settings files are read by juce::PropertiesFile, whose XML reader hangs or reads past its
// buffer on some damaged files: prepareSettingsFile must leave what JUCE wrote alone, turn
// what our parser reads into JUCE's own form and set the rest aside.

#include "foundation/data/SettingsFiles.h"
#include "platform/ImageChooser.h"
#include "platform/UserDefaults.h"
#include "support/TestHome.h"

#include <juce_data_structures/juce_data_structures.h>

#include <gtest/gtest.h>

namespace
{
juce::PropertiesFile::Options xmlOptions()
{
    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.millisecondsBeforeSaving = 0;
    return options;
}

juce::File fixture (const char* name)
{
    return juce::File (QUELLARO_TEST_DATA_DIR).getChildFile (name);
}

juce::MemoryBlock contents (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return block;
}
}

TEST (SettingsFiles, WhatJuceWroteIsLeftAsItIs)
{
    const auto file = testing_support::useFreshHome().getChildFile ("written.settings");
    {
        juce::PropertiesFile settings (file, xmlOptions());
        settings.setValue ("LastDirectoryForSave", "/home/someone/été & <more>\n");
        settings.setValue ("lastVersionNumber", 7);
        juce::XmlElement stack ("plist");
        stack.createNewChildElement ("key")->addTextElement ("a");
        settings.setValue ("startupLayerSettings", &stack);
    }
    const auto before = contents (file);
    ASSERT_FALSE (before.isEmpty());
    EXPECT_TRUE (prepareSettingsFile (file).isEmpty());
    EXPECT_EQ (contents (file), before);
    EXPECT_FALSE (file.getSiblingFile ("written.settings.damaged").exists());

    // A missing file stays missing.
    const auto missing = file.getSiblingFile ("missing.settings");
    EXPECT_TRUE (prepareSettingsFile (missing).isEmpty());
    EXPECT_FALSE (missing.exists());
}

TEST (SettingsFiles, AProcessingInstructionInTextIsRewrittenAwayAndTheValuesKept)
{
    // JUCE's reader loops forever on this file.
    const auto file = testing_support::useFreshHome().getChildFile ("pi.settings");
    ASSERT_TRUE (fixture ("settings-processing-instruction-in-text.settings").copyFileTo (file));
    EXPECT_TRUE (prepareSettingsFile (file).isEmpty());
    EXPECT_FALSE (file.getSiblingFile ("pi.settings.damaged").exists());

    juce::PropertiesFile settings (file, xmlOptions());
    EXPECT_EQ (settings.getIntValue ("lastVersionNumber"), 7);
    auto stack = settings.getXmlValue ("startupLayerSettings");
    ASSERT_NE (stack, nullptr);
    ASSERT_NE (stack->getChildByName ("dict"), nullptr);
    EXPECT_EQ (stack->getChildByName ("dict")->getChildByName ("key")->getAllSubText(), "ab");
    // Once rewritten it is JUCE's own form and is left alone from then on.
    const auto rewritten = contents (file);
    EXPECT_TRUE (prepareSettingsFile (file).isEmpty());
    EXPECT_EQ (contents (file), rewritten);
}

TEST (SettingsFiles, AValueThatJuceParsesOnSavingIsStoredAsTheElementItWouldBecome)
{
    // Saving this file made JUCE parse the value, and loop forever.
    const auto file = testing_support::useFreshHome().getChildFile ("value.settings");
    ASSERT_TRUE (fixture ("settings-value-processing-instruction.settings").copyFileTo (file));
    EXPECT_TRUE (prepareSettingsFile (file).isEmpty());

    juce::PropertiesFile settings (file, xmlOptions());
    settings.setValue ("lastVersionNumber", 8); // saved at once
    auto stack = settings.getXmlValue ("startupLayerSettings");
    ASSERT_NE (stack, nullptr);
    EXPECT_EQ (stack->getChildByName ("key")->getAllSubText(), "ab");
    juce::PropertiesFile reread (file, xmlOptions());
    EXPECT_EQ (reread.getIntValue ("lastVersionNumber"), 8);
    EXPECT_EQ (reread.getValue ("startupLayerSettings"), settings.getValue ("startupLayerSettings"));
}

TEST (SettingsFiles, UnreadableFilesAreSetAsideAndTheProgramStartsWithDefaults)
{
    const auto home = testing_support::useFreshHome();
    // Cut off inside an entity or a UTF-8 sequence (JUCE reads past its buffer), a stored
    // value with text before an element (JUCE's writer crashes on it while loading), a
    // stored text value that is cut-off XML (JUCE parses it on saving).
    for (const char* name : { "xml-cut-entity.xml", "xml-stray-lead-byte.xml", "settings-value-text-before-element.settings",
                              "settings-value-cut-entity.settings" })
    {
        const auto file = home.getChildFile ("damaged.settings");
        const auto aside = home.getChildFile ("damaged.settings.damaged");
        ASSERT_TRUE (fixture (name).copyFileTo (file));
        EXPECT_FALSE (prepareSettingsFile (file).isEmpty()) << name;
        EXPECT_FALSE (file.exists()) << name;
        EXPECT_EQ (contents (aside), contents (fixture (name))) << name;

        juce::PropertiesFile settings (file, xmlOptions());
        EXPECT_EQ (settings.getAllProperties().size(), 0) << name;
        EXPECT_EQ (settings.getIntValue ("lastVersionNumber", 3), 3) << name;
    }
}

TEST (SettingsFiles, TheImageChoosersDamagedDefaultsAreSetAsideAndItStartsAtHome)
{
    const auto home = testing_support::useFreshHome();
    platform::setSettingsFileCheck (&prepareSettingsFile);
    // "<PROPERTIES>" and one 0xFF byte once made JUCE's reader read past its buffer; the
    // other damaged settings fixtures hang or crash it.
    // The processing-instruction files are readable once rewritten, so they are kept.
    const std::pair<const char*, bool> cases[] = { { "user-defaults-properties-then-ff.settings", true },
                                                   { "xml-cut-entity.xml", true },
                                                   { "xml-stray-lead-byte.xml", true },
                                                   { "settings-value-text-before-element.settings", true },
                                                   { "settings-value-cut-entity.settings", true },
                                                   { "settings-value-processing-instruction.settings", false },
                                                   { "settings-processing-instruction-in-text.settings", false } };
    for (const auto& [name, damaged] : cases)
    {
        SCOPED_TRACE (name);
        platform::UserDefaults defaults ("Quellaro Pro");
        const auto aside = defaults.getFile().getSiblingFile (defaults.getFile().getFileName() + ".damaged");
        aside.deleteFile();
        ASSERT_TRUE (fixture (name).copyFileTo (defaults.getFile()));

        EXPECT_EQ (platform::getImageChooserStartFolder (defaults), home);
        EXPECT_EQ (aside.existsAsFile(), damaged);
        if (damaged)
        {
            EXPECT_EQ (contents (aside), contents (fixture (name)));
        }
        // The folder chosen next is remembered as usual.
        ASSERT_TRUE (platform::rememberImageChooserFolder (defaults, home.getChildFile ("photo.jpg")));
        EXPECT_EQ (platform::getImageChooserStartFolder (defaults), home);
        EXPECT_TRUE (defaults.getString (platform::lastDirectoryKey).startsWith ("file:///"));
    }
    platform::setSettingsFileCheck (nullptr);
}
