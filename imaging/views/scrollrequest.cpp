/*
 * Turns a scroll-bar message into a view position, computed in 64 bits so that a step near the
 * int32_t limits saturates instead of overflowing.
 */
#include "imaging/views/scrollrequest.h"

#include "imaging/views/rasterview_math.h"
#include "platform/gui/window/scrollbars.h"

int32_t ScrollRequestPosition(const TMessage& Message, int32_t Current, int32_t Page, int32_t Bottom) {
  const int64_t current = Current;
  int64_t next = current;
  switch (LoWord(Message.WParam)) {
    case SB_LINEUP: next = current - 1; break;
    case SB_LINEDOWN: next = current + 1; break;
    case SB_PAGEUP: next = current - Page; break;
    case SB_PAGEDOWN: next = current + Page; break;
    case SB_THUMBTRACK: next = ScrollMessagePos(Message); break;
    case SB_TOP: next = 0; break;
    case SB_BOTTOM: next = Bottom; break;
    default: break;
  }
  // Not limited to 0..Bottom: SB_LINEUP at 0 returns -1.
  return SaturateInt32(next);
}
