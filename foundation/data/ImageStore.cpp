/*
 * Reads and writes scrambled picture values in SQLite tables, opening and closing the database
 * within each call. A read resolves the path, opens the store, makes the table if needed, copies
 * the blob out, unscrambles it and hands it to the image decoder. A write takes the same route and
 * scrambles a copy before binding it. Failures along the way come back as empty results or false,
 * never as a message.
 */
#include "foundation/data/ImageStore.h"
#include "foundation/data/AppEnvironment.h"
#include "foundation/image/ImageFiles.h"
#include "platform/Utf8Text.h"

#include <sqlite3.h>

#include <cstring>
#include <memory>

namespace
{
struct CloseDatabase
{
    // sqlite3_close refuses to close while a statement is still unfinalized. Callers therefore
    // declare the Database before the Statement, so that the statement is destroyed first.
    void operator() (sqlite3* database) const noexcept { sqlite3_close (database); }
};
using Database = std::unique_ptr<sqlite3, CloseDatabase>;

struct FinalizeStatement
{
    void operator() (sqlite3_stmt* statement) const noexcept { sqlite3_finalize (statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

// The whole of sql prepared, or null. Statements of sqlite3_prepare_v2 prepare themselves
// again when the schema changes under them, so no caller retries.
Statement prepare (sqlite3* database, const juce::String& sql)
{
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2 (database, sql.toRawUTF8(), -1, &raw, nullptr) != SQLITE_OK)
    {
        sqlite3_finalize (raw);
        return {};
    }
    return Statement (raw);
}

// Exclusive or is its own inverse, so this one routine serves both directions: 0x89 becomes 0xE2,
// and a second pass turns 0xE2 back into 0x89.
void scramble (juce::MemoryBlock& block)
{
    auto* p = static_cast<uint8_t*> (block.getData());
    for (size_t i = 0; i < block.getSize(); ++i)
        p[i] ^= imageStoreScrambleByte;
}

// The table's name as an SQL identifier: quoted, so that no name can change the statement.
juce::String quotedTable (const juce::String& table)
{
    // A quote inside the name is doubled, so a"b becomes "a""b" and stays one identifier. Table
    // names cannot be bound as parameters, which is why they are quoted here.
    return "\"" + table.replace ("\"", "\"\"") + "\"";
}

// The store opened for reading and writing (created when missing) with the table made,
// or null when it cannot be opened.
Database openStore (const juce::String& table, const juce::String& databaseName)
{
    const auto path = getImageDatabasePath (databaseName);
    if (path.isEmpty())
        return {};
    sqlite3* raw = nullptr;
    const int status = sqlite3_open_v2 (path.toRawUTF8(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // SQLite usually hands back a handle even when opening fails, so it is owned before the status
    // is looked at and gets closed either way.
    Database database (raw);
    if (status != SQLITE_OK)
        return {};
    // The result is not looked at, because creation fails on every opening after the first, when
    // the table is already there.
    createImageDatabaseTable (database.get(), table);
    return database;
}
}

juce::String getImageDatabasePath (const juce::String& databaseName)
{
    if (databaseName.isEmpty() || databaseName == "." || databaseName == ".."
        || databaseName.containsAnyOf ("/\\") || databaseName.containsChar (0))
        return {};
    return AppEnvironment::get().getProductFolder().getChildFile (databaseName).getFullPathName();
}

void createImageDatabaseTable (sqlite3* database, const juce::String& table)
{
    // The primary key on key is what lets INSERT OR REPLACE overwrite an entry instead of adding a
    // second row.
    const auto sql = "CREATE TABLE " + quotedTable (table) + "(key TEXT PRIMARY KEY, value BLOB)";
    sqlite3_exec (database, sql.toRawUTF8(), nullptr, nullptr, nullptr);
}

int collectImageDatabaseKey (void* keys, int columnCount, char** values, char**)
{
    // A non-zero return makes sqlite3_exec stop the query.
    if (keys == nullptr)
        return 1;
    // A key that is no text (NULL) or not well-formed UTF-8 names no item that could be asked for.
    juce::String key;
    if (columnCount > 0 && values != nullptr && values[0] != nullptr
        && platform::textFromExactUtf8 (values[0], std::strlen (values[0]), key))
        static_cast<juce::StringArray*> (keys)->add (key);
    return 0;
}

juce::StringArray readImageDatabaseKeys (const juce::String& table, const juce::String& databaseName)
{
    juce::StringArray keys;
    if (auto database = openStore (table, databaseName))
    {
        // The callback takes the first column of each row, so this relies on key being declared
        // first in the table.
        const auto sql = "select * from " + quotedTable (table);
        sqlite3_exec (database.get(), sql.toRawUTF8(), collectImageDatabaseKey, &keys, nullptr);
    }
    return keys;
}

juce::MemoryBlock readImageDatabaseBlob (const juce::String& key, const juce::String& table,
                                         const juce::String& databaseName)
{
    auto database = openStore (table, databaseName);
    if (database == nullptr)
        return {};

    const auto statement = prepare (database.get(), "SELECT value FROM " + quotedTable (table) + " WHERE key = ?");
    // The key is bound rather than spliced into the text, so quotes in it do no harm. Anything but
    // a row from the step, whether no match or an error, gives an empty block.
    if (statement == nullptr
        || sqlite3_bind_text (statement.get(), 1, key.toRawUTF8(), -1, SQLITE_TRANSIENT) != SQLITE_OK
        || sqlite3_step (statement.get()) != SQLITE_ROW)
        return {};

    // The blob first: asking for the length may convert the value otherwise.
    const void* bytes = sqlite3_column_blob (statement.get(), 0);
    const int length = sqlite3_column_bytes (statement.get(), 0);
    if (length <= 0 || bytes == nullptr || length > imageStoreMaxValueBytes)
        return {};

    // SQLite owns the column's memory only until the statement is stepped or finalized, so the
    // bytes are copied while the statement is alive.
    juce::MemoryBlock block (bytes, (size_t) length);
    scramble (block);
    return block;
}

juce::Image loadImageFromDatabase (const juce::String& key, const juce::String& table,
                                   const juce::String& databaseName)
{
    const auto block = readImageDatabaseBlob (key, table, databaseName);
    // Nothing that short is a picture file.
    if (block.getSize() <= 4)
        return {};
    return decodeImageBytes (block.getData(), block.getSize(), "image store " + databaseName + "/" + table + "/" + key);
}

bool writeImageDatabaseValue (const juce::String& key, const juce::MemoryBlock& bytes, const juce::String& table,
                              const juce::String& databaseName)
{
    auto database = openStore (table, databaseName);
    // The size limit also keeps the cast to int in the blob binding below within range.
    if (database == nullptr || bytes.getSize() > (size_t) imageStoreMaxValueBytes)
        return false;
    const auto statement = prepare (database.get(), "INSERT OR REPLACE INTO " + quotedTable (table) + " (key, value) VALUES (?, ?)");
    if (statement == nullptr)
        return false;
    auto scrambled = bytes;
    scramble (scrambled);
    // The chain stops at the first failure, so the insert runs only with both values bound. An
    // INSERT returns no rows, hence success is SQLITE_DONE and not SQLITE_ROW.
    return sqlite3_bind_text (statement.get(), 1, key.toRawUTF8(), -1, SQLITE_TRANSIENT) == SQLITE_OK
        && sqlite3_bind_blob (statement.get(), 2, scrambled.getData(), (int) scrambled.getSize(), SQLITE_TRANSIENT) == SQLITE_OK
        && sqlite3_step (statement.get()) == SQLITE_DONE;
}
