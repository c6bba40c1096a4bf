/*
 * Puts a line buffer between the socket and its reader, and adds a wait that pumps messages until
 * a flag is set. In line mode, arriving bytes are moved from the base socket into lineBuffer_,
 * searched for lineEnd_, and each line found is announced through the base class's data event. The
 * handler then reads through the RecvRaw override, which serves that line and not the socket.
 * lineLength_ and lineReceived_ describe the line on offer, which is at the front of the buffer.
 * Handlers may destroy the socket, so the alive token is checked after each event before members
 * are touched again.
 */
#include "platform/net/linenetsocket.h"

#include <algorithm>
#include <cstring>

#include "platform/core/sysutils.h"
#include "platform/gui/window/application.h"
#include "platform/gui/window/messageloop.h"
#include "platform/net/socketgeneration.h"

// ---- line mode ----

template <class G>
void TCustomLineNetSocketT<G>::SetLineMode(bool Value) {
  lineMode_ = Value;
  // What is already buffered is offered again from the message loop.
  if constexpr (!G::kOlder)
    if (!lineBuffer_.empty() || lineReceived_) PostMessage(this->window_, WM_TRIGGER_DATA_AVAILABLE, 0, 0);
}

template <class G>
void TCustomLineNetSocketT<G>::WndProc(TMessage& Msg) {
  if (G::kOlder || Msg.Msg != WM_TRIGGER_DATA_AVAILABLE) return Base::WndProc(Msg);
  try {
    // Line mode rescans from 0, because buffered bytes may never have been searched with it on.
    // With the mode off, the base event lets the handler fetch the leftovers through RecvRaw.
    if (LineModeActive()) DeliverLines(0);
    else if (!lineBuffer_.empty()) Base::DoDataAvailable(0);
  } catch (const Exception& E) {
    this->HandleBgException(E);
  }
}

template <class G>
int TCustomLineNetSocketT<G>::GetRcvdCount() {
  if (LineModeActive()) return lineReceived_ ? static_cast<int>(lineLength_) : 0;
  if (!lineMode_ && !lineBuffer_.empty()) return static_cast<int>(lineBuffer_.size());
  return Base::GetRcvdCount();
}

template <class G>
int TCustomLineNetSocketT<G>::RecvRaw(char* Buffer, int BufferSize, int Flags) {
  const bool fromLine = LineModeActive() && lineReceived_;
  const bool leftOver = !lineMode_ && !lineBuffer_.empty();
  if (!fromLine && !leftOver) {
    if (LineModeActive()) {
      // Between lines there is nothing to hand out; the socket is read into the buffer.
      this->Ws().WSASetLastError(ws::WSAEWOULDBLOCK);
      return -1;
    }
    return Base::RecvRaw(Buffer, BufferSize, Flags);
  }
  // A read in line mode stops at the end of the current line, even when later lines are already
  // buffered.
  const size_t available = fromLine ? lineLength_ : lineBuffer_.size();
  const size_t n = std::min(available, static_cast<size_t>(std::max(BufferSize, 0)));
  std::memcpy(Buffer, lineBuffer_.data(), n);
  if (!(Flags & MSG_PEEK)) {
    lineBuffer_.erase(0, n);
    if (fromLine) {
      // A short read keeps the line on offer: 2 bytes taken from a 5-byte line leave lineLength_
      // at 3. Peeking changes neither the buffer nor these fields.
      lineLength_ -= n;
      lineReceived_ = lineLength_ > 0;
    }
  }
  if (n > 0) this->NoteRead();
  return static_cast<int>(n);
}

template <class G>
bool TCustomLineNetSocketT<G>::DoDataAvailable(uint16_t Error) {
  if (!LineModeActive()) return Base::DoDataAvailable(Error);
  const int waiting = Base::GetRcvdCount();
  if (waiting <= 0) return true;
  std::string chunk(static_cast<size_t>(waiting), '\0');
  // The base versions are called explicitly, since this class's overrides would answer from the
  // line buffer.
  const int n = Base::RecvRaw(chunk.data(), waiting, 0);
  if (n <= 0) return true;
  chunk.resize(static_cast<size_t>(n));
  size_t start = lineBuffer_.size();
  lineBuffer_ += chunk;
  if constexpr (!G::kOlder) {
    // EditLine sends its own echo, so the raw chunk is echoed only when editing is off.
    if (lineEdit_) EditLine(start);
    else if (lineEcho_) this->SendStr(chunk);
  }
  // Backspaces can leave the buffer shorter than it was before the chunk, so start is clamped.
  start = std::min(start, lineBuffer_.size());
  // The search backs up by the terminator's length to catch one split across reads: with "abc\r"
  // buffered and "\n" arriving, start is 4, the search begins at 2 and the match is at 3.
  DeliverLines(start >= lineEnd_.size() ? start - lineEnd_.size() : 0);
  return true;
}

template <class G>
void TCustomLineNetSocketT<G>::DeliverLines(size_t Start) {
  const auto alive = this->AliveToken();
  while (LineModeActive() && !lineReceived_) {
    const size_t pos = lineBuffer_.find(lineEnd_, Start);
    if (pos == std::string::npos) return;
    OfferLine(pos + lineEnd_.size());
    if (!*alive) return;
    // The delivered line is gone from the front, so the old offset no longer fits the buffer.
    Start = 0;
  }
}

template <class G>
void TCustomLineNetSocketT<G>::OfferLine(size_t Length) {
  const auto alive = this->AliveToken();
  lineLength_ = Length;
  lineReceived_ = true;
  // Offered while the handler takes something of it; what it leaves is dropped.
  while (lineReceived_ && lineMode_) {
    // A handler that takes 4 bytes per event is offered a 10-byte line at 10, 6 and 2 bytes. An
    // event that takes nothing ends the loop, which would otherwise spin.
    const size_t before = lineLength_;
    Base::DoDataAvailable(0);
    if (!*alive) return;
    if (lineLength_ == before) break;
  }
  if (lineReceived_) {
    lineBuffer_.erase(0, std::min(lineLength_, lineBuffer_.size()));
    lineLength_ = 0;
    lineReceived_ = false;
  }
}

template <class G>
void TCustomLineNetSocketT<G>::DoSessionClosed(uint16_t Error) {
  const auto alive = this->AliveToken();
  // When lineReceived_ is set, a line is already on offer further up the call stack, so no second
  // offer is nested inside it.
  if (lineMode_ && !lineBuffer_.empty() && !lineReceived_) {
    OfferLine(lineBuffer_.size());
    if (!*alive) return;
  }
  std::string().swap(lineBuffer_);
  lineLength_ = 0;
  lineReceived_ = false;
  Base::DoSessionClosed(Error);
}

template <class G>
void TCustomLineNetSocketT<G>::EditLine(size_t Start) requires(!G::kOlder) {
  // Bytes before Start were edited on arrival and are copied unchanged, yet a backspace may still
  // remove them: "ab" followed by "\bc" becomes "ac".
  std::string edited = lineBuffer_.substr(0, Start);
  std::string echo;
  for (size_t i = Start; i < lineBuffer_.size(); ++i) {
    const char c = lineBuffer_[i];
    if (c == '\b') {
      if (edited.empty()) continue;
      edited.pop_back();
      // Steps back, overwrites the character with a space and steps back again.
      echo += "\b \b";
    } else if (c == '\t') {
      // A tab adds at least one space and pads to the next multiple of 8: from length 3 it adds 5,
      // from length 8 it adds 8.
      do {
        edited += ' ';
        echo += ' ';
      } while (edited.size() % 8 != 0);
    } else {
      edited += c;
      echo += c;
    }
  }
  lineBuffer_ = std::move(edited);
  if (lineEcho_ && !echo.empty()) this->SendStr(echo);
}

// ---- wait ----

template <class G>
int TCustomSyncNetSocketT<G>::RunAndWait(bool& Done, const std::function<void()>& Proc) {
  // Cleared before Proc runs, so a completion that Proc signals at once is not lost.
  Done = false;
  if (Proc) Proc();
  return WaitUntilReady(Done);
}

template <class G>
int TCustomSyncNetSocketT<G>::WaitUntilReady(bool& Done) {
  const uint32_t deadline = GetTickCount() + static_cast<uint32_t>(timeout_);
  while (!Done) {
    // The signed difference stays right when the tick counter wraps, as long as the span fits in
    // 31 bits.
    const int32_t left = static_cast<int32_t>(deadline - GetTickCount());
    if (timeout_ > 0 && left <= 0) return WAIT_TIMED_OUT_ERROR;
    if ((Application && Application->Terminated()) || (!G::kOlder && this->Terminated())) return WAIT_TIMED_OUT_ERROR;
    // Only a message sets Done: sleeping until the next one keeps the core free.
    WaitForNextMessage(timeout_ > 0 ? static_cast<uint32_t>(left) : UINT32_MAX);
  }
  return 0;
}

template class TCustomLineNetSocketT<TNetSocketGeneration>;
template class TCustomLineNetSocketT<TUNetSocketGeneration>;
template class TCustomSyncNetSocketT<TNetSocketGeneration>;
template class TCustomSyncNetSocketT<TUNetSocketGeneration>;
