#pragma once
// TVQSMTPEmail: what both programs call to send files by e-mail. The caller
// fills Attachments with full paths, sets the signature and the advertising
// link, and calls Execute, which shows the send dialog.

#include <string>

#include "platform/core/component.h"
#include "platform/core/stringlist.h"

class TfrmSMTPEmail;

class TVQSMTPEmail : public TComponent {
public:
  explicit TVQSMTPEmail(TComponent* AOwner) : TComponent(AOwner) {}

  TStringList Attachments;
  const std::string& Signature() const { return signature_; }
  void SetSignature(const std::string& Value) { signature_ = Value; }
  const std::string& AdvertisementURL() const { return advertisementURL_; }
  void SetAdvertisementURL(const std::string& Value) { advertisementURL_ = Value; }

  void Execute();

  // Tests reach the dialog while it is shown.
  static TfrmSMTPEmail* Running();

private:
  std::string signature_, advertisementURL_;
};
