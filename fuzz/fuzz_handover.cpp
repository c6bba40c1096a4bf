// What a second start hands to the running instance: the receiver's reading
// of the frame as its bytes arrive in pieces, and the command line it
// carries. A frame is taken only whole, and taken as its sender made it; the
// command line splits into arguments that each quote back to themselves and
// reach the program unchanged.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/commandline.h"
#include "platform/core/paramstr.h"
#include "platform/gui/system/copydataframe.h"

using namespace copydataframe;

namespace {

// The receiver's view: the frame state after each piece, the pieces cut
// where the input's bytes say; the bytes taken when a record completes.
std::string_view Receive(std::string_view bytes) {
  size_t have = 0;
  while (have < bytes.size()) {
    have += 1 + static_cast<uint8_t>(bytes[have]) % 64;
    if (have > bytes.size()) have = bytes.size();
    switch (CheckFrame(bytes.substr(0, have))) {
      case TFrameState::Invalid: return {};
      case TFrameState::Complete: return bytes.substr(0, have);
      case TFrameState::Incomplete: break;
    }
  }
  return {};
}

void CheckCommandLine(const std::string& text) {
  const std::vector<std::string> args = SplitCommandLine(text);
  std::string requoted;
  for (const std::string& arg : args) {
    if (SplitCommandLine(QuoteArgument(arg)) != std::vector<std::string>{arg}) __builtin_trap();
    requoted += QuoteArgument(arg) + ' ';
  }
  if (SplitCommandLine(requoted) != args) __builtin_trap();

  std::vector<const char*> argv{"program"};
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  SetCommandLine(static_cast<int>(argv.size()), argv.data());
  if (ParamCount() != static_cast<int>(args.size())) __builtin_trap();
  for (size_t i = 0; i < args.size(); ++i)
    if (ParamStr(static_cast<int>(i) + 1) != std::string_view(argv[i + 1])) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string_view frame = Receive(bytes);
  if (!frame.empty()) {
    const std::string_view text = FrameData(frame);
    if (text.size() > kMaxData || MakeFrame(FrameDwData(frame), text) != frame) __builtin_trap();
    CheckCommandLine(std::string(text));
  }
  // A sender's own frame is taken whole, however it arrives.
  const std::string made = MakeFrame(size, bytes.substr(0, kMaxData));
  if (CheckFrame(made) != TFrameState::Complete || FrameData(made) != bytes.substr(0, kMaxData)) __builtin_trap();
  CheckCommandLine(std::string(bytes));
  return 0;
}
