// What a DNS server (or anyone who can reach the query's port) sends back to
// the MX query: the decoder must end on every datagram, read nothing outside
// it and keep its tables in range.

#include <cstdint>

#include "mail/dnsanswer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kDnsAnswerSize) size = kDnsAnswerSize;  // the socket reads no more
  TDnsAnswer answer;
  if (DecodeDnsAnswer(data, size, answer) == TDnsDecode::NotAnAnswer) return 0;
  if (answer.MXCount > kDnsMaxRecords || answer.ACount > kDnsMaxRecords) __builtin_trap();
  for (int i = 0; i < kDnsMaxRecords; ++i) {
    const int index = answer.ListIndex[i];
    if (answer.AnswerType[i] == kDnsTypeMX && index >= answer.MXCount) __builtin_trap();
    if (answer.AnswerType[i] == kDnsTypeA && index >= answer.ACount) __builtin_trap();
    // However its pointers run, a name stays within a name's length.
    if (answer.AnswerName[i].size() > kDnsMaxName || answer.MXExchange[i].size() > kDnsMaxName) __builtin_trap();
  }
  return 0;
}
