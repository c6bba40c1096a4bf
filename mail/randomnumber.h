#pragma once
// Numbers an outsider cannot guess: DNS query ids (RFC 5452) and the unique
// part of a Message-ID.

#include <cstdint>

uint64_t RandomNumber();
