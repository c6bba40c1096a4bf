#pragma once
// Volume labels and free space of mounted volumes. A label is read where
// udev keeps it (/dev/disk/by-label), else from the device by blkid; it is
// set by the file system's own labelling tool (fatlabel, exfatlabel,
// e2label), run without a shell. The device is the mount table's source of
// the volume, so a test's mount table (LUMORA_MOUNTINFO) may name an image
// file.

#include <cstdint>
#include <string>

// The label of the volume that holds Path; empty when it has none or none can be read.
std::string VolumeLabel(const std::string& Path);
// False, with the reason in Error, when the volume's file system cannot be
// labelled here, its tool is missing or refuses (labelling a device takes
// the right to write it).
bool SetVolumeLabel(const std::string& Path, const std::string& Label, std::string& Error);
// Free bytes (for an unprivileged user) and total bytes of the file system holding Path.
bool VolumeSpace(const std::string& Path, int64_t& Free, int64_t& Total);
