// The request names that the upload dialog prints for a failed request.

#include "ftp/ftpclient.h"

// Turns a request number into its name by indexing a table, so the names must stand in the order
// of the request constants. The static_assert catches a missing or extra entry, but not two
// swapped ones. Numbers outside the table give an empty string.
std::string FtpRequestName(int Request) {
  static const char* const kNames[] = {
      "None", "OpenAsync", "UserAsync", "PassAsync", "CwdAsync", "ConnectAsync", "ReceiveAsync", "DirAsync", "LsAsync",
      "PortAsync", "GetAsync", "ftpDirectoryAsync", "ListAsync", "SystemAsync", "SystAsync", "QuitAsync", "SizeAsync",
      "PutAsync", "AppendAsync", "FileSizeAsync", "RqAbort", "MkdAsync", "RmdAsync", "RenameAsync", "DeleAsync",
      "RenAsync", "RenToAsync", "RenFromAsync", "DeleteAsync", "MkdirAsync", "RmdirAsync", "PwdAsync", "QuoteAsync",
      "CDupAsync", "DoQuoteAsync", "TransmitAsync", "TypeSetAsync", "RestAsync", "RestGetAsync", "RestartGetAsync",
      "RestPutAsync", "RestartPutAsync"};
  static_assert(std::size(kNames) == ftpRestartPutAsync + 1);
  return Request >= 0 && Request < static_cast<int>(std::size(kNames)) ? kNames[Request] : "";
}
