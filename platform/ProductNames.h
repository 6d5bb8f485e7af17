#pragma once

// The product's names, defined once in the top-level CMakeLists.txt and passed to the code
// as definitions, so that the build (bundle name, archive file, install folder) and the
// code (settings folder, system log, archive lookup) cannot disagree.
namespace productNames
{
// "Quellaro Pro": the window title, the settings folder and the system log's name.
inline constexpr const char* product = QUELLARO_PRODUCT_NAME;
// The resource archive's base name and its file name beside the program.
inline constexpr const char* archiveBaseName = QUELLARO_ARCHIVE_NAME;
inline constexpr const char* archiveFileName = QUELLARO_ARCHIVE_NAME ".bin";
// The folder under share/ that holds the archive in an installed tree.
inline constexpr const char* shareFolder = QUELLARO_SHARE_FOLDER;
// The folder beside the product's settings folder that other programs of the maker read.
inline constexpr const char* exchangeFolder = QUELLARO_EXCHANGE_FOLDER;
}
