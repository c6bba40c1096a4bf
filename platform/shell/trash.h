#pragma once
// The desktop's trash (the freedesktop Trash layout): an item moves to
// files/NAME and its record info/NAME.trashinfo tells where it came from
// (Path=, percent-encoded) and when (DeletionDate=, local time). Items of the
// file system holding $XDG_DATA_HOME go to $XDG_DATA_HOME/Trash with their
// absolute path; items of another file system to that volume's own trash,
// $topdir/.Trash/$uid (when the administrator made .Trash, sticky and no
// link) or else $topdir/.Trash-$uid, with their path relative to $topdir.

#include <string>

// 0, or the errno of the failure: ENOTSUP when no trash can be had for the
// item, EINVAL when the item holds the trash itself.
int MoveToTrash(const std::string& Path);
// The trash folder an item would go to (files/ and info/ inside it); empty
// when none can be had. Folders are made on the way.
std::string TrashFolderFor(const std::string& Path);
