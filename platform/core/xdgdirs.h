#pragma once
// The per-user folders of the freedesktop base-directory and user-dirs rules.
// Paths are raw bytes, never truncated.

#include <string>
#include <vector>

// $HOME when set, else the user's entry in the password database, else "/".
std::string HomeDirectory();
// $XDG_CONFIG_HOME when set to an absolute path, else $HOME/.config.
std::string XdgConfigHome();
// $XDG_DATA_HOME when set to an absolute path, else $HOME/.local/share.
std::string XdgDataHome();
// $XDG_CONFIG_DIRS's absolute entries in order, else /etc/xdg.
std::vector<std::string> XdgConfigDirs();
// $XDG_DATA_DIRS's absolute entries in order, else /usr/local/share and /usr/share.
std::vector<std::string> XdgDataDirs();
// XDG_DESKTOP_DIR of XdgConfigHome()/user-dirs.dirs when present, else $HOME/Desktop.
std::string XdgDesktopDir();
// XdgConfigHome()/lumora, created (mode 0700) when missing.
std::string LumoraConfigDir();

// Creates the folder and any missing parents with mode 0700; true when it exists afterwards.
bool ForcePrivateDirectories(const std::string& path);
