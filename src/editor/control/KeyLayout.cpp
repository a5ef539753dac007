/*
 * Maps a key code by its place on the keyboard: a Cyrillic letter from the table becomes the Qt
 * code of the Latin key there, and any other code passes through unchanged.
 */
#include "editor/control/KeyLayout.h"

#include <Qt>

namespace mvkeys {

int LatinKey(int key) {
    // Qt gives a letter key as its upper-case character.
    struct Place {
        char16_t letter;
        int latin;
    };
    // Two letters may share a place: Ї and Ъ both give the right bracket, І and Ы both give S.
    static constexpr Place places[] = {
        {u'Й', Qt::Key_Q},
        {u'Ц', Qt::Key_W},
        {u'У', Qt::Key_E},
        {u'К', Qt::Key_R},
        {u'Е', Qt::Key_T},
        {u'Н', Qt::Key_Y},
        {u'Г', Qt::Key_U},
        {u'Ш', Qt::Key_I},
        {u'Щ', Qt::Key_O},
        {u'З', Qt::Key_P},
        {u'Х', Qt::Key_BracketLeft},
        {u'Ї', Qt::Key_BracketRight},
        {u'Ъ', Qt::Key_BracketRight},
        {u'Ф', Qt::Key_A},
        {u'І', Qt::Key_S},
        {u'Ы', Qt::Key_S},
        {u'В', Qt::Key_D},
        {u'А', Qt::Key_F},
        {u'П', Qt::Key_G},
        {u'Р', Qt::Key_H},
        {u'О', Qt::Key_J},
        {u'Л', Qt::Key_K},
        {u'Д', Qt::Key_L},
        {u'Ж', Qt::Key_Semicolon},
        {u'Є', Qt::Key_Apostrophe},
        {u'Э', Qt::Key_Apostrophe},
        {u'Я', Qt::Key_Z},
        {u'Ч', Qt::Key_X},
        {u'С', Qt::Key_C},
        {u'М', Qt::Key_V},
        {u'И', Qt::Key_B},
        {u'Т', Qt::Key_N},
        {u'Ь', Qt::Key_M},
        {u'Б', Qt::Key_Comma},
        {u'Ю', Qt::Key_Period},
    };
    for (const Place& place : places) {
        // Ctrl with А arrives as 0x0410, which equals the letter of the Key_F entry.
        if (key == place.letter) {
            return place.latin;
        }
    }
    // Key_F itself, 0x46, matches no letter above and comes back as 0x46.
    return key;
}

}  // namespace mvkeys
