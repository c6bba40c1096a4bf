#pragma once
// Value lists carried by the scanner parameter record: one block of
// Count x ItemSize bytes, and for the typed lists a range with a step and a
// current value.

#include <cstdint>
#include <vector>

class TRsList {
public:
  explicit TRsList(int32_t ItemSize);
  virtual ~TRsList() = default;
  TRsList(const TRsList&) = delete;
  TRsList& operator=(const TRsList&) = delete;

  int32_t Count() const { return count_; }
  int32_t ItemSize() const { return itemSize_; }
  // Bit 0 is set by every change and cleared by Clear.
  uint8_t ChangedFlags() const { return changed_; }
  uint8_t* Data() { return data_.data(); }
  const uint8_t* Data() const { return data_.data(); }

  // Keeps the leading items; new items are zero. Raises ERangeError when negative.
  virtual void SetCount(int32_t NewCount);
  // An index outside 0 .. Count - 1 is ignored.
  virtual void Delete(int32_t Index);
  virtual void Clear();
  virtual void Assign(const TRsList& Source);

protected:
  int32_t itemSize_;

private:
  void Resize(int32_t NewCount);

  int32_t count_ = 0;
  uint8_t changed_ = 0;
  std::vector<uint8_t> data_;
};

// A list of T with a range: cleared to item size sizeof(T) and zero bounds;
// Assign copies the bounds from a list of the same kind.
template <class T>
class TRsRangeList : public TRsList {
public:
  TRsRangeList() : TRsList(sizeof(T)) {}

  void Clear() override {
    TRsList::Clear();
    itemSize_ = sizeof(T);
    LowerBound = UpperBound = Step = CurrentValue = T{};
  }

  void Assign(const TRsList& Source) override {
    TRsList::Assign(Source);
    if (auto* list = dynamic_cast<const TRsRangeList*>(&Source)) {
      LowerBound = list->LowerBound;
      UpperBound = list->UpperBound;
      Step = list->Step;
      CurrentValue = list->CurrentValue;
    }
  }

  T LowerBound{}, UpperBound{}, Step{}, CurrentValue{};
};

using TRsIntegerList = TRsRangeList<int32_t>;
using TRsDoubleList = TRsRangeList<double>;
