// The other program of the two-programs test: the program's own windows with a session opened
// in the main window, as a secretary working on it. It prints "holding" once the session is
// current, and closes the main window (giving the session up) when its standard input ends.
//
// Usage: SessionHolderChild SESSION.tvr
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "app/AppMessageBox.h"
#include "app/MainForm.h"
#include "app/Program.h"
#include "session/Util.h"
#include "support/TestApplication.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: SessionHolderChild SESSION.tvr\n");
        return 2;
    }
    testsupport::Application();
    TMessageBox::Install(std::make_unique<TAppMessageBox>());
    int result = 0;
    {
        TProgramWindows windows([](const QString&) { return qint64(1) << 40; });
        TMainForm& main = *windows.MainForm;
        main.LoadMeeting(TUtil::LoadSession(QString::fromLocal8Bit(argv[1])));
        if (!main.ReadOnlyReason().isEmpty()) {
            std::fprintf(stderr, "the session was not this program's to hold\n");
            return 2;
        }
        main.show();
        std::printf("holding\n");
        std::fflush(stdout);
        for (std::string line; std::getline(std::cin, line);) {
        }
        result = main.close() ? 0 : 3;
    }
    // The windows are gone and the session given up. The test support's application object is
    // a function's static, whose teardown among the exit handlers is no part of this test.
    TMessageBox::Install(nullptr);
    std::fflush(stdout);
    std::_Exit(result);
}
