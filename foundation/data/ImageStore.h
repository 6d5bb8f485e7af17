#pragma once

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <cstdint>

struct sqlite3;

// Image stores: SQLite database files in the product's folder holding named pictures, one
// table per picture list, each table "(key TEXT PRIMARY KEY, value BLOB)" with the key the
// item's name and the value its picture file (PNG or JPEG) scrambled byte by byte with
// imageStoreScrambleByte. The program only reads them. Every call opens the database,
// works and closes it (a missing file is created, a missing table too); message thread
// only. A database that cannot be opened or queried gives nothing, silently.

// The byte every stored value's bytes are combined with (exclusive or); stores written for
// the program use the same byte.
constexpr uint8_t imageStoreScrambleByte = 0x6B;

// Values above this size are refused rather than copied: a store holds thumbnails.
constexpr int imageStoreMaxValueBytes = 64 * 1024 * 1024;

// The product's folder + databaseName; empty when databaseName is empty or not a plain
// file name (folders, "." and ".." are refused).
juce::String getImageDatabasePath (const juce::String& databaseName);

// The table's keys in the order the query returns them.
juce::StringArray readImageDatabaseKeys (const juce::String& table, const juce::String& databaseName);

// The unscrambled value stored under key; empty when there is none.
juce::MemoryBlock readImageDatabaseBlob (const juce::String& key, const juce::String& table,
                                         const juce::String& databaseName);

// The decoded picture stored under key; a null image when there is none, it is 4 bytes or
// shorter, or it does not decode.
juce::Image loadImageFromDatabase (const juce::String& key, const juce::String& table,
                                   const juce::String& databaseName);

// Stores bytes (a picture file) under key, scrambled, replacing any value there. The
// program never writes stores; tests and the fuzzers' seed writer make them with this.
bool writeImageDatabaseValue (const juce::String& key, const juce::MemoryBlock& bytes, const juce::String& table,
                              const juce::String& databaseName);

// Creates the table in the open database; fails harmlessly when it exists.
void createImageDatabaseTable (sqlite3* database, const juce::String& table);

// The row callback of the key query (sqlite3_exec): appends the row's first column to the
// juce::StringArray at keys; 0 to go on.
int collectImageDatabaseKey (void* keys, int columnCount, char** values, char** columnNames);
