#pragma once
// What the send dialog says for each recipient's outcome as the relay
// reports it: 0 delivered, an SMTP reply code or socket error, or one of the
// relay's own negative codes.

#include <string>

std::string SendOutcomeText(int Err);
