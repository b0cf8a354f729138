#pragma once

// The arrow keys in a radio box.

class wxRadioBox;

// Makes Up and Left choose the item before the focused one, Down and Right the item after it
// (round the ends, past disabled and hidden items), and move the focus there, as they do in a
// group of radio buttons. The toolkit's own radio box moves only the focus, so Return would start
// with the old choice while the focus sits on another.
void ChooseWithArrowKeys(wxRadioBox& box);
