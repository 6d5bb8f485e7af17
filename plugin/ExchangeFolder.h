#pragma once

#include "plugin/FilterHostInterface.h"

#include <string>

// Where the plug-in and the application exchange their files. Plain C++: the plug-in links
// no project library, so this repeats the application's rule for the folder.

// The exchange folder for a host: for an Affinity host ('AffP') started in its sandbox
// (APP_SANDBOX_CONTAINER_ID set to a plain folder name), HOME + "/Library/Containers/" + that
// name + "/Data/Documents" (no final slash); otherwise HOME + "/.config/TeskLabCommon/". HOME
// falls back to the user's password entry.
std::string getImagePathDirectory (OSType hostSignature);

// Joins a file name to the exchange folder in place: backslashes become slashes ("\\" one
// slash), a leading ".." climbs to the folder's parent, a leading "." is dropped, and exactly
// one slash stands between folder and name.
void FrRelativeToAbsolutePath (std::string& path, const std::string& folder);

// Creates the folder and any missing parents; true when it exists afterwards.
bool createFolderWithParents (const std::string& folder);
