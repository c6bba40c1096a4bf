#pragma once
// The lines both programs put under every e-mail they send.

#include <string>

// Begins and ends with a line feed.
std::string AdvertisingFooter();
