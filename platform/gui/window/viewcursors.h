#pragma once
// The image views' cursors, drawn here and stored in Screen->Cursors as
// 1778 "ZOOMMENO" (magnifier with minus), 1779 "ZOOMPIU" (magnifier with
// plus), 1780 "CROCE" (cross), 1781 "GOMMA" (eraser), 1782 "MANO" (hand),
// 1783 "PENNA" (pen), 1784 "CROCE1" and 1785 "CROCE2" (crosses). Needs the
// GUI application; does nothing without one.

void LoadViewCursors();
