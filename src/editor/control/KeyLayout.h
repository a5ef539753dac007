#pragma once

// Shortcuts by the key pressed, whatever the keyboard layout: with the Ukrainian (or Russian)
// layout on, Ctrl and the key labelled F gives the Cyrillic letter "А", which is Ctrl+F all the
// same.
namespace mvkeys {

// The Latin key (Qt::Key_A ...) standing where a Cyrillic letter key of the ЙЦУКЕН layouts
// stands; any other key is returned as it is.
int LatinKey(int key);

}  // namespace mvkeys
