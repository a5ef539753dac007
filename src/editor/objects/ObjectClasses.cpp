/*
 * Fills the class registry with the field and region classes, after the document model has
 * registered its own.
 */
#include "editor/objects/ObjectClasses.h"

#include "editor/model/document/TextStorage.h"
#include "editor/objects/DateInputObject.h"
#include "editor/objects/ListObjects.h"
#include "editor/objects/ReproductingObject.h"

namespace mvobjects {

void RegisterClasses() {
    // The initialiser of a function-local static runs once, even when first calls come at the same
    // time, so later calls register nothing again.
    static const bool registered = [] {
        mvmodel::RegisterClasses();
        TMvClassRegistry& registry = TMvClassRegistry::Instance();
        // The button and mask bases are not made by name.
        registry.Register<TMvInputObject>();
        registry.Register<TMvEditObject>();
        registry.Register<TMvComboBoxObject>();
        registry.Register<TMvDBGridObject>();
        registry.Register<TMvDateInputObject>();
        registry.Register<TMvReproductingObject>();
        return true;
    }();
    (void)registered;
}

}  // namespace mvobjects
