#pragma once
// Line mode (received data delivered one line at a time, with optional echo
// and editing) and the message-pumping wait for a flag.

#include "platform/net/socksnetsocket.h"

template <class G>
class TCustomLineNetSocketT : public TCustomSocksNetSocketT<G> {
  using Base = TCustomSocksNetSocketT<G>;

public:
  using Base::Base;

  virtual void SetLineMode(bool Value);
  // Newer generation: backspace and tab editing of the bytes from Start on, with echo.
  void EditLine(size_t Start) requires(!G::kOlder);

  void WndProc(TMessage& Msg) override;
  // In line mode: the current line's length, 0 without one.
  int GetRcvdCount() override;
  // In line mode serves the current line, terminator included; outside it
  // the bytes left in the line buffer come first.
  int RecvRaw(char* Buffer, int BufferSize, int Flags) override;
  bool DoDataAvailable(uint16_t Error) override;
  // Offers a partial last line before the session-closed event.
  void DoSessionClosed(uint16_t Error) override;

  bool LineMode() const { return lineMode_; }
  const std::string& LineEnd() const { return lineEnd_; }
  void SetLineEnd(const std::string& Value) { lineEnd_ = Value; }
  bool LineEcho() const requires(!G::kOlder) { return lineEcho_; }
  void SetLineEcho(bool Value) requires(!G::kOlder) { lineEcho_ = Value; }
  bool LineEdit() const requires(!G::kOlder) { return lineEdit_; }
  void SetLineEdit(bool Value) requires(!G::kOlder) { lineEdit_ = Value; }

private:
  bool LineModeActive() const { return lineMode_ && !lineEnd_.empty() && this->SocksState() == 0; }
  // Offers every complete line from Start on, each at most once.
  void DeliverLines(size_t Start);
  // Fires OnDataAvailable for the current line; drops it when the handler left it.
  void OfferLine(size_t Length);

  std::string lineBuffer_;
  std::string lineEnd_ = "\r\n";
  bool lineMode_ = false;
  size_t lineLength_ = 0;
  bool lineReceived_ = false;
  bool lineEcho_ = false;
  bool lineEdit_ = false;
};

enum : int { WAIT_TIMED_OUT_ERROR = 12001 };

template <class G>
class TCustomSyncNetSocketT : public TCustomLineNetSocketT<G> {
  using Base = TCustomLineNetSocketT<G>;

public:
  using Base::Base;

  // done := false, Proc (when given), then WaitUntilReady.
  virtual int RunAndWait(bool& Done, const std::function<void()>& Proc);
  // Pumps messages until Done; 12001 when the time-out passes (above 0) or
  // the application ends. 0 when Done was set.
  virtual int WaitUntilReady(bool& Done);

  int Timeout() const { return timeout_; }
  void SetTimeout(int Milliseconds) { timeout_ = Milliseconds; }

private:
  int timeout_ = 0;
};

extern template class TCustomLineNetSocketT<TNetSocketGeneration>;
extern template class TCustomLineNetSocketT<TUNetSocketGeneration>;
extern template class TCustomSyncNetSocketT<TNetSocketGeneration>;
extern template class TCustomSyncNetSocketT<TUNetSocketGeneration>;
