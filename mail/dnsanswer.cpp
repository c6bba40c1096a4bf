#include "mail/dnsanswer.h"

#include <cstring>

namespace {

enum class TRead { Ok, PastEnd, Malformed };

class TAnswerReader {
public:
  TAnswerReader(const uint8_t* Data, size_t Length) : data_(Data), length_(Length) {}

  bool Fits(size_t At, size_t Count) const { return At <= length_ && Count <= length_ - At; }
  uint16_t Word(size_t At) const { return static_cast<uint16_t>(data_[At] << 8 | data_[At + 1]); }
  const uint8_t* Bytes(size_t At) const { return data_ + At; }
  uint32_t Long(size_t At) const { return static_cast<uint32_t>(Word(At)) << 16 | Word(At + 2); }

  // The name at At; At moves past it (past its zero byte or its first
  // pointer). A pointer must lead back before itself, and what follows it
  // must end before the pointer: so every jump lands lower than the last
  // and a chain of pointers cannot go round. Pointers may still visit the
  // same bytes again: a name longer than any name may be is malformed too.
  TRead Name(size_t& At, std::string& Name) const {
    Name.clear();
    const TRead read = ReadName(At, Name);
    if (read != TRead::Ok) Name.clear();
    return read;
  }

private:
  TRead ReadName(size_t& At, std::string& Name) const {
    size_t pos = At, limit = length_;
    bool jumped = false;
    for (;;) {
      if (pos >= limit) return limit == length_ ? TRead::PastEnd : TRead::Malformed;
      const uint8_t len = data_[pos];
      if (len == 0) {
        if (!jumped) At = pos + 1;
        return TRead::Ok;
      }
      if (len >= 192) {
        if (pos + 1 >= limit) return limit == length_ ? TRead::PastEnd : TRead::Malformed;
        const size_t target = static_cast<size_t>(len & 0x3F) << 8 | data_[pos + 1];
        if (target >= pos) return TRead::Malformed;
        if (!jumped) At = pos + 2;
        jumped = true;
        limit = pos;
        pos = target;
        continue;
      }
      if (len >= limit - pos) return limit == length_ ? TRead::PastEnd : TRead::Malformed;
      Name.append(reinterpret_cast<const char*>(data_ + pos + 1), len);
      pos += 1 + len;
      if (pos < limit && data_[pos] != 0) Name += '.';
      if (Name.size() > kDnsMaxName) return TRead::Malformed;
    }
  }

  const uint8_t* data_;
  size_t length_;
};

// One answer record at At into slot D; At moves to the next record. False,
// with nothing stored, when the record does not fit or is malformed (Result
// tells which).
bool DecodeRecord(const TAnswerReader& In, size_t& At, int D, TDnsAnswer& A, TDnsDecode& Result) {
  std::string name;
  const TRead read = In.Name(At, name);
  if (read != TRead::Ok) {
    if (read == TRead::Malformed) Result = TDnsDecode::Malformed;
    return false;
  }
  if (!In.Fits(At, 10)) return false;
  const size_t dataLength = In.Word(At + 8);
  const size_t data = At + 10;
  if (!In.Fits(data, dataLength)) return false;
  A.AnswerName[D] = std::move(name);
  A.AnswerType[D] = In.Word(At);
  A.AnswerClass[D] = In.Word(At + 2);
  A.AnswerTTL[D] = In.Long(At + 4);
  At = data + dataLength;
  A.ListIndex[D] = -1;
  if (A.AnswerType[D] == kDnsTypeA && dataLength == 4 && A.ACount < kDnsMaxRecords) {
    std::memcpy(&A.Address[A.ACount], In.Bytes(data), 4);  // kept as it came: network order
    A.ListIndex[D] = A.ACount++;
  } else if (A.AnswerType[D] == kDnsTypeMX && dataLength >= 3 && A.MXCount < kDnsMaxRecords) {
    size_t exchange = data + 2;
    std::string host;
    const TRead exchangeRead = In.Name(exchange, host);
    if (exchangeRead == TRead::Malformed) Result = TDnsDecode::Malformed;
    if (exchangeRead != TRead::Ok || exchange > At) return false;
    A.MXPreference[A.MXCount] = In.Word(data);
    A.MXExchange[A.MXCount] = std::move(host);
    A.ListIndex[D] = A.MXCount++;
  }
  return true;
}

}  // namespace

TDnsDecode DecodeDnsAnswer(const uint8_t* Data, size_t Length, TDnsAnswer& A) {
  if (Length < 12 || !(Data[2] & 0x80)) return TDnsDecode::NotAnAnswer;
  const TAnswerReader in(Data, Length);
  A = TDnsAnswer{};
  A.Id = in.Word(0);
  A.OpCode = (Data[2] >> 3) & 0x0F;
  A.Authoritative = Data[2] & 0x04;
  A.Truncated = Data[2] & 0x02;
  A.RecursionAvailable = Data[3] & 0x80;
  A.ResponseCode = Data[3] & 0x0F;
  A.QuestionCount = in.Word(4);
  A.AnswerCount = in.Word(6);
  A.AuthorityCount = in.Word(8);
  A.AdditionalCount = in.Word(10);

  size_t at = 12;
  if (A.QuestionCount != 0) {
    const TRead read = in.Name(at, A.QuestionName);
    if (read != TRead::Ok || !in.Fits(at, 4)) {
      A.QuestionName.clear();
      return read == TRead::Malformed ? TDnsDecode::Malformed : TDnsDecode::Decoded;
    }
    A.QuestionType = in.Word(at);
    A.QuestionClass = in.Word(at + 2);
    at += 4;
  }

  TDnsDecode result = TDnsDecode::Decoded;
  const int records = A.AnswerCount < kDnsMaxRecords ? A.AnswerCount : kDnsMaxRecords;
  for (int d = 0; d < records; ++d)
    if (!DecodeRecord(in, at, d, A, result)) break;
  return result;
}
