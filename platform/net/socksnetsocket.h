#pragma once
// Connecting through a SOCKS 4, 4A or 5 proxy: OnSessionConnected is held back
// until the proxy has granted the connection. The SOCKS settings return to
// their defaults after every close, so they are set again before each Connect.

#include "platform/net/customnetsocket.h"
#include "platform/net/socksreplies.h"

enum TSocksAuthentication { socksNoAuthentication, socksAuthenticateUsercode };
enum TSocksAuthState { socksAuthStart, socksAuthSuccess, socksAuthFailure, socksAuthNotRequired };

// The proxy closed the connection before granting it.
enum : int { SOCKS_CLOSED_ERROR = 20014 };

using TSocksErrorEvent = std::function<void(TObject* Sender, int Error, const std::string& Msg)>;
using TSocksAuthStateEvent = std::function<void(TObject* Sender, TSocksAuthState AuthState)>;

template <class G>
class TCustomSocksNetSocketT : public TCustomNetSocketT<G> {
  using Base = TCustomNetSocketT<G>;

public:
  explicit TCustomSocksNetSocketT(TComponent* AOwner);

  virtual void DoSocksConnected(uint16_t Error);
  virtual void SetSocksPort(const std::string& Value);
  virtual void SetSocksServer(const std::string& Value);
  // OnSocksError, then OnSessionConnected with the code, then the socket closes.
  virtual void DoSocksError(int Error, const std::string& Msg);

  void SetDefaults() override;
  void Connect() override;
  void Listen() override;
  void DoSessionConnected(uint16_t Error) override;
  void DoSessionClosed(uint16_t Error) override;
  bool DoDataAvailable(uint16_t Error) override;
  // Bytes that came behind the proxy's reply are served first.
  int GetRcvdCount() override;
  int RecvRaw(char* Buffer, int BufferSize, int Flags) override;

  const std::string& SocksServer() const { return socksServer_; }
  const std::string& SocksPort() const { return socksPort_; }
  const std::string& SocksLevel() const { return socksLevel_; }
  // "4", "4A" (also "4a") or "5".
  void SetSocksLevel(const std::string& Value);
  const std::string& SocksUsercode() const { return socksUsercode_; }
  void SetSocksUsercode(const std::string& Value) { socksUsercode_ = Value; }
  const std::string& SocksPassword() const { return socksPassword_; }
  void SetSocksPassword(const std::string& Value) { socksPassword_ = Value; }
  TSocksAuthentication SocksAuthentication() const { return socksAuthentication_; }
  void SetSocksAuthentication(TSocksAuthentication Value) { socksAuthentication_ = Value; }

  TSocksErrorEvent OnSocksError;
  TSessionConnected OnSocksConnected;
  TSocksAuthStateEvent OnSocksAuthState;

protected:
  // 0 none, 1 greeting or SOCKS 4 request sent, 2 authenticating, 3 connect request sent.
  uint8_t SocksState() const { return socksState_; }

private:
  void SetSocksDefaults();
  void SendRequest(const std::string& Bytes);
  void SendConnectRequest();
  void SendAuthentication();
  void DoAuthState(TSocksAuthState State);
  // Reads what the proxy sent into the reply buffer, up to Want bytes in all; false on a read failure.
  bool CollectReply(int Want);
  void OnGreetingReply();
  void OnAuthenticationReply();
  void OnSocks4Reply();
  void OnSocks5Reply();
  // Goes on as the connect request's reply says: waits, connects or fails.
  void Conclude(const TSocksReply& Reply);
  void Granted(int ReplyLength);

  uint8_t socksState_ = 0;
  std::string socksServer_;
  std::string socksLevel_ = "5";
  std::string socksPort_;
  bool socksPortAssigned_ = false;
  bool socksServerAssigned_ = false;
  std::string socksUsercode_;
  std::string socksPassword_;
  TSocksAuthentication socksAuthentication_ = socksNoAuthentication;
  uint8_t requestedMethod_ = 0;
  // The longest reply (SOCKS 5 with a bound name of 255 bytes: 262) and what came behind it.
  char reply_[512] = {};
  int replyCount_ = 0;
  int pendingCount_ = 0;
  int pendingPos_ = 0;
  uint16_t targetPort_ = 0;
};

extern template class TCustomSocksNetSocketT<TNetSocketGeneration>;
extern template class TCustomSocksNetSocketT<TUNetSocketGeneration>;
