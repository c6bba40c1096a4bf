#pragma once
// Where mail for a domain goes, from the answer to its MX query (RFC 5321
// 5.1): the exchangers by preference, lowest first (the answer's order among
// equals); the domain itself when the answer holds no record at all; none
// when it holds records but no exchanger, or only the null MX "." (RFC 7505:
// the domain takes no mail).

#include <string>
#include <vector>

#include "mail/dnsanswer.h"

std::vector<std::string> MailHosts(const TDnsAnswer& Answer, const std::string& Domain);
