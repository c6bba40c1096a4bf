#pragma once
// The answer of a DNS server to an MX query, decoded from the datagram into
// fixed tables, as the delivery sessions read it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

constexpr int kDnsMaxRecords = 50;
constexpr int kDnsAnswerSize = 512;  // the most a UDP answer carries
constexpr size_t kDnsMaxName = 255;

enum : uint16_t { kDnsTypeA = 1, kDnsTypeCNAME = 5, kDnsTypeMX = 15, kDnsClassIN = 1 };

struct TDnsAnswer {
  uint16_t Id = 0;
  uint8_t ResponseCode = 0, OpCode = 0;
  bool Authoritative = false, Truncated = false, RecursionAvailable = false;
  uint16_t QuestionCount = 0, AnswerCount = 0, AuthorityCount = 0, AdditionalCount = 0;

  std::string QuestionName;
  uint16_t QuestionType = 0, QuestionClass = 0;

  // Answer records 0..49; ListIndex is the position in the MX or address table, -1 for other types.
  std::array<std::string, kDnsMaxRecords> AnswerName;
  std::array<uint16_t, kDnsMaxRecords> AnswerType{}, AnswerClass{};
  std::array<uint32_t, kDnsMaxRecords> AnswerTTL{};
  std::array<int, kDnsMaxRecords> ListIndex{};

  int MXCount = 0;
  std::array<uint16_t, kDnsMaxRecords> MXPreference{};
  std::array<std::string, kDnsMaxRecords> MXExchange;

  int ACount = 0;
  std::array<uint32_t, kDnsMaxRecords> Address{};  // IPv4, network byte order
};

enum class TDnsDecode {
  NotAnAnswer,  // shorter than a header, or not a response: no answer at all
  Decoded,      // records that ran past the datagram's end are left out
  Malformed,    // a compression pointer that loops or points forward, a name over 255 bytes
};

TDnsDecode DecodeDnsAnswer(const uint8_t* Data, size_t Length, TDnsAnswer& Answer);
