/*
 * Checks which file types the image chooser offers and which folder it opens in. The folder
 * travels as text through the user defaults: it is stored as a file address, read back by a second
 * defaults object, and turned into a folder again. Text that leads to no existing folder has to
 * fall back to the home folder. The tests take a fresh home before building the defaults, so that
 * settings left by another test can't decide the result.
 */
#include "platform/ImageChooser.h"
#include "platform/UserDefaults.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>

TEST (ImageFileChooser, OffersTheTypesInOrderInBothCases)
{
    EXPECT_EQ (platform::getImageFileTypes(), juce::StringArray ({ "NEF", "CR2", "jpeg", "jpg", "png", "tiff", "tif", "psd" }));
    EXPECT_EQ (platform::getImageFilePatterns(),
               "*.NEF;*.nef;*.CR2;*.cr2;*.jpeg;*.JPEG;*.jpg;*.JPG;*.png;*.PNG;*.tiff;*.TIFF;*.tif;*.TIF;*.psd;*.PSD");
}

TEST (ImageFileChooser, RemembersTheLastFolderAcrossRestarts)
{
    const auto home = testing_support::useFreshHome();
    // The space and the accented letters make the stored address need escapes.
    const auto photos = home.getChildFile (juce::CharPointer_UTF8 ("My Photos \xc3\xa9t\xc3\xa9"));
    ASSERT_TRUE (photos.createDirectory());

    {
        // This scope ends before the second object is built, so the folder can reach that one only
        // through what was saved.
        platform::UserDefaults defaults ("Quellaro Pro");
        EXPECT_EQ (platform::getImageChooserStartFolder (defaults), home);
        // The chosen file is passed in, but its parent folder is what gets remembered; the picture
        // itself need not exist.
        ASSERT_TRUE (platform::rememberImageChooserFolder (defaults, photos.getChildFile ("picture.jpg")));

        const auto stored = defaults.getString (platform::lastDirectoryKey);
        EXPECT_TRUE (stored.startsWith ("file:///")) << stored;
        EXPECT_TRUE (stored.contains ("My%20Photos")) << stored;
    }

    platform::UserDefaults restarted ("Quellaro Pro");
    EXPECT_EQ (platform::getImageChooserStartFolder (restarted), photos);

    // A plain path is accepted; a folder that has gone, or text that names none, gives home.
    ASSERT_TRUE (restarted.setString (platform::lastDirectoryKey, photos.getFullPathName()));
    EXPECT_EQ (platform::getImageChooserStartFolder (restarted), photos);
    ASSERT_TRUE (photos.deleteRecursively());
    ASSERT_TRUE (restarted.setString (platform::lastDirectoryKey, "file://" + photos.getFullPathName()));
    EXPECT_EQ (platform::getImageChooserStartFolder (restarted), home);
    ASSERT_TRUE (restarted.setString (platform::lastDirectoryKey, "not a folder"));
    EXPECT_EQ (platform::getImageChooserStartFolder (restarted), home);
}

TEST (ImageFileChooser, AStoredAddressWhoseEscapesAreNotUtf8StartsAtHome)
{
    // "%81" decodes to a stray continuation byte, on which JUCE's path code looped for ever;
    // escapes that are UTF-8 still name their folder.
    const auto home = testing_support::useFreshHome();
    platform::UserDefaults defaults ("Quellaro Pro");
    ASSERT_TRUE (juce::File (QUELLARO_TEST_DATA_DIR).getChildFile ("user-defaults-last-directory-escape-not-utf8.settings")
                     .copyFileTo (defaults.getFile()));
    // The settings file was copied in after the defaults object was built, so this also confirms
    // that the object sees the copied value before the fallback is tested.
    EXPECT_TRUE (defaults.getString (platform::lastDirectoryKey).contains ("%81"));
    EXPECT_EQ (platform::getImageChooserStartFolder (defaults), home);

    const auto folder = home.getChildFile (juce::CharPointer_UTF8 ("\xc3\xa9t\xc3\xa9 100%"));
    ASSERT_TRUE (folder.createDirectory());
    // Hex digits in either case and an empty or localhost host must give the same folder. The
    // final %25 decodes to a plain percent sign, which must not be decoded again.
    for (const auto& address : { juce::String ("file://") + home.getFullPathName() + "/%C3%A9t%C3%A9%20100%25",
                                 juce::String ("file://localhost") + home.getFullPathName() + "/%c3%a9t%c3%a9%20100%25" })
    {
        ASSERT_TRUE (defaults.setString (platform::lastDirectoryKey, address));
        EXPECT_EQ (platform::getImageChooserStartFolder (defaults), folder) << address;
    }
    // A lead byte without its continuation, a zero byte, and the first two bytes of a three-byte
    // character.
    for (const char* broken : { "%C3", "%00", "%E2%82" })
    {
        ASSERT_TRUE (defaults.setString (platform::lastDirectoryKey, "file://" + home.getFullPathName() + "/" + broken));
        EXPECT_EQ (platform::getImageChooserStartFolder (defaults), home) << broken;
    }
}
