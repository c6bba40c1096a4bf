/*
 * Builds the advertisement as plain text from a table of lines, adding a line feed after each
 * entry, so the empty first entry becomes the leading line feed and spaces indent the addresses.
 */
#include "mail/advertisingfooter.h"

#include "appcore/weblinks.h"

std::string AdvertisingFooter() {
  const std::string lines[] = {
      "",
      "This Email was sent using Tavrin Lumora",
      "A Really Cool Image Viewer, Mailer, Thumbnailer, FTP",
      "Wizard and more ...",
      "",
      " >>> Download it Now and Get more Cool Software:",
      std::string(13, ' ') + kMakerUrl,
      "",
      " >>> Get all of our Software FREE when you",
      std::string("      Host your Website at ") + kHostingSiteName + " !",
      std::string(12, ' ') + kHostingUrl,
  };
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}
