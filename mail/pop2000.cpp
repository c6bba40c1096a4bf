#include "mail/pop2000.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "platform/core/random.h"
#include "platform/core/stringlist.h"
#include "platform/core/sysutils.h"

namespace {

const std::string kCRLF = "\r\n";

bool StartsWith(const std::string& Text, const std::string& Start) { return Text.compare(0, Start.size(), Start) == 0; }

// The unit seeds the random generator as it starts.
[[maybe_unused]] const bool kSeeded = (Randomize(), true);

// Every occurrence of What, in any case, replaced by With.
std::string ReplaceAllText(const std::string& Text, const std::string& What, const std::string& With) {
  std::string result;
  size_t at = 0;
  while (at < Text.size()) {
    if (Text.size() - at >= What.size() && SameText(Text.substr(at, What.size()), What)) {
      result += With;
      at += What.size();
    } else {
      result += Text[at++];
    }
  }
  return result;
}

// Word Index (from 0) of Line, blank-separated, as a number; Default where there is none or it is no number.
int Word(const std::string& Line, int Index, int Default) {
  std::istringstream words(Line);
  std::string word;
  for (int i = 0; i <= Index; ++i)
    if (!(words >> word)) return Default;
  return StrToIntDef(word, Default);
}

bool IsAllDigits(const std::string& Text) {
  if (Text.empty()) return false;
  for (unsigned char c : Text)
    if (!std::isdigit(c)) return false;
  return true;
}

}  // namespace

bool Mail2000::IsDottedAddress(const std::string& Host) {
  const size_t last = Host.rfind('.');
  if (last == std::string::npos) return false;
  size_t start = 0;
  for (;;) {
    const size_t dot = Host.find('.', start);
    if (!IsAllDigits(Host.substr(start, dot - start))) return false;
    if (dot == last) return true;
    start = dot + 1;
  }
}

TPOP2000::TPOP2000(TComponent* AOwner) : TComponent(AOwner), talk_(new TSocketTalk(this)) {
  talk_->OnReplyComplete = [](TSocketTalk& Talk) {
    if (Talk.Tag() == popTagProxy) return true;  // whatever the proxy said
    return ((Talk.Tag() >= 2 && Talk.Tag() <= 7) || Talk.Tag() == popTagQuit) && StartsWith(Talk.Reply(), "+OK ");
  };
  talk_->OnData = [](TSocketTalk& Talk, const std::string& Line) {
    // A refusal ends the wait at once; so does a listing's first line that
    // is no "+OK", since no listing follows it.
    if (StartsWith(Line, "-ERR ") || (Talk.Tag() == popTagList && Talk.Reply() == Line && !StartsWith(Line, "+OK")))
      Talk.Reset();
  };
  talk_->OnFailure = [this](TSocketTalk& Talk) {
    Talk.Reset();
    // Past the time-out or a bound the replies are out of step with the requests.
    if (Talk.LastStatus() == kTalkTimedOut || Talk.LastStatus() == ws::WSAEMSGSIZE) CloseConnection();
  };
  talk_->OnDisconnected = [this](TSocketTalk&) { Disconnected(); };
  talk_->OnProgress = [this](TObject*, int Total, int Current) {
    if (OnProgress) OnProgress(this, Total, Current);
  };
}

TPOP2000::~TPOP2000() {
  talk_->OnDisconnected = nullptr;
  talk_->OnFailure = nullptr;
}

void TPOP2000::CloseConnection() {
  if (talk_->Socket().Active()) talk_->Socket().Close();
  Disconnected();
}

void TPOP2000::Abort() {
  talk_->Reset();
  CloseConnection();
}

void TPOP2000::Disconnected() {
  messageCount_ = -1;
  connected_ = false;
  loggedIn_ = false;
  sizes_.clear();
}

void TPOP2000::OpenTo(const std::string& Target, int TargetPort, int Tag, const std::string& Terminator) {
  TClientSocket& socket = talk_->Socket();
  if (Mail2000::IsDottedAddress(Target)) socket.SetAddress(Target);
  else socket.SetHost(Target);
  socket.SetPort(TargetPort);
  talk_->BeginWait(Tag, Terminator);
  socket.Open();
  talk_->WaitReply();
}

bool TPOP2000::Connect() {
  if (connected_ || talk_->Socket().Active() || host_.empty()) return false;
  if (proxyUsage_) {
    const std::string line = ReplaceAllText(
        ReplaceAllText(ReplaceAllText(proxyString_, "%h%", host_), "%p%", IntToStr(port_)), "%u%", userName_);
    OpenTo(proxyHost_, proxyPort_, popTagProxy, {});
    if (talk_->Accepted()) Request(line, kCRLF, popTagGreeting);
  } else {
    OpenTo(host_, port_, popTagGreeting, kCRLF);
  }
  connected_ = talk_->Accepted();
  return connected_;
}

bool TPOP2000::Request(const std::string& Command, const std::string& Terminator, int Tag) {
  talk_->SendCommand(Command, Terminator, Tag);
  talk_->WaitReply();
  return talk_->Accepted();
}

bool TPOP2000::Login() {
  if (!connected_ || !talk_->Socket().Active()) return false;
  if (!Request("USER " + userName_, kCRLF, popTagUser)) return loggedIn_;
  if (!Request("PASS " + password_, kCRLF, popTagPass)) return loggedIn_;
  loggedIn_ = true;
  if (Request("LIST", "\r\n.\r\n", popTagList)) ReadList(talk_->Reply());
  return loggedIn_;
}

// "+OK ..." then "n size" for each message, then ".": the count is the
// number of the last message listed. The sizes are kept for the lines
// listed, never in a table as large as a number the server names.
void TPOP2000::ReadList(const std::string& Reply) {
  TStringList lines;
  lines.SetText(Reply);
  sizes_.clear();
  if (lines.Count() < 3) {
    messageCount_ = 0;
    return;
  }
  messageCount_ = std::max(Word(lines[lines.Count() - 2], 0, -1), -1);
  for (int i = 1; i <= lines.Count() - 2; ++i) {
    const int n = Word(lines[i], 0, 0);
    if (n > 0 && n <= messageCount_) sizes_.emplace_back(n, Word(lines[i], 1, 0));
  }
  std::stable_sort(sizes_.begin(), sizes_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
}

int TPOP2000::MessageSize(int Number) const {
  const auto at = std::lower_bound(sizes_.begin(), sizes_.end(), Number,
                                   [](const std::pair<int, int>& e, int n) { return e.first < n; });
  return at != sizes_.end() && at->first == Number ? at->second : 0;
}

bool TPOP2000::Quit() {
  if (!connected_ || !talk_->Socket().Active()) return false;
  if (!Request("QUIT", kCRLF, popTagQuit)) return false;
  CloseConnection();
  return true;
}
