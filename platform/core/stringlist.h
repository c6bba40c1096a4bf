#pragma once
// The class library's string list: strings with an object each, optionally
// sorted, with name=value lines, text and comma-text forms, and change events.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/object.h"

class TStream;

enum TDuplicates { dupIgnore, dupAccept, dupError };

class TStringList;
// Negative, zero or positive as the string at Index1 sorts before, with or after Index2.
using TStringListSortCompare = std::function<int(TStringList& List, int Index1, int Index2)>;

class TStringList : public TPersistent {
public:
  TStringList() = default;
  ~TStringList() override;
  TStringList(const TStringList&) = delete;
  TStringList& operator=(const TStringList&) = delete;

  // Index errors raise EStringListError "List index out of bounds (%d)"; an
  // operation that places a string on a sorted list raises EStringListError.
  int Add(const std::string& S);
  // On a sorted list with dupIgnore an existing equal string keeps its object
  // and AObject is not taken over (not even with OwnsObjects).
  int AddObject(const std::string& S, TObject* AObject);
  void Insert(int Index, const std::string& S);
  void InsertObject(int Index, const std::string& S, TObject* AObject);
  void Delete(int Index);
  void Clear();
  int Count() const { return static_cast<int>(items_.size()); }

  const std::string& Strings(int Index) const;
  void SetStrings(int Index, const std::string& S);
  const std::string& operator[](int Index) const { return Strings(Index); }
  TObject* Objects(int Index) const;
  // With OwnsObjects the object replaced is freed.
  void SetObjects(int Index, TObject* AObject);

  int IndexOf(const std::string& S) const;
  int IndexOfName(const std::string& Name) const;
  // The part before the first '=', "" for a line without one.
  std::string Names(int Index) const;
  std::string Values(const std::string& Name) const;
  // Replaces the line of Name (or adds one); an empty Value deletes the line.
  void SetValues(const std::string& Name, const std::string& Value);

  // Every line followed by "\n". SetText accepts LF, CRLF and CR.
  std::string Text() const;
  void SetText(const std::string& Value);
  std::string CommaText() const;
  void SetCommaText(const std::string& Value);

  bool Sorted() const { return sorted_; }
  void SetSorted(bool Value);
  TDuplicates Duplicates() const { return duplicates_; }
  void SetDuplicates(TDuplicates Value) { duplicates_ = Value; }
  bool CaseSensitive() const { return caseSensitive_; }
  void SetCaseSensitive(bool Value);
  bool OwnsObjects() const { return ownsObjects_; }
  void SetOwnsObjects(bool Value) { ownsObjects_ = Value; }

  // Binary search of a sorted list: true when S is there, Index the first
  // position whose string is not before S.
  bool Find(const std::string& S, int& Index) const;
  void Sort();
  // Sorts an unsorted list by Compare, which sees the list as it was before the sort.
  void CustomSort(const TStringListSortCompare& Compare);
  void Exchange(int Index1, int Index2);
  void Move(int CurIndex, int NewIndex);

  // OnChanging and OnChange fire once for the outermost pair.
  void BeginUpdate();
  void EndUpdate();
  TNotifyEvent OnChange;
  TNotifyEvent OnChanging;

  // Reads from the current position to the end.
  void LoadFromStream(TStream& Stream);
  void SaveToStream(TStream& Stream) const;
  void LoadFromFile(const std::string& FileName);
  void SaveToFile(const std::string& FileName) const;

  // Copies the strings and their objects; a list that owns its objects does
  // not take over another list's objects, so they are left out.
  void Assign(const TPersistent& Source) override;

private:
  struct Item {
    std::string text;
    TObject* object = nullptr;
  };

  int CompareStrings(const std::string& a, const std::string& b) const;
  void CheckIndex(int Index) const;
  void CheckNotSorted() const;
  void InsertItem(int Index, const std::string& S, TObject* AObject);
  void SortItems(const TStringListSortCompare& Compare);
  void FreeObject(TObject* AObject);
  void Changing();
  void Changed();

  std::vector<Item> items_;
  bool sorted_ = false;
  bool caseSensitive_ = false;
  bool ownsObjects_ = false;
  TDuplicates duplicates_ = dupIgnore;
  int updateCount_ = 0;
};
