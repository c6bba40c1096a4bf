/*
 * Maps a recipient's numeric outcome to the sentence shown for it, first by a fixed table and
 * then, for a code the table lacks, by a general text that keeps the number.
 */
#include "mail/sendoutcome.h"

#include "platform/core/sysutils.h"

std::string SendOutcomeText(int Err) {
  switch (Err) {
    case 0: return "Delivered and available to the recipient!";
    case 550: return "Failed: Mailbox unavailable";
    case 551: return "Failed: User not local";
    case 552: return "Failed: Exceeded storage allocation";
    case 554: return "Failed: Transaction failed";
    case -1: return "Failed: Invalid DNS";
    case -2: return "Failed: Time Out - Recipient's SMTP Server didn't respond";
    case -3: return "Failed: Could not perform the OPEN command";
    case -4: return "Failed: Could not perform the RCPT command";
    case -5: return "Failed: Could not perform the MAILFROM command";
    case -6: return "Failed: Could not perform the QUIT command";
    case -7: return "Failed: Could not perform the DATA command";
    case -8: return "Failed: Aborted by user";
    case -9: return "Failed: DNS Server not responding";
  }
  // The sign picks the wording: 421 is reported as an error of the recipient's server, -10 as a
  // plain "Failed: Error -10".
  if (Err > 0) return Format("Failed: Recipient's  SMTP server returned error %d", Err);
  return Format("Failed: Error %d", Err);
}
