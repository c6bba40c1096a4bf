#pragma once
// A program's E-mail command run headless: Command opens the send dialog,
// which is closed as a user would once it shows. Returns the files it was
// given, or nothing when no dialog came.

#include <QTimer>

#include <functional>
#include <optional>
#include <string>

#include "mail/smtpemailform.h"
#include "mail/vqsmtpemail.h"

struct TEmailDialogSeen {
  std::string Attachments, Signature, AdvertisementURL;
};

inline std::optional<TEmailDialogSeen> RunEmailCommand(const std::function<void()>& Command) {
  std::optional<TEmailDialogSeen> seen;
  QTimer poll;
  poll.setInterval(20);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    TfrmSMTPEmail* f = TVQSMTPEmail::Running();
    if (!f || !f->Visible() || seen) return;
    seen = TEmailDialogSeen{f->Attachments().Text(), f->Signature, f->AdvertisementURL};
    f->Close();
  });
  poll.start();
  Command();
  return seen;
}
