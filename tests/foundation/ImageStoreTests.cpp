/*
 * Checks the SQLite-backed picture store, from finding the database file to decoding a picture out
 * of it. Each test first switches to a fresh home and then names a database, so the file starts
 * out absent. Values go in and out through the store's own functions, while a direct SQLite
 * connection adds rows without them. Bad names, bad values and a damaged file are expected to give
 * empty results or false.
 */
#include "foundation/data/AppEnvironment.h"
#include "foundation/data/ImageStore.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace
{
// The product's folder inside a fresh home.
struct StoreEnvironment
{
    juce::File getProductFolder() const { return AppEnvironment::get().getProductFolder(); }

    // The home is switched when this member is built, so a test must create its StoreEnvironment
    // before it asks for any path.
    juce::File root = testing_support::useFreshHome();
};

// PNG is lossless, so a pixel read back from the store can be compared with the exact colour put
// in.
juce::MemoryBlock pngOf (juce::Colour colour, int w, int h)
{
    juce::Image picture (juce::Image::ARGB, w, h, true);
    picture.clear (picture.getBounds(), colour);
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (picture, out);
    return out.getMemoryBlock();
}

// Runs one statement on the store file directly, as another program could.
void execute (const juce::String& path, const char* sql)
{
    sqlite3* db = nullptr;
    // A fatal assertion returns from this helper alone, which must therefore return void; the
    // calling test carries on.
    ASSERT_EQ (sqlite3_open (path.toRawUTF8(), &db), SQLITE_OK);
    EXPECT_EQ (sqlite3_exec (db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg (db);
    sqlite3_close (db);
}
}

TEST (ImageStore, MissingDatabaseIsCreatedWithAnEmptyTable)
{
    StoreEnvironment env;
    const auto path = getImageDatabasePath ("Thumbs.db");
    EXPECT_EQ (path, env.getProductFolder().getChildFile ("Thumbs.db").getFullPathName());
    EXPECT_TRUE (juce::File (path).isAChildOf (env.root));
    EXPECT_FALSE (juce::File (path).exists());
    // Reading is what creates the file and its table; working out the path above left the disk
    // untouched.
    EXPECT_TRUE (readImageDatabaseKeys ("Brushes", "Thumbs.db").isEmpty());
    EXPECT_TRUE (juce::File (path).existsAsFile());
    // The table is there: a plain insert into it succeeds.
    execute (path, "INSERT INTO Brushes VALUES ('k', x'00')");
    EXPECT_EQ (readImageDatabaseKeys ("Brushes", "Thumbs.db"), juce::StringArray ({ "k" }));

    // Names that are not plain file names leave the product's folder alone.
    for (const char* name : { "", ".", "..", "../Thumbs.db", "sub/Thumbs.db" })
        EXPECT_TRUE (getImageDatabasePath (name).isEmpty()) << name;
    EXPECT_TRUE (readImageDatabaseKeys ("Brushes", "../escaped.db").isEmpty());
    EXPECT_FALSE (env.getProductFolder().getParentDirectory().getChildFile ("escaped.db").exists());
}

TEST (ImageStore, StoredPicturesDecodeOnlyScrambled)
{
    StoreEnvironment env;
    const juce::String euro = juce::String::fromUTF8 ("Pinsel \xc3\xa4 \xe2\x82\xac");
    const juce::StringArray keys { "one", "two", euro };
    for (int i = 0; i < keys.size(); ++i)
        ASSERT_TRUE (writeImageDatabaseValue (keys[i], pngOf (juce::Colour (200, 40 * i, 10), 6 + i, 4), "Items", "Store.db"));
    // Keys come back in the order written, not sorted: the one starting with Pinsel would
    // otherwise come first.
    EXPECT_EQ (readImageDatabaseKeys ("Items", "Store.db"), keys);

    for (int i = 0; i < keys.size(); ++i)
    {
        const auto image = loadImageFromDatabase (keys[i], "Items", "Store.db");
        ASSERT_TRUE (image.isValid()) << keys[i];
        EXPECT_EQ (image.getWidth(), 6 + i);
        EXPECT_EQ (image.getPixelAt (1, 1), juce::Colour (200, 40 * i, 10));
    }
    // The value as stored is scrambled: it is not the picture file's bytes.
    const auto stored = pngOf (juce::Colours::red, 6, 4);
    ASSERT_TRUE (writeImageDatabaseValue ("red", stored, "Items", "Store.db"));
    // Writing and reading undo each other, so the caller gets its own bytes back.
    EXPECT_EQ (readImageDatabaseBlob ("red", "Items", "Store.db"), stored);

    // A picture stored without scrambling, a value of 4 bytes and a missing key give nothing.
    const auto path = getImageDatabasePath ("Store.db");
    // Group size 0 leaves no spaces between the hex digits, as a blob literal requires.
    juce::String plainRow = "INSERT INTO Items VALUES ('plain', x'" + juce::String::toHexString (stored.getData(), (int) stored.getSize(), 0) + "')";
    execute (path, plainRow.toRawUTF8());
    EXPECT_FALSE (loadImageFromDatabase ("plain", "Items", "Store.db").isValid());
    ASSERT_TRUE (writeImageDatabaseValue ("tiny", juce::MemoryBlock (stored.getData(), 4), "Items", "Store.db"));
    EXPECT_EQ (readImageDatabaseBlob ("tiny", "Items", "Store.db").getSize(), 4u);
    EXPECT_FALSE (loadImageFromDatabase ("tiny", "Items", "Store.db").isValid());
    EXPECT_TRUE (readImageDatabaseBlob ("absent", "Items", "Store.db").isEmpty());
    EXPECT_FALSE (loadImageFromDatabase ("absent", "Items", "Store.db").isValid());

    // A table name cannot change the statement it is put into.
    EXPECT_TRUE (readImageDatabaseKeys ("Items\"; DROP TABLE \"Items", "Store.db").isEmpty());
    // Six rows remain: the three first keys, red, plain and tiny.
    EXPECT_EQ (readImageDatabaseKeys ("Items", "Store.db").size(), 6);
}

TEST (ImageStore, DamagedFileGivesNothing)
{
    StoreEnvironment env;
    const juce::File file (getImageDatabasePath ("Broken.db"));
    juce::MemoryBlock junk;
    // Each piece is 15 characters, a zero byte and 4 letters, so the length 20 is given
    // explicitly. The file starts with the 16-byte signature of a SQLite database, but what
    // follows is no valid header.
    for (int i = 0; i < 3000; ++i)
        junk.append ("SQLite format 3\0junk", 20);
    ASSERT_TRUE (file.replaceWithData (junk.getData(), junk.getSize()));
    EXPECT_TRUE (readImageDatabaseKeys ("Items", "Broken.db").isEmpty());
    EXPECT_TRUE (readImageDatabaseBlob ("one", "Items", "Broken.db").isEmpty());
    EXPECT_FALSE (loadImageFromDatabase ("one", "Items", "Broken.db").isValid());
    EXPECT_FALSE (writeImageDatabaseValue ("one", pngOf (juce::Colours::red, 2, 2), "Items", "Broken.db"));
}
