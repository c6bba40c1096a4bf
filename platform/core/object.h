#pragma once
// Root of the class hierarchy and the event shapes every component uses.

#include <functional>

class TObject {
public:
  TObject() = default;
  TObject(const TObject&) = default;
  TObject& operator=(const TObject&) = default;
  virtual ~TObject() = default;
};

// A method pointer of one parameter, the sender.
using TNotifyEvent = std::function<void(TObject* Sender)>;

// Objects that can copy their state from another of a compatible class.
class TPersistent : public TObject {
public:
  // Raises EConvertError when Source cannot be assigned to this class.
  virtual void Assign(const TPersistent& Source);
};
