#pragma once
// The directory that the host names to the plugin at "load": where the
// settings file lives. Always ends in "/".

#include <string>

namespace messenger {

// $XDG_CONFIG_HOME/pelmotoc/ (when absolute), else $HOME/.config/pelmotoc/;
// on Windows %APPDATA%/pelmotoc/ first. Empty when none is known.
std::string DefaultDataDirectory();

// The chosen directory (or the default when chosen is empty), made when
// missing. False with error when there is none or it cannot be made.
bool PrepareDataDirectory(const std::string& chosen, std::string& directory, std::string& error);

}  // namespace messenger
