#pragma once
// The drive the disks of a spanned archive go in, one at a time: where the
// archive's part lies on the disk now in it, the disk's label and space.
// A removable drive of this system is a mounted volume; folders can stand in
// for its disks, as they do in tests.

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

class TSpanDrive {
public:
  virtual ~TSpanDrive() = default;
  // The drive as the prompts name it.
  virtual std::string Name() const = 0;
  // Where the archive's part is on the disk now in the drive; empty when
  // the drive holds no disk.
  virtual std::string PartPath() = 0;
  virtual std::string Label() = 0;
  virtual bool SetLabel(const std::string& Label, std::string& Error) = 0;
  // Free and total bytes of the disk now in the drive.
  virtual bool Space(int64_t& Free, int64_t& Total) = 0;
  // The user has answered a prompt to change the disk.
  virtual void DiskChanged() {}
};

// The disk number of a label "PKBACK# nnn", from 1; 0 for any other label.
int BackupDiskNumber(const std::string& Label);
std::string BackupLabel(int Disk);

// The removable volume that the archive's folder is on. A disk changed in
// may come up mounted at another folder (desktops mount media under their
// labels): then the removable volume mounted since the prompt is taken.
class TRemovableDrive : public TSpanDrive {
public:
  explicit TRemovableDrive(const std::string& ArchivePath);
  std::string Name() const override { return root_; }
  std::string PartPath() override;
  std::string Label() override;
  bool SetLabel(const std::string& Label, std::string& Error) override;
  bool Space(int64_t& Free, int64_t& Total) override;
  void DiskChanged() override;

private:
  std::string root_;  // the volume's mount folder
  std::string relative_;  // the archive's path below it
  std::set<std::string> removableRoots_;  // as last seen
};

// Folders standing in for the disks of one drive: the disk in the drive is
// the one last inserted. Each keeps its label in a file of its own; a
// capacity, when given, stands in for the folder's free space.
class TFolderDrive : public TSpanDrive {
public:
  TFolderDrive(std::vector<std::string> Folders, std::string PartName);
  std::string Name() const override { return "stand-in drive"; }
  std::string PartPath() override;
  std::string Label() override;
  bool SetLabel(const std::string& Label, std::string& Error) override;
  bool Space(int64_t& Free, int64_t& Total) override;

  // Index into the folders; -1 takes the disk out.
  void Insert(int Index) { inserted_ = Index; }
  int Inserted() const { return inserted_; }
  int Count() const { return static_cast<int>(folders_.size()); }
  void SetCapacity(int64_t Bytes) { capacity_ = Bytes; }

private:
  const std::string* Folder() const;

  std::vector<std::string> folders_;
  std::string partName_;
  int inserted_ = 0;
  int64_t capacity_ = 0;
};

// The archive's volume as a drive when it is removable; nullptr else.
std::unique_ptr<TSpanDrive> RemovableDriveOf(const std::string& ArchivePath);
