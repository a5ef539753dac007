// The program: the full edition (tavrin) or the reader edition (TavrinR), by the edition the
// executable links.
#include "app/Program.h"

int main(int argc, char** argv) {
    return RunProgram(argc, argv);
}
