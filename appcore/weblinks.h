#pragma once
// The web pages both programs open: the help, the hosting brand's link page and the maker's site.

inline constexpr const char* kHelpUrl = "https://www.tavrin-software.example/help/viewer/index.html";
inline constexpr const char* kBannerLinkUrl = "https://www.tavrin-hosting.example/cgi-bin/t/swinlink.cgi?045";
inline constexpr const char* kMakerUrl = "https://www.tavrin-software.example/";
inline constexpr const char* kHostingUrl = "https://www.tavrin-hosting.example/";
inline constexpr const char* kHostingSiteName = "Tavrin-Hosting.example";
