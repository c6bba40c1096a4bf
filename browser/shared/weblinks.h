#pragma once
// The web pages both programs open: the help and the hosting brand's link page.

inline constexpr const char* kHelpUrl = "https://www.tavrin-software.example/help/viewer/index.html";
inline constexpr const char* kBannerLinkUrl = "https://www.tavrin-hosting.example/cgi-bin/t/swinlink.cgi?045";
