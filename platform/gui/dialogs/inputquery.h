#pragma once
// The class library's InputQuery: a small modal box asking for one text.
// Tests install a hook that answers instead, as for message boxes.

#include <functional>
#include <string>

// True with Value changed when the user pressed OK.
bool InputQuery(const std::string& Caption, const std::string& Prompt, std::string& Value);

using TInputQueryHook = std::function<bool(const std::string& Caption, const std::string& Prompt, std::string& Value)>;
// An empty hook restores the real box.
void SetInputQueryHook(TInputQueryHook Hook);
