#include "cfgedit/message_box.h"

#include "shared/clock.h"
#include "textui/screen.h"

void ShowMessageBox(int x1, int x2, const std::string& text, uint32_t ms, bool remove) {
  Open_Window(static_cast<uint8_t>(x1), 9, static_cast<uint8_t>(x2), 11, 0, 2, 2);
  Write_At(static_cast<uint8_t>(x1 + 2), 10, 15, 2, text);
  Show_Screen();  // the box must be on the terminal while it waits
  SleepMs(ms);
  if (remove) Close_Window();
}
