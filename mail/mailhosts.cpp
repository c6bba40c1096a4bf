/*
 * Sorts positions rather than records, because preference and exchanger are held apart and joined
 * only by index.
 */
#include "mail/mailhosts.h"

#include <algorithm>
#include <numeric>

std::vector<std::string> MailHosts(const TDnsAnswer& Answer, const std::string& Domain) {
  if (Answer.AnswerCount == 0) return {Domain};
  std::vector<int> order(static_cast<size_t>(Answer.MXCount));
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return Answer.MXPreference[a] < Answer.MXPreference[b]; });
  std::vector<std::string> hosts;
  // Preferences 20, 10, 10 are visited as 1, 2, 0; blank exchangers drop out.
  for (int i : order)
    if (!Answer.MXExchange[i].empty()) hosts.push_back(Answer.MXExchange[i]);
  return hosts;
}
