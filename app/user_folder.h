// The folder an installed program runs in when it is started from the desktop's menu,
// where no folder of the user's choosing is the working directory: its settings and
// screenshots go there, under the XDG data folder, beside other programs' data.
#pragma once

#include <string>

// $XDG_DATA_HOME/quorvane when XDG_DATA_HOME is an absolute path, else
// $HOME/.local/share/quorvane (the XDG default); empty when there is no home.
std::string UserFolderPath();

// The default settings of an installed program: share/quorvane/init.txt beside the
// folder that holds the running executable.
std::string InstalledDefaultSettings();

// Makes `folder` and its data/ (with their parents), copies `defaultSettings` to
// data/init.txt unless a file of that name is there already (an edited copy is never
// touched), and makes `folder` the working directory. False, with `error` saying what
// failed in English and in Slovak, when any of that cannot be done.
bool EnterUserFolder(const std::string& folder, const std::string& defaultSettings,
                     std::string* error);
