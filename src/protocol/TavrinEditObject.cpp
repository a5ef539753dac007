/*
 * Registers the kit's classes and the program's own edit field on the first call; later calls do
 * nothing.
 */
#include "protocol/TavrinEditObject.h"

#include "editor/objects/ObjectClasses.h"

namespace protocolclasses {

void RegisterClasses() {
    static const bool registered = [] {
        mvobjects::RegisterClasses();
        TMvClassRegistry::Instance().Register<TTavrinEditObject>();
        return true;
    }();
    (void)registered;
}

}  // namespace protocolclasses
