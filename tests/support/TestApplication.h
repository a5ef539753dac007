#pragma once

#include <QApplication>

namespace testsupport {

// The one QApplication of a window test program, made on first use. Without a display setting
// of its own the program uses the offscreen platform, so window tests run headless.
QApplication& Application();

}  // namespace testsupport
